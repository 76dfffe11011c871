// ClientRegistration: a work area's client registration that ends with its owner. Made while the area is
// current, it registers the client there; release() (or the end of the object) deregisters it from that
// area when the area is still open. The area holds its clients strongly, so a window releases its
// registration in destroy(), not only when it ends.
#pragma once

#include <memory>

#include "platform/value/value.h"

namespace zy {

class ClientRegistration {
  public:
    ClientRegistration() = default;
    // Registers `client` (a DbClient) with the current work area. REQUIRES: an area is selected.
    explicit ClientRegistration(const xpp::ObjectRef& client);
    ~ClientRegistration() { release(); }
    ClientRegistration(ClientRegistration&& other) noexcept;
    ClientRegistration& operator=(ClientRegistration&& other) noexcept;
    ClientRegistration(const ClientRegistration&) = delete;
    ClientRegistration& operator=(const ClientRegistration&) = delete;

    // Deregisters the client from its area (the current selection kept). Repeating does nothing.
    void release();
    bool registered() const { return area_ != 0; }

  private:
    int area_ = 0;  // the area registered with; 0: none
    std::weak_ptr<xpp::Object> client_;
};

}  // namespace zy
