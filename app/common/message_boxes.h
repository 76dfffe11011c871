// The message and question boxes of the table editor and its tools.
#pragma once

#include <optional>
#include <string>

namespace zy {

// Shows `cMessage` in a box owned by the thread's application window, with the caption `cTitle` ("Error!"
// when none is given), the OK button and the exclamation icon; gives the focus back to the control that had
// it.
void Errm(const std::string& cMessage, const std::optional<std::string>& cTitle = std::nullopt);

// Errm for a message that reports a success: the same box with the information icon.
void Inform(const std::string& cMessage, const std::string& cTitle);

// Asks `cMessage` followed by "?" with Yes and No and the question icon, captioned `cTitle` as given; gives
// the focus back. True only when the answer is Yes; false for No, for a closed box, and when a run-time
// error breaks off the question.
bool YesNo(const std::string& cMessage, const std::optional<std::string>& cTitle = std::nullopt);

}  // namespace zy
