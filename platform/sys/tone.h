// TONE(): there is no speaker to drive, so every tone is recorded (tests read the record) and handed to
// a sounder that the GUI layer may install (a beep).
#pragma once

#include <functional>
#include <vector>

namespace xpp {

struct ToneRecord {
    int frequency = 0;  // Hz
    int duration = 0;   // as given (the runtime counts eighteenths of a second)
    int thread = 0;     // THREADID() of the caller
};

// TONE(frequency [, duration]): records the tone, then calls the sounder, if any.
void tone(int frequency, int duration = 1);
// The tones recorded since the program started or the record was last cleared, oldest first.
std::vector<ToneRecord> toneRecord();
void clearToneRecord();
// Installs what makes a tone audible (e.g. the toolkit's beep); empty = silent. Returns the previous one.
// Program-wide.
using ToneSounder = std::function<void(int frequency, int duration)>;
ToneSounder setToneSounder(ToneSounder sounder);

}  // namespace xpp
