// Reading a record of a table as a test checks it, without the program noticing: no work-area client is
// told, deleted records are read too, and the record pointer and SET DELETED are put back; and moving the
// record pointer without telling anyone.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dbe/dbe.h"
#include "platform/sys/settings.h"

namespace zytest {

// Selects the area `alias` of this thread and answers what `read` answers while record `recno` is current.
template <class F>
auto readQuietly(const std::string& alias, std::uint32_t recno, F&& read) {
    xpp::dbSelectArea(alias);
    const std::uint32_t keep = xpp::recNo();
    const xpp::Value deletedWas = xpp::set(xpp::SET_DELETED);
    xpp::dbSuspendNotifications();
    xpp::set(xpp::SET_DELETED, xpp::Value(false));
    xpp::dbGoto(recno);
    auto result = read();
    xpp::set(xpp::SET_DELETED, deletedWas);
    xpp::dbGoto(keep);
    xpp::dbResumeNotifications();
    return result;
}

// Moves the current area's record pointer to `recno` without telling anyone, as a browse moves it.
inline void gotoQuietly(std::uint32_t recno) {
    xpp::dbSuspendNotifications();
    xpp::dbGoto(recno);
    xpp::dbResumeNotifications();
}

}  // namespace zytest
