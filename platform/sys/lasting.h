// A program-wide object that lives as long as the process: made where it is declared (on first use, when it
// is a static of a function) in storage of its own, and never destroyed. For the tables that a thread still
// running while the exit handlers run (one nobody waited for) may reach: a table destroyed by then would be
// read after its memory was given back.
#pragma once

#include <new>
#include <utility>

namespace xpp {

template <class T>
class Lasting {
  public:
    template <class... Args>
    explicit Lasting(Args&&... args) {
        ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
    }
    Lasting(const Lasting&) = delete;
    Lasting& operator=(const Lasting&) = delete;

    T& operator*() { return *get(); }
    T* operator->() { return get(); }

  private:
    T* get() { return std::launder(reinterpret_cast<T*>(storage_)); }

    alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace xpp
