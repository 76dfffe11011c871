// The file of a compact compound index: 512-byte pages, the file header at offset 0 (tag directory, free
// node list, change counter), a cache of decoded nodes, node allocation and the index semaphore.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dbe/cdx_node.h"
#include "platform/dbe/cdx_tag_header.h"

namespace xpp {

class CdxFile {
  public:
    // Opens an existing file; raises XPP_ERR_OPEN (with the OS code) when it cannot, XPP_ERR_CORRUPT when its
    // header is not that of a compound index.
    static std::unique_ptr<CdxFile> open(const std::string& path, bool readOnly);
    // Creates (or truncates) a file holding an empty tag directory.
    static std::unique_ptr<CdxFile> create(const std::string& path);
    ~CdxFile();
    CdxFile(const CdxFile&) = delete;
    CdxFile& operator=(const CdxFile&) = delete;

    const std::string& path() const { return path_; }
    bool readOnly() const { return readOnly_; }
    std::uint64_t size() const { return size_; }

    // The file header (the tag directory's header).
    const CdxTagHeader& header() const { return header_; }
    void setDirectoryRoot(std::uint32_t root);

    // Raw I/O. read() raises XPP_ERR_CORRUPT for ranges beyond the end of the file.
    void read(std::uint64_t offset, std::uint8_t* buf, std::size_t len);
    void write(std::uint64_t offset, const std::uint8_t* buf, std::size_t len);

    // A node of a tree with key length `keyLen` and pad byte `pad`, from the cache or decoded from disk.
    // Raises XPP_ERR_CORRUPT when `offset` is no node page or the page does not decode. The reference is
    // valid until the next call that changes the cache.
    const CdxNode& node(std::uint32_t offset, int keyLen, std::uint8_t pad);
    // Encodes and writes `n` at n.offset and caches it (unless `keep` is false). Returns false (nothing
    // written) when it does not fit.
    bool putNode(const CdxNode& n, std::uint8_t pad, bool keep = true);
    // Whether `n` fits into one page.
    static bool fits(const CdxNode& n, std::uint8_t pad);

    // A page for a new node (the free list first, else the end of the file); `pages` > 1 always takes
    // consecutive pages at the end.
    std::uint32_t allocate(int pages = 1);
    // Puts the page at `offset` on the free list.
    void release(std::uint32_t offset);

    // Ends an update: bumps the change counter and writes the file header's root, free list and counter.
    void commit();
    // Re-reads the file header; when another writer changed the file since, drops the cache and returns
    // true. Trees compare generation() to know that their own tag headers need reading again.
    bool refresh();
    std::uint64_t generation() const { return generation_; }
    void dropCache();

    // The index semaphore (byte 0x7FFFFFFE), held while reading a consistent view or updating. Waits.
    void lock();
    void unlock();

  private:
    CdxFile(std::string path, int fd, bool readOnly);
    void readHeader();
    void clearCache();
    void forget(std::uint32_t offset);
    CdxNode& remember(CdxNode n);  // caches `n` at n.offset
    void writeHeaderFields();

    std::string path_;
    int fd_ = -1;
    bool readOnly_ = false;
    std::uint64_t size_ = 0;
    CdxTagHeader header_;
    bool dirty_ = false;
    std::uint64_t generation_ = 0;
    int lockDepth_ = 0;
    // Decoded nodes by page number (offset / page size); a slot holds the node at that page's offset.
    std::vector<std::unique_ptr<CdxNode>> cache_;
    std::size_t cached_ = 0;
    const CdxNode* last_ = nullptr;  // the node node() answered last (saves the lookup for repeated reads)
};

}  // namespace xpp
