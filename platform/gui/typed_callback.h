// on(object, slot, fn): a callback slot set with a function that takes the window it works on as its own
// class, so no callback casts `self` (`Prompt` stands for a window class, an XbpDialog subclass).
//
//     on(*button, &XbpPushButton::activate, &Prompt::Take);           // the window's method
//     on(*field, &XbpWindow::killInputFocus, [](XbpSle& f) { ... });     // the control itself
//     on(*dialog, &XbpDialog::close, [](Prompt& w) { w.destroy(); });
//
// The first parameter of `fn` (the object of a member function) names the class wanted: the object that
// fires the slot when it is of that class, otherwise its nearest parent of that class (a control's window).
// Further parameters, when `fn` takes them, are the event's mp1 and mp2. When neither the object nor any
// parent is of that class (the window was destroyed and let go of the control) nothing runs.
//
// Every action set so is guarded: a break (the user cancelled the recovery of a run-time error) ends the
// action; the window stays and its event loop goes on. A catch of a break in an action is left only where it
// puts back what the action had begun (the files of a restructure or a pack).
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/gui/xbp_part.h"
#include "platform/sys/action_break.h"
#include "platform/sys/error.h"

namespace xpp {

namespace detail {

template <class M>
struct MemberClass;
template <class C, class R, class... A>
struct MemberClass<R (C::*)(A...)> {
    using type = C;
};
template <class C, class R, class... A>
struct MemberClass<R (C::*)(A...) const> {
    using type = C;
};

template <class M>
struct FirstParam;
template <class C, class R, class A, class... Rest>
struct FirstParam<R (C::*)(A, Rest...)> {
    using type = std::remove_cvref_t<A>;
};
template <class C, class R, class A, class... Rest>
struct FirstParam<R (C::*)(A, Rest...) const> {
    using type = std::remove_cvref_t<A>;
};

// The class a callback function works on: its first parameter, or the object of a member function.
template <class F>
struct CallbackTarget {
    using type = typename FirstParam<decltype(&F::operator())>::type;
};
template <class F>
requires std::is_member_function_pointer_v<F>
struct CallbackTarget<F> {
    using type = typename MemberClass<F>::type;
};
template <class R, class A, class... Rest>
struct CallbackTarget<R (*)(A, Rest...)> {
    using type = std::remove_cvref_t<A>;
};

// `self` as a T, or its nearest parent that is a T; null when there is none. The reference keeps it alive.
template <class T>
std::shared_ptr<T> callbackTargetOf(XbpPartHandler& self) {
    if (auto* t = dynamic_cast<T*>(&self)) return std::static_pointer_cast<T>(self.selfRef());
    for (XbpPartRef p = self.setParent(); p; p = p->setParent())
        if (auto t = std::dynamic_pointer_cast<T>(p)) return t;
    return nullptr;
}

// Reports a slot wired a second time through on(): the message names the object's class, then the program
// aborts (a debug build's check of the wiring; see on()).
[[noreturn]] void slotWiredTwice(const XbpPartHandler& object);

}  // namespace detail

// The callback `on` sets, for a slot that is no member of an object (a menu item's action). REQUIRES: fn's
// first parameter is a reference to a class derived from XbpPartHandler, the rest (if any) `const Value&` for
// mp1 and mp2.
template <class F>
Callback typed(F fn) {
    using T = typename detail::CallbackTarget<F>::type;
    static_assert(std::derived_from<T, XbpPartHandler>,
                  "the first parameter is the window the callback is for");
    return [fn = std::move(fn)](const Value& mp1, const Value& mp2, XbpPartHandler& self) {
        const std::shared_ptr<T> target = detail::callbackTargetOf<T>(self);
        if (!target) return;
        // Every action is guarded: a break ends the action, the window stays and its loop goes on.
        try {
            if constexpr (std::invocable<const F&, T&, const Value&, const Value&>)
                std::invoke(fn, *target, mp1, mp2);
            else if constexpr (std::invocable<const F&, T&, const Value&>)
                std::invoke(fn, *target, mp1);
            else
                std::invoke(fn, *target);
        } catch (const BreakException& b) {
            // A break the user was told of ends the action quietly; one nobody told of is told now.
            endActionOnBreak(b);
        }
    };
}

// Sets `slot` of `object` to run `fn` (see above and typed()). A slot is wired once, by the code that owns
// the object (a window's createLayout): wiring a slot that already holds a callback is a programming error,
// which a debug build reports (see slotWiredTwice) before the new callback replaces the old one.
template <class W, class Base, class F>
requires std::derived_from<W, Base>
void on(W& object, Callback Base::*slot, F fn) {
#ifndef NDEBUG
    if (object.*slot) detail::slotWiredTwice(object);
#endif
    object.*slot = typed(std::move(fn));
}

// Sets `slot` of `object` to run `fn` whether or not it is wired already: for the rare slot whose action
// changes with the object's state (say why where it is called). Not for a second owner of the wiring.
template <class W, class Base, class F>
requires std::derived_from<W, Base>
void rewire(W& object, Callback Base::*slot, F fn) {
    object.*slot = typed(std::move(fn));
}

template <class W, class Base, class F>
requires std::derived_from<W, Base>
void on(const std::shared_ptr<W>& object, Callback Base::*slot, F fn) {
    on(*object, slot, std::move(fn));
}

}  // namespace xpp
