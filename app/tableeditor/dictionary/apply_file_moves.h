// Renames that can be taken back: the originals of a table are moved aside, the new files moved in, and
// either every move is undone or the originals are removed at the end.
#pragma once

#include <string>
#include <vector>

namespace zy {

class ApplyFileMoves {
  public:
    ApplyFileMoves() = default;
    // Puts back what is still moved (see undo()); a caller that wants to know whether that worked calls
    // undo() itself first.
    ~ApplyFileMoves();
    ApplyFileMoves(const ApplyFileMoves&) = delete;
    ApplyFileMoves& operator=(const ApplyFileMoves&) = delete;

    // Renames `from` to `to`. On a refusal answers `failure` + the OS error code + " occured", and nothing
    // was moved; "" when it moved.
    std::string move(const std::string& from, const std::string& to, const std::string& failure);
    // Renames every moved file back, the last move first. Answers what could not go back (each such file
    // stays under its new name, and the text says where).
    std::vector<std::string> undo();
    // The moves are final: nothing is put back any more.
    void keep() { done_.clear(); }

  private:
    struct Step {
        std::string from, to;
    };
    std::vector<Step> done_;
};

}  // namespace zy
