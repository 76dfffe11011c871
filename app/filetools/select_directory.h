// SelectDirectory: the modal "Select Directory" picker. It runs its own event loop in the calling thread;
// the thread's other windows take no input meanwhile.
#pragma once

#include <string>

namespace zy {

// The folder selected when "Ok" is pressed (as the tree holds it, no closing separator but at "/"), else
// the start path: cDirectory, or the program's own folder with a closing "/" when cDirectory is empty.
// Cancel, Esc and the close box return the start path. The focus goes back where it was.
std::string SelectDirectory(const std::string& cDirectory = {});

}  // namespace zy
