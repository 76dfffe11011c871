// A catalogue table or index found damaged on disk while a project is opened or loaded: the file is named
// with what the user can do, and the program runs on without the project.
#pragma once

#include <functional>
#include <string>

#include "app/common/damaged_file.h"
#include "app/project/catalogue/catalogue_damage.h"
#include "platform/sys/error.h"
#include "platform/value/value.h"

namespace zy {

// Why a catalogue table could not be opened, for "Could not open X.DBF: ": a damaged file as DamageText; a
// missing memo file named with what to do; any other failure as RefusedFileText (a folder that takes no new
// file named as such).
std::string OpenFailureText(const xpp::Error& e);

// Runs `read` with damaged files breaking to here: true when it ran through; false when it met a damaged
// catalogue file, which is told as `lead` followed by DamageText. Other breaks go on.
bool ToldIfDamaged(const std::string& lead, const std::function<void()>& read);

}  // namespace zy
