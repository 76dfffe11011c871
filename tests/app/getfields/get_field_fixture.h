// An XbpGet in a dialog, bound to a variable through a data link that records every store, under a
// controller that records the keys handed to it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/getfields/xbp_get.h"
#include "platform/gui/create_control.h"
#include "platform/gui/keys.h"
#include "platform/sys/events.h"
#include "platform/sys/settings.h"
#include "platform/sys/tone.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"
#include "support/key_presses.h"

namespace zy::gettest {

using xpp::Value;
using xpp::test::GuiDriver;

struct RecordingController : FieldController {
    std::vector<int> keys;
    bool consume = false;
    bool preValidate(XbpGet& field) override { return field.preValidate(); }
    bool keyboard(int nKey) override {
        keys.push_back(nKey);
        return consume;
    }
};

struct FieldScope {
    xpp::test::DialogScope d{{420, 160}};
    std::shared_ptr<RecordingController> ctl = std::make_shared<RecordingController>();
    Value var;
    std::vector<Value> stored;  // every value the data link received
    std::shared_ptr<XbpGet> field;
    std::shared_ptr<xpp::XbpSle> next;  // takes the focus when the field is left with Tab

    FieldScope(Value initial, const std::string& picture, bool insert = false) : var(std::move(initial)) {
        xpp::resetSettings();
        xpp::set(xpp::SET_INSERT, Value(insert));
        xpp::clearAppEvents();
        xpp::clearToneRecord();
        field = xpp::createControl<XbpGet>(d.area(), {10, 100}, {300, 24}, [&](XbpGet& g) {
            g.dataLink = xpp::makeBlock([this](std::span<const Value> a) -> Value {
                if (!a.empty()) {
                    var = a[0];
                    stored.push_back(a[0]);
                }
                return var;
            });
            g.picture(Value(picture));
            g.controller = ctl;
        });
        field->SetData();
        next = xpp::createControl<xpp::XbpSle>(d.area(), {10, 40}, {300, 24});
    }
    ~FieldScope() { xpp::resetSettings(); }

    // Gives the field the focus and waits until its Get edits.
    bool focus() {
        return GuiDriver::focus(*field) &&
               GuiDriver::pumpUntil([&] { return field->get() && field->get()->hasFocus(); });
    }
    // Presses the keys into the field and handles what they cause.
    void keys(const std::vector<int>& codes) { xpp::test::PressKeys(codes); }
    void type(const std::string& text) { xpp::test::TypeText(text); }
    // Leaves the field with Tab and waits until the other control has the focus.
    bool leave() {
        return GuiDriver::pressKey(xpp::KEY_TAB) &&
               GuiDriver::pumpUntil([&] { return next->hasInputFocus(); }) && (GuiDriver::settle(), true);
    }
    std::string text() const { return field->editBuffer(); }
    std::pair<int, int> marked() const { return field->queryMarked(); }
};

}  // namespace zy::gettest
