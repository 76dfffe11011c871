// The DBT memo file: dBase III / Clipper layout (512-byte blocks, values ended by 0x1A 0x1A) and the dBase IV
// layout (block size in the header, each value behind an 8-byte length header). See FORMAT.md.
#pragma once

#include "platform/dbe/memo_file.h"

namespace xpp {

class DbtMemo final : public MemoFile {
  public:
    DbtMemo(OsFile file, bool dbase4);
    Data read(std::uint32_t block, const MemoPlace& where) override;
    std::uint32_t write(std::uint32_t oldBlock, const Data& data, bool binary) override;
    void commitHeader() override;
    void refreshHeader() override;
    void zap() override;
    std::unique_ptr<MemoFile> createSibling(const std::string& path) override;
    const std::string& path() const override { return file_.path(); }
    void sync() override { file_.sync(); }

    // Writes a fresh header into `file`.
    static void initialize(OsFile& file, bool dbase4, std::uint32_t blockSize);

  protected:
    OsFile& osFile() override { return file_; }

  private:
    // Bytes the value at `block` occupies on disk (terminator or length header included); 0 when unknown.
    std::uint64_t storedSize(std::uint32_t block);

    OsFile file_;
    bool dbase4_;
    std::uint32_t blockSize_ = 512;
    std::uint32_t nextFree_ = 1;
    bool headerDirty_ = false;
};

}  // namespace xpp
