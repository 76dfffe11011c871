// A compact compound index file as a set of tags: the tag directory (names and header offsets), creating,
// replacing in place and destroying tags. Tags are listed in the order of their headers in the file, which is
// the order in which they were created.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbe/cdx_file.h"

namespace xpp {

class CdxBag {
  public:
    static constexpr int kMaxTagName = 10;

    struct Tag {
        std::string name;          // upper case, no padding
        std::uint32_t header = 0;  // offset of the tag header
    };

    // Opens an existing file and reads its directory (under the index semaphore when `shared`). Raises
    // XPP_ERR_OPEN / XPP_ERR_CORRUPT.
    static std::unique_ptr<CdxBag> open(const std::string& path, bool readOnly, bool shared = true);
    // Creates an empty file (replacing one of that name).
    static std::unique_ptr<CdxBag> create(const std::string& path);

    CdxFile& file() { return *file_; }
    const std::vector<Tag>& tags() const { return tags_; }
    // Index into tags() of `name` (case-blind, blanks ignored); -1 when absent.
    int find(std::string_view name) const;

    // The name as the directory stores it: upper case, cut to 10 bytes, trailing blanks dropped.
    static std::string normalName(std::string_view name);

    // Adds a tag with header `h` and an empty tree; a tag of the same name is replaced at the same header
    // offset (its old nodes are freed), so its place in tags() stays. Returns its index in tags().
    int addTag(std::string_view name, const CdxTagHeader& h);
    // Removes the tag from the directory and frees its header and nodes. False when there is none.
    bool removeTag(std::string_view name);
    // Re-reads the directory (after another process changed the file).
    void reload();

  private:
    explicit CdxBag(std::unique_ptr<CdxFile> f) : file_(std::move(f)) {}
    std::unique_ptr<CdxFile> file_;
    std::vector<Tag> tags_;
};

}  // namespace xpp
