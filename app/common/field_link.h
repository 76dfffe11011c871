// The data link of a browse column: reading and writing one field of a named work area.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "app/common/field_form.h"
#include "platform/value/value.h"

namespace zy {

// The binding EditBlock makes: a block that reads or writes one field and tells which area and field it is
// bound to, so that a form can set up the control by the field's type.
class FieldLink : public xpp::Block {
  public:
    // REQUIRES: `field` and `alias` (when not empty) are identifiers; `text` is "ALIAS->FIELD" or "FIELD".
    FieldLink(std::string text, std::string alias, std::string field);
    std::string className() const override { return "FieldLink"; }
    // The alias as written ("" for the area current when the block runs) and the field name as written.
    const std::string& alias() const { return alias_; }
    const std::string& field() const { return field_; }
    // The form the link reads the field in and takes values in (FieldForm::AsStored unless set), and the
    // width a text form's text is padded to (ShownInForm).
    void setForm(FieldForm form, std::size_t width = 0) {
        form_ = form;
        width_ = width;
    }
    FieldForm form() const { return form_; }
    // Read (no value, or NIL): the field in the link's form. Written: the value the form gives for the
    // argument goes to WriteField; a text that is no value of the form stores nothing, and the user is told.
    xpp::Value eval(std::span<const xpp::Value> args) override;
    // Why field `pos` of the current area cannot take `edited`, a value in the link's form: the form's
    // refusal, else FieldRefusal of the value the form gives; nullopt when it takes it.
    std::optional<std::string> refusal(int pos, const xpp::Value& edited) const;

  private:
    std::string fieldText_, alias_, field_;
    FieldForm form_ = FieldForm::AsStored;
    std::size_t width_ = 0;
};

// The FieldLink a data link holds; nullptr for any other value.
const FieldLink* FieldLinkOf(const xpp::Value& link);

// A block for the field text `cFieldName` ("ALIAS->FIELD", or "FIELD" for the area current when it runs):
// evaluated without a value (or with NIL) it gives the field's value; with a value it calls WriteField with
// the field text and that value and gives its result. Its text form is
// "{|x| IIf(x==Nil,ALIAS->FIELD,WriteField('ALIAS->FIELD',x)) }". NIL when the alias or the field name is not
// an identifier. The block is a FieldLink.
xpp::Value EditBlock(const std::string& cFieldName);

// Writes `xValue` into the field named by `cField` ("ALIAS->FIELD", or "FIELD" in the current area) under a
// RecLock in that area, then commits and unlocks it there; the current area stays current. A text is the
// program's text, stored in the table's code page (TableValue); the block reads the field as ShownValue.
// When the lock is refused nothing is written, the record is read again from the file (its holder may have
// changed it) and the user is told "Record is currently locked! Not updated."; a value the field cannot
// hold (GivenValueRefusal) is not written either, and the user is told why, before anything is locked; nor
// is a value for which an open order cannot make its key or FOR condition (OrderRefusal, asked under the
// lock before the field changes: the lock is released and the user told). Returns xValue.
xpp::Value WriteField(const std::string& cField, const xpp::Value& xValue);

}  // namespace zy
