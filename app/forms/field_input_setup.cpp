/*
 * Decides how a control reacts to keys from the table field its data link names. InstallFieldInput
 * turns the link into a field name, looks up that field's row in the structure and branches on the
 * row's type. A picture field is configured through SetUpPictureField; other controls get a
 * keyboard callback, mostly through InstallMask. The callbacks hold copies of the length and
 * decimals, so the structure is needed only during the call.
 */
#include "app/forms/field_input_setup.h"

#include <algorithm>

#include "app/common/field_link.h"
#include "app/forms/bound_control.h"
#include "app/picmask/date_masks.h"
#include "app/picmask/keyboard_masks.h"
#include "app/picmask/sle_pic.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/typed_callback.h"
#include "platform/gui/xbp_sle.h"
#include "platform/value/locale.h"

namespace zy {

namespace {

using Mask = std::function<void(int nKey, xpp::XbpSle& o)>;

// A key value that is no number becomes 0, so a mask can take a plain int.
int KeyOf(const xpp::Value& mp1) {
    return mp1.isNumber() ? int(mp1.num()) : 0;
}

// Installs an entry-field mask; a control that is no entry field only gets the focus moves.
void InstallMask(xpp::XbpWindow& control, Mask mask) {
    // The control's class is tested once, at installation, and fixes which parameter type the
    // callback takes; in the else branch the mask is dropped.
    if (dynamic_cast<xpp::XbpSle*>(&control))
        xpp::on(control, &xpp::XbpWindow::keyboard,
                [mask](xpp::XbpSle& o, const xpp::Value& mp1) { mask(KeyOf(mp1), o); });
    else
        xpp::on(control, &xpp::XbpWindow::keyboard,
                [](xpp::XbpWindow& o, const xpp::Value& mp1) { SLEMove(KeyOf(mp1), o); });
}

// A picture field gets its buffer length and picture by the field's type; false for a type that takes the
// text mask instead.
bool SetUpPictureField(SLEPic& pic, const std::string& type, int len, int dec) {
    if (type == "C") {
        pic.setBufferLength(len);
        // The clamp matters because a negative length converted to size_t would ask for an
        // enormous string.
        pic.setPicture(std::string(std::size_t(std::max(len, 0)), 'X'));
    } else if (type == "N") {
        pic.setBufferLength(len);
        pic.DataType = "N";
        // One position goes to the point: len 8 and dec 2 leave 5, giving "99999.99", again 8
        // characters.
        const int before = std::max(len - 1 - dec, 0);
        pic.setPicture(dec > 0
                           ? std::string(std::size_t(before), '9') + "." + std::string(std::size_t(dec), '9')
                           : std::string(std::size_t(std::max(len, 0)), '9'));
    } else if (type == "L") {
        pic.setBufferLength(1);
        pic.setPicture("Y");
    } else if (type == "D") {
        const std::string order = xpp::setLocale(xpp::NLS_IDATE);
        const bool twoDigitYears = xpp::setLocale(xpp::NLS_ICENTURY) == "0";
        // Any other order value leaves buffer length and picture as they were, though Holdformat
        // is still set below.
        if (order == "0" || order == "1" || order == "2") {
            pic.setBufferLength(twoDigitYears ? 8 : 10);
            pic.setPicture(twoDigitYears ? "99/99/99" : order == "2" ? "9999/99/99" : "99/99/9999");
        }
        pic.Holdformat = true;
    } else if (type != "M") {
        return false;
    }
    // A memo field also ends here, untouched, and true keeps the caller from giving it the text
    // mask.
    return true;
}

}  // namespace

// For example "{|x| A->CITY := x}" is cut after the last ">" to "CITY := x}" and then at the space
// to "CITY". Text without ">" is read from its start.
std::string FieldNameOfLink(const std::string& linkText) {
    const std::size_t gt = linkText.rfind('>');
    std::string rest = gt == std::string::npos ? linkText : linkText.substr(gt + 1);
    const std::size_t end = rest.find_first_of(" :',)");
    return end == std::string::npos ? rest : rest.substr(0, end);
}

void InstallFieldInput(xpp::XbpWindow& control, const xpp::Value& structure) {
    const xpp::Value link = DataLinkOf(control);
    const FieldLink* binding = FieldLinkOf(link);
    const std::string name = binding          ? binding->field()
                             : link.isBlock() ? FieldNameOfLink(link.block()->text())
                                              : std::string();
    // A binding names its field as a field name (letter case ignored); a compiled link by its text.
    const auto matches = [&](const std::string& fieldName) {
        return binding ? xpp::equalsIgnoreCase(fieldName, name) : fieldName == name;
    };
    // Points into the caller's structure. Rows that are too short or have no text name are
    // skipped, so indexes 1 to 3 are valid below, and the first match wins.
    const xpp::Array* row = nullptr;
    if (structure.isArray())
        for (const xpp::Value& r : *structure.arr())
            if (r.isArray() && r.arr()->size() >= 4 && (*r.arr())[0].isString() &&
                matches((*r.arr())[0].str())) {
                row = r.arr().get();
                break;
            }
    if (!row) {
        InstallMask(control, SLEatK);
        return;
    }
    const std::string type = (*row)[1].strOrEmpty();
    const int len = (*row)[2].isNumber() ? int((*row)[2].num()) : 0;
    const int dec = (*row)[3].isNumber() ? int((*row)[3].num()) : 0;
    // Picture fields return here, so the type masks below never reach them.
    if (auto* pic = dynamic_cast<SLEPic*>(&control)) {
        if (!SetUpPictureField(*pic, type, len, dec)) InstallMask(control, SLEatK);
        return;
    }
    const bool entryField = dynamic_cast<xpp::XbpSle*>(&control) != nullptr;
    if (type == "N") {
        InstallMask(control, [len, dec](int k, xpp::XbpSle& o) { SLENumeric(k, o, len, dec); });
    } else if (type == "L") {
        // A control that is neither an entry field nor a check box gets no callback for a logical
        // field.
        if (entryField)
            InstallMask(control, SLELogical);
        else if (control.isDerivedFrom("XbpCheckBox"))
            xpp::on(control, &xpp::XbpWindow::keyboard,
                    [](xpp::XbpWindow& o, const xpp::Value& mp1) { SLEMove(KeyOf(mp1), o); });
    } else if (type == "D") {
        InstallMask(control, SLEDate);
        if (entryField)
            xpp::on(control, &xpp::XbpWindow::killInputFocus, [](xpp::XbpSle& field) {
                // A date that fails the check pulls the focus back into the field being left.
                if (!SLEValidateDate(field)) xpp::setAppFocus(field.self<xpp::XbpWindow>());
            });
    } else if (type == "M") {
    } else {
        // Character fields and unlisted types share this mask; the empty memo branch keeps memo
        // fields out.
        InstallMask(control, SLEatK);
    }
}

}  // namespace zy
