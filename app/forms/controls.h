// The window kit's controls: each builder makes, dresses and creates one control in `parent` at `pos` with
// `size`, so that a layout is one line per control. Colours are the system colours by name; further options
// (PresParams or a callable taking the control, as xpp::createControl takes them) follow in order.
// A builder given an action wires it through the typed xpp::on(): the action takes the window it works on
// (the control's nearest parent of that class), never a captured reference.
#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <utility>

#include "app/common/progress_bar.h"
#include "platform/gui/create_control.h"
#include "platform/gui/pres_params.h"
#include "platform/gui/typed_callback.h"
#include "platform/gui/xbp_browse.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_mle.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_spinbutton.h"
#include "platform/gui/xbp_static.h"

namespace zy::kit {

// Colours and fonts.
inline xpp::PresParams EntryColours() {
    return {{xpp::PP_BGCLR, xpp::SYSCLR_ENTRYFIELD}};
}
inline xpp::PresParams ButtonColours() {
    return {{xpp::PP_BGCLR, xpp::SYSCLR_BUTTONMIDDLE}, {xpp::PP_FGCLR, xpp::SYSCLR_BUTTONTEXT}};
}
// The ">" and "<" buttons' font.
inline xpp::PresParams BigFont() {
    return {{xpp::PP_COMPOUNDNAME, "16.Times New Roman"}};
}

// Options.
// The control's name, by which its window (and a test) finds it: childFromName.
inline auto Name(std::string name) {
    return [name = std::move(name)](xpp::XbpPartHandler& c) { c.setName(xpp::Value(name)); };
}
inline void TabStop(xpp::XbpWindow& w) {
    w.tabStop = true;
}
inline void NoTabStop(xpp::XbpWindow& w) {
    w.tabStop = false;
}
inline void Clip(xpp::XbpWindow& w) {
    w.clipSiblings = true;
}
// Folder fields hold a whole path: a path cut at the entry field's default 32 characters would name another
// folder.
inline constexpr int kPathChars = 4096;
inline void PathLength(xpp::XbpSle& s) {
    s.bufferLength = kPathChars;
}
inline auto Length(int chars) {
    return [chars](xpp::XbpSle& s) { s.bufferLength = chars; };
}
// Whether the entry field takes typing (it is locked when not).
inline auto Editable(bool editable) {
    return [editable](xpp::XbpSle& s) { s.editable = editable; };
}
inline void Extended(xpp::XbpListBox& l) {
    l.markMode = xpp::LIST_MARK_EXTENDED;
}
// A check box that shows ticked (or not) when its window opens.
inline auto Ticked(bool ticked) {
    return [ticked](xpp::XbpCheckBox& c) { c.selection = ticked; };
}
// A spin button whose arrows repeat fast while held.
inline void FastSpin(xpp::XbpSpinbutton& s) {
    s.fastSpin = true;
}
// A multi-line edit that leaves Tab to the window: Tab and Shift+Tab move the focus on instead of typing a
// tab; Ctrl+Tab types the tab. Every multi-line edit made by Entry or VeksDialog::addField has it.
inline void TabPassesOn(xpp::XbpMle& m) {
    m.ignoreTab = true;
}
// A multi-line edit whose text holds no tab (an expression, a list of names): Ctrl+Tab types nothing either.
inline void NoTabCharacter(xpp::XbpMle& m) {
    m.ignoreTab = true;
    m.ctrlTabTypesTab = false;
}
// What every multi-line edit of the kit has (TabPassesOn); nothing for other controls.
template <class T>
void MultiLineKeys(T& c) {
    if constexpr (std::derived_from<T, xpp::XbpMle>) TabPassesOn(c);
}
// The caption of a control made without a builder that sets it (a bound check box made with addField).
inline auto Caption(std::string caption) {
    return [caption = std::move(caption)](auto& c) { c.caption = xpp::Value(caption); };
}
// The data link of a bound control (a block, e.g. EditBlock("ALIAS->FIELD")).
inline auto Link(xpp::Value link) {
    return [link = std::move(link)](xpp::DataBound& c) { c.dataLink = link; };
}

// The browse's parts laid over the whole control: no horizontal scroll bar (a browse whose columns fit).
inline void NoHScroll(xpp::XbpBrowse& b) {
    b.hScroll = false;
}

// Presets. A text the user is expected to extend (a folder to add to, a record's text to correct) has the
// caret after its last character; one the user is expected to replace is marked whole, so that the first
// key typed replaces it. Call once the text is in the field.
inline void CaretAtEnd(xpp::XbpSle& s) {
    const std::string t = s.editBuffer();
    const std::size_t end = t.find_last_not_of(' ');
    const int after = end == std::string::npos ? 1 : int(end) + 2;
    s.setMarked({after, after});
}
inline void MarkWhole(xpp::XbpSle& s) {
    s.setMarked({1, int(s.editBuffer().size()) + 1});
}

// The control named `name` among the descendants of `window`, as a T; null when there is none.
template <class T>
std::shared_ptr<T> Find(const xpp::XbpPartHandler& window, const std::string& name) {
    return std::dynamic_pointer_cast<T>(window.childFromName(xpp::Value(name)));
}

inline constexpr int kRightText = xpp::STATIC_TEXT_RIGHT | xpp::STATIC_TEXT_VCENTER;

// The room between a label and the field it names on its right: the label ends kLabelGap pixels before the
// field begins, so that its text never touches the field's frame.
inline constexpr int kLabelGap = 6;
// The width of a label that starts at x and ends kLabelGap before a field at fieldX.
constexpr int LabelWidthBefore(int x, int fieldX) {
    return fieldX - kLabelGap - x;
}
inline constexpr int kLeftText = xpp::STATIC_TEXT_VCENTER;

// A text label, clipped by its siblings; `align` is the STATIC_TEXT_* options.
template <class... Options>
std::shared_ptr<xpp::XbpStatic> Label(const xpp::XbpPartRef& parent, xpp::Point pos, xpp::Size size,
                                      std::string text, int align = kRightText, Options&&... options) {
    return xpp::createControl<xpp::XbpStatic>(
        parent, pos, size,
        [&](xpp::XbpStatic& s) {
            s.caption = xpp::Value(std::move(text));
            s.options = align;
            s.clipSiblings = true;
        },
        std::forward<Options>(options)...);
}

// A group box; its controls are made with it as their parent.
template <class... Options>
std::shared_ptr<xpp::XbpStatic> GroupBox(const xpp::XbpPartRef& parent, xpp::Point pos, xpp::Size size,
                                         std::string caption, Options&&... options) {
    return xpp::createControl<xpp::XbpStatic>(
        parent, pos, size,
        [&](xpp::XbpStatic& g) {
            g.type = xpp::STATIC_TYPE_GROUPBOX;
            g.caption = xpp::Value(std::move(caption));
            g.clipSiblings = true;
        },
        std::forward<Options>(options)...);
}

// A sunken frame (a status bar, a line, the frame around a progress bar); options may dress it further.
template <class... Options>
std::shared_ptr<xpp::XbpStatic> RecessedBox(const xpp::XbpPartRef& parent, xpp::Point pos, xpp::Size size,
                                            Options&&... options) {
    return xpp::createControl<xpp::XbpStatic>(
        parent, pos, size, [](xpp::XbpStatic& s) { s.type = xpp::STATIC_TYPE_RECESSEDBOX; },
        std::forward<Options>(options)...);
}

// An empty background box (a host for a control made later, such as a browse).
template <class... Options>
std::shared_ptr<xpp::XbpStatic> Box(const xpp::XbpPartRef& parent, xpp::Point pos, xpp::Size size,
                                    Options&&... options) {
    return xpp::createControl<xpp::XbpStatic>(
        parent, pos, size,
        [](xpp::XbpStatic& s) {
            s.type = xpp::STATIC_TYPE_BGNDRECT;
            s.caption = xpp::Value(std::string());
            s.clipSiblings = true;
        },
        std::forward<Options>(options)...);
}

// A control of class T on the entry-field background (an entry field, a list, a combo box, a multi-line
// edit).
template <class T, class... Options>
std::shared_ptr<T> Entry(const xpp::XbpPartRef& parent, xpp::Point pos, xpp::Size size,
                         Options&&... options) {
    return xpp::createControl<T>(parent, pos, size, EntryColours(), &MultiLineKeys<T>,
                                 std::forward<Options>(options)...);
}

// A push button in the tab order (dressed by options, e.g. ButtonColours()); it does nothing when pressed
// until its window wires it.
template <class... Options>
std::shared_ptr<xpp::XbpPushButton> Button(const xpp::XbpPartRef& parent, xpp::Point pos, xpp::Size size,
                                           std::string caption, Options&&... options) {
    return xpp::createControl<xpp::XbpPushButton>(
        parent, pos, size,
        [&](xpp::XbpPushButton& b) {
            b.caption = xpp::Value(std::move(caption));
            b.tabStop = true;
        },
        std::forward<Options>(options)...);
}

// A push button as above whose press runs `action` (see xpp::on: the action takes the window it works on,
// or the button itself).
template <class Action, class... Options>
std::shared_ptr<xpp::XbpPushButton> ActionButton(const xpp::XbpPartRef& parent, xpp::Point pos,
                                                 xpp::Size size, std::string caption, Action action,
                                                 Options&&... options) {
    auto b = Button(parent, pos, size, std::move(caption), std::forward<Options>(options)...);
    xpp::on(b, &xpp::XbpPushButton::activate, std::move(action));
    return b;
}

// A radio button in the tab order, selected or not, that does nothing when selected until its window wires it
// (a layout's radio).
template <class... Options>
std::shared_ptr<xpp::XbpRadioButton> RadioButton(const xpp::XbpPartRef& parent, xpp::Point pos,
                                                 xpp::Size size, std::string caption, bool selected,
                                                 Options&&... options) {
    return xpp::createControl<xpp::XbpRadioButton>(
        parent, pos, size,
        [&](xpp::XbpRadioButton& b) {
            b.caption = xpp::Value(std::move(caption));
            b.selection = selected;
            b.tabStop = true;
        },
        std::forward<Options>(options)...);
}

// The same, whose selection runs `action` (as ActionButton's).
template <class Action, class... Options>
std::shared_ptr<xpp::XbpRadioButton> Radio(const xpp::XbpPartRef& parent, xpp::Point pos, xpp::Size size,
                                           std::string caption, bool selected, Action action,
                                           Options&&... options) {
    auto r = RadioButton(parent, pos, size, std::move(caption), selected, std::forward<Options>(options)...);
    xpp::on(r, &xpp::XbpRadioButton::selected, std::move(action));
    return r;
}

// A check box in the tab order with its caption (dressed by options, e.g. Link(...)).
template <class... Options>
std::shared_ptr<xpp::XbpCheckBox> CheckBox(const xpp::XbpPartRef& parent, xpp::Point pos, xpp::Size size,
                                           std::string caption, Options&&... options) {
    return xpp::createControl<xpp::XbpCheckBox>(
        parent, pos, size,
        [&](xpp::XbpCheckBox& b) {
            b.caption = xpp::Value(std::move(caption));
            b.tabStop = true;
        },
        std::forward<Options>(options)...);
}

// A drop-down combo box on the entry background, in the tab order: `type` is COMBO_DROPDOWNLIST (a list to
// pick from; its entry part shows the choice and takes no typing) or COMBO_DROPDOWN (its entry part takes
// typing too). `size` is the height with the list opened.
template <class... Options>
std::shared_ptr<xpp::XbpComboBox> ComboBox(const xpp::XbpPartRef& parent, xpp::Point pos, xpp::Size size,
                                           int type, Options&&... options) {
    return xpp::createControl<xpp::XbpComboBox>(
        parent, pos, size, EntryColours(), xpp::PresParams{{xpp::PP_COMBO_LOOK, 0}},
        [type](xpp::XbpComboBox& c) {
            c.type = type;
            c.tabStop = true;
        },
        std::forward<Options>(options)...);
}

// A browse (columns are added after it was made); options set what it reads before create (its skip,
// go-top and go-bottom blocks, the parts it shows).
template <class... Options>
std::shared_ptr<xpp::XbpBrowse> Browse(const xpp::XbpPartRef& parent, xpp::Point pos, xpp::Size size,
                                       Options&&... options) {
    return xpp::createControl<xpp::XbpBrowse>(parent, pos, size, std::forward<Options>(options)...);
}

// A progress bar; its painter thread ends when the bar is destroyed (with its window).
template <class... Options>
std::shared_ptr<ProgressBar> Progress(const xpp::XbpPartRef& parent, xpp::Point pos, xpp::Size size,
                                      Options&&... options) {
    return xpp::createControl<ProgressBar>(parent, pos, size, std::forward<Options>(options)...);
}

// A progress bar on a sunken frame of its own at `pos` with `size`, `inset` pixels inside the frame, named
// `name`; hidden until a run shows it.
inline std::shared_ptr<ProgressBar> FramedProgress(const xpp::XbpPartRef& parent, xpp::Point pos,
                                                   xpp::Size size, const char* name = "Progress",
                                                   int inset = 0) {
    RecessedBox(parent, pos, size, [](xpp::XbpStatic& s) {
        s.caption = xpp::Value(std::string());
        s.clipSiblings = true;
    });
    auto bar = Progress(parent, {pos.x + inset, pos.y + inset},
                        {size.width - 2 * inset, size.height - 2 * inset}, Name(name));
    bar->hide();
    return bar;
}

}  // namespace zy::kit
