/*
 * Ties a client's registration to an object that can be moved but not copied. The area number
 * marks who is responsible: moving hands it over and leaves 0 behind, so one object deregisters.
 */
#include "app/forms/client_registration.h"

#include <utility>

#include "platform/dbe/dbe.h"

namespace zy {

ClientRegistration::ClientRegistration(const xpp::ObjectRef& client) : area_(xpp::select()), client_(client) {
    xpp::dbRegisterClient(xpp::Value(client));
}

ClientRegistration::ClientRegistration(ClientRegistration&& other) noexcept
    : area_(std::exchange(other.area_, 0)), client_(std::move(other.client_)) {}

ClientRegistration& ClientRegistration::operator=(ClientRegistration&& other) noexcept {
    if (this != &other) {
        // Ends this object's own registration before its area number is overwritten.
        release();
        area_ = std::exchange(other.area_, 0);
        client_ = std::move(other.client_);
    }
    return *this;
}

void ClientRegistration::release() {
    // Cleared first, so a repeated call finds 0 and returns.
    const int area = std::exchange(area_, 0);
    const xpp::ObjectRef client = client_.lock();
    client_.reset();
    // A closed area has dropped its clients already.
    if (area == 0 || !client || xpp::alias(area).empty()) return;
    // Deregistering works on the current area, hence the switch there and back.
    const int previous = xpp::select();
    xpp::dbSelectArea(area);
    xpp::dbDeregisterClient(xpp::Value(client));
    xpp::dbSelectArea(previous);
}

}  // namespace zy
