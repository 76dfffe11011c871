// One event filter of type T over every object of the application, made on first use and owned by the
// application object. GUI thread only. Internal to the GUI layer.
#pragma once

#include <QApplication>

namespace xpp::guiimpl {

// The application-wide filter of type T (a QObject whose constructor takes its parent).
template <class T>
T& appEventFilter() {
    static T* filter = [] {
        auto* f = new T(qApp);  // owned by the application object
        qApp->installEventFilter(f);
        return f;
    }();
    return *filter;
}

}  // namespace xpp::guiimpl
