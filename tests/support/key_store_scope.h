// A key store (the registry substitute) of the test's own: while the object lives, the program and the
// children it starts keep their keys in `file` instead of the user's store.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

namespace zytest {

class KeyStoreScope {
  public:
    explicit KeyStoreScope(const std::string& file) {
        if (const char* old = ::getenv(kVar)) old_ = old;
        ::setenv(kVar, file.c_str(), 1);
    }
    ~KeyStoreScope() {
        if (old_)
            ::setenv(kVar, old_->c_str(), 1);
        else
            ::unsetenv(kVar);
    }
    KeyStoreScope(const KeyStoreScope&) = delete;
    KeyStoreScope& operator=(const KeyStoreScope&) = delete;

  private:
    static constexpr const char* kVar = "ZYUTILITY_REGISTRY";
    std::optional<std::string> old_;
};

}  // namespace zytest
