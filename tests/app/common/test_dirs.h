// Fresh temporary folders for tests, and the program folder pointed at one of them.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zytest {

// A new empty folder, removed with everything in it when the object goes.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zycommon-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string() + "/"; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// Points ZYUTILITY_HOME at a folder for the life of the object.
class HomeScope {
  public:
    explicit HomeScope(const std::string& folder) {
        if (const char* old = std::getenv("ZYUTILITY_HOME")) old_ = old, had_ = true;
        ::setenv("ZYUTILITY_HOME", folder.c_str(), 1);
    }
    ~HomeScope() {
        if (had_)
            ::setenv("ZYUTILITY_HOME", old_.c_str(), 1);
        else
            ::unsetenv("ZYUTILITY_HOME");
    }

  private:
    std::string old_;
    bool had_ = false;
};

inline std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace zytest
