// The FPT memo file (FoxPro): big-endian header with next free block and block size; each value behind an
// 8-byte header (type, length). See FORMAT.md.
#pragma once

#include "platform/dbe/memo_file.h"

namespace xpp {

class FptMemo final : public MemoFile {
  public:
    explicit FptMemo(OsFile file);
    Data read(std::uint32_t block, const MemoPlace& where) override;
    std::uint32_t write(std::uint32_t oldBlock, const Data& data, bool binary) override;
    void commitHeader() override;
    void refreshHeader() override;
    void zap() override;
    std::unique_ptr<MemoFile> createSibling(const std::string& path) override;
    const std::string& path() const override { return file_.path(); }
    void sync() override { file_.sync(); }

    static constexpr std::uint32_t kDefaultBlockSize = 64;
    // Writes a fresh 512-byte header into `file`.
    static void initialize(OsFile& file, std::uint32_t blockSize);

  protected:
    OsFile& osFile() override { return file_; }

  private:
    std::uint32_t firstBlock() const { return (512 + blockSize_ - 1) / blockSize_; }

    OsFile file_;
    std::uint32_t blockSize_ = kDefaultBlockSize;
    std::uint32_t nextFree_ = 8;
    bool headerDirty_ = false;
};

}  // namespace xpp
