/*
 * Plays tones from two threads and checks that each is recorded with its frequency, duration and
 * thread, and is passed to the sounder in place at that moment. The record is shared by all
 * threads, so the test empties it before and after.
 */
#include "platform/sys/tone.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/sys/thread_id.h"

using namespace xpp;

TEST(Tone, EveryToneIsRecordedWithItsThreadAndSounded) {
    clearToneRecord();
    std::vector<std::pair<int, int>> sounded;
    ToneSounder previous = setToneSounder([&](int f, int d) { sounded.push_back({f, d}); });
    tone(400);
    tone(660, 5);
    int otherId = 0;
    std::thread([&] {
        otherId = threadId();
        tone(1000, 2);
    }).join();
    // The last tone comes after this, so the record holds four tones and sounded only three.
    setToneSounder(previous);
    tone(500);

    auto rec = toneRecord();
    ASSERT_EQ(rec.size(), 4u);
    // A tone given without a duration is recorded with 1.
    struct Expected {
        int frequency, duration, thread;
    } expected[] = {{400, 1, threadId()}, {660, 5, threadId()}, {1000, 2, otherId}, {500, 1, threadId()}};
    for (size_t i = 0; i < rec.size(); ++i) {
        EXPECT_EQ(rec[i].frequency, expected[i].frequency) << i;
        EXPECT_EQ(rec[i].duration, expected[i].duration) << i;
        EXPECT_EQ(rec[i].thread, expected[i].thread) << i;
    }
    EXPECT_EQ(sounded, (std::vector<std::pair<int, int>>{{400, 1}, {660, 5}, {1000, 2}}));
    clearToneRecord();
    EXPECT_TRUE(toneRecord().empty());
}
