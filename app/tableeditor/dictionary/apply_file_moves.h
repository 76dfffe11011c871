// Renames that can be taken back: the originals of a rebuilt table are moved aside, the new files moved in,
// and either every move is undone or the originals are removed at the end.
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

    // Renames `from` to `to`. On a refusal shows `failure` + the OS error code + " occured" and answers
    // false; nothing was moved then.
    bool move(const std::string& from, const std::string& to, const std::string& failure);
    // Renames every moved file back, the last move first; false when one of them could not go back (it
    // stays under its new name, and the user has been told where).
    bool undo();
    // The moves are final: nothing is put back any more.
    void keep() { done_.clear(); }

  private:
    struct Step {
        std::string from, to;
    };
    std::vector<Step> done_;
};

}  // namespace zy
