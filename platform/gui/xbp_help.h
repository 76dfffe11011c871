// XbpHelp: the help viewer, a window of ours that shows a help file (HTML or plain text). XbpHelpLabel: a
// help link for one control, with a tooltip text; the control keeps it in its helpLink member.
#pragma once

#include <memory>
#include <string>

#include "platform/gui/xbp_window.h"

class QWidget;

namespace xpp {

class XbpHelp;

class XbpHelpLabel : public Object {
  public:
    XbpHelpLabel() = default;
    explicit XbpHelpLabel(Value id, std::string tipText = {})
        : id_(std::move(id)), tipText_(std::move(tipText)) {}
    std::string className() const override { return "XbpHelpLabel"; }
    bool isDerivedFrom(std::string_view name) const override;

    Value getID() const { return id_; }
    std::string tipText() const { return tipText_; }
    std::weak_ptr<XbpHelp> helpObject;

    // Makes this label the control's help link and shows its text as the control's tooltip.
    bool attach(const XbpWindowRef& control);
    // Opens the help viewer at this label's topic (its id as an anchor); false without a help object.
    bool showHelp() const;

  private:
    Value id_;
    std::string tipText_;
};

class XbpHelp : public Object {
  public:
    XbpHelp(std::string helpFile, std::string title)
        : helpFile_(std::move(helpFile)), title_(std::move(title)) {}
    ~XbpHelp() override;
    std::string className() const override { return "XbpHelp"; }
    bool isDerivedFrom(std::string_view name) const override;

    bool create() { return true; }
    void destroy();
    // Shows the help file from its start; a missing file shows a line that says so.
    bool showHelpContents();
    // Shows the topic `id` (an anchor of an HTML help file; the start otherwise).
    bool showHelp(const Value& id);
    bool isShown() const;
    // What the viewer shows now, as plain text ("" when it is not shown).
    std::string shownText() const;
    std::string helpFile() const { return helpFile_; }

  private:
    bool open(const std::string& anchor);
    std::string helpFile_, title_;
    QWidget* window_ = nullptr;  // GUI thread only; owned by the GUI thread (deleted in destroy)
};

}  // namespace xpp
