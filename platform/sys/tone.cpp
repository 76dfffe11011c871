/*
 * Keeps a program-wide record of tones and one replaceable sounder, both guarded by gToneMutex.
 */
#include "platform/sys/tone.h"

#include <mutex>

#include "platform/sys/lasting.h"
#include "platform/sys/thread_id.h"

namespace xpp {

namespace {
// Program-wide by nature: the record of tones and the sounder.
std::mutex gToneMutex;
Lasting<std::vector<ToneRecord>> gTones;
Lasting<ToneSounder> gSounder;
}  // namespace

void tone(int frequency, int duration) {
    ToneSounder sounder;
    {
        std::lock_guard lock(gToneMutex);
        gTones->push_back({frequency, duration, threadId()});
        // Copied so that the call happens outside the lock; a sounder may then call tone() or
        // setToneSounder() without deadlock.
        sounder = *gSounder;
    }
    if (sounder) sounder(frequency, duration);
}

std::vector<ToneRecord> toneRecord() {
    std::lock_guard lock(gToneMutex);
    return *gTones;
}

void clearToneRecord() {
    std::lock_guard lock(gToneMutex);
    gTones->clear();
}

ToneSounder setToneSounder(ToneSounder sounder) {
    std::lock_guard lock(gToneMutex);
    std::swap(*gSounder, sounder);
    // After the swap the parameter holds the previous sounder.
    return sounder;
}

}  // namespace xpp
