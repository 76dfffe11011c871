// The window kit: every window and dialog of the program is written with it.
//
// Rules
// - A window class states its title, default place and size, and style once, in a WindowSpec of its layout
//   class; the behaviour class inherits the layout's constructor (`using Layout::Layout;`). A window that
//   is no VeksDialog nor ModalDialog (the memo window of a memo column, the table editor's main window and
//   table windows) takes its spec with DressWindow.
// - A layout makes one control per line with the builders of controls.h (Label, GroupBox, Box, Entry<T>,
//   Button, ActionButton, RadioButton, Radio, CheckBox, ComboBox, Browse, Progress) in its createLayout(); a
//   form's data-bound control is made with VeksDialog::addField, which puts it in EdControls in the order
//   made (dressed like the builders' with EntryColours(), Caption(), TabStop, ...); colours are the system
//   colours by name (EntryColours(), ButtonColours()), never numbers. VeksDialog::bindField binds a control
//   that is part of another (a combo box's entry part). A window with no bound fields leaves EdControls
//   alone. A label left of its field ends kLabelGap before it (LabelWidthBefore).
// - The behaviour class wires one slot per line with the typed xpp::on(): the function takes the window it
//   works on (or the control), never a captured reference or `this`, so nothing runs once the window is gone.
// - What a window holds of the platform ends with it: its work-area client registration
//   (ClientRegistration) and its hooks (VeksHooks) are released by destroy().
// - A modal dialog has the same shape: its layout class derives from ModalDialog and states a kSpec with a
//   Modal style; its behaviour class sets firstFocus (and focusBack) in createLayout() and keeps what its
//   actions gather; the caller runs it with RunModal<X>(owner, args...) and reads the result from the dialog
//   it returns. A dialog opened from another receives its parent dialog as an argument. Its controls carry
//   names (kit::Name) so that its tests find them by name (childFromName). The model:
//   app/tableeditor/browse/goto_record_layout.h and goto_record.cpp.
// - One arrangement per window: the layout class (its kSpec, its controls, their createLayout) in x_layout.h,
//   with x_layout.cpp where it has code, in the window's namespace; the behaviour class in x.h/x.cpp (one
//   that only its own file uses stays in x.cpp, its entry function declared in a header). Their names pair:
//   Foo_Layout with FooDialog or Foo.
// - Every action wired with on() is guarded: a break (the user cancelling a run-time error's recovery) ends
//   the action and the window stays. A catch of a break is kept only where it puts back what was begun.
//
// The copy-files window, the model (app/filetools/copy_wnd_layout.h, copy_wnd.h; FileToolWindow holds the
// controls and the wiring it shares with the erase-files window):
//
//     class Copy_WND_Layout : public FileToolWindow {
//       public:
//         static constexpr WindowSpec kSpec{"Copy_WND", {392, 275}, {473, 334}, WindowStyle::ToolToOwner};
//         explicit Copy_WND_Layout(xpp::XbpPartRef owner = {}) : FileToolWindow(kSpec, std::move(owner)) {}
//         XBP_CLASS(Copy_WND_Layout, FileToolWindow);
//         std::shared_ptr<xpp::XbpSle> Filefilter, DestinationDir;
//         std::shared_ptr<xpp::XbpPushButton> DestinationFind, StarCopy;
//       protected:
//         void createLayout() override;
//     };
//     void Copy_WND_Layout::createLayout() {
//         const XbpPartRef area = drawingArea();
//         SourceDir = Entry<XbpSle>(area, {8, 256}, {192, 24}, PathLength);
//         ListBox1 = Entry<XbpListBox>(area, {8, 48}, {192, 176}, Extended);
//         CopyButton = Button(area, {208, 176}, {24, 24}, ">", ButtonColours(), BigFont());
//         StarCopy = Button(area, {168, 8}, {104, 32}, "Copy", ButtonColours());
//         ...
//     }
//     class Copy_WND : public Copy_WND_Layout {
//       public:
//         using Copy_WND_Layout::Copy_WND_Layout;
//         XBP_CLASS(Copy_WND, Copy_WND_Layout);
//         void DoCopy();
//       protected:
//         void createLayout() override;
//     };
//     void Copy_WND::createLayout() {
//         Copy_WND_Layout::createLayout();  // the controls
//         FileToolWindow::createLayout();   // the shared wiring
//         on(StarCopy, &XbpPushButton::activate, &Copy_WND::DoCopy);
//         on(DestinationFind, &XbpPushButton::activate, [](Copy_WND& w) { w.dirsel(w.DestinationDir); });
//     }
#pragma once

#include "app/forms/client_registration.h"
#include "app/forms/controls.h"
#include "app/forms/modal_dialog.h"
#include "app/forms/veks_dialog.h"
#include "app/forms/window_spec.h"
