// VeksDialog's caption translation: the pass over the window's texts and the way back.
#include <functional>
#include <optional>
#include <string>

#include "app/forms/caption_collection.h"
#include "app/forms/caption_translation.h"
#include "app/forms/language_table.h"
#include "app/forms/veks_dialog.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_column.h"
#include "platform/gui/xbp_menu.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"
#include "platform/gui/xbp_tab_page.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// The text caption of a captioned control; nullopt for a control without one (or with a picture).
std::optional<std::string> CaptionOf(const xpp::ObjectRef& o) {
    auto textOf = [](const xpp::Value& v) {
        return v.isString() ? std::optional<std::string>(v.str()) : std::nullopt;
    };
    if (auto s = std::dynamic_pointer_cast<xpp::XbpStatic>(o)) return textOf(s->caption);
    if (auto b = std::dynamic_pointer_cast<xpp::XbpPushButton>(o)) return textOf(b->caption);
    if (auto c = std::dynamic_pointer_cast<xpp::XbpCheckBox>(o)) return textOf(c->caption);
    if (auto t = std::dynamic_pointer_cast<xpp::XbpTabPage>(o)) return t->caption;
    return std::nullopt;
}

void SetCaptionOf(const xpp::ObjectRef& o, const std::string& text) {
    if (auto s = std::dynamic_pointer_cast<xpp::XbpStatic>(o))
        s->setCaption(text);
    else if (auto b = std::dynamic_pointer_cast<xpp::XbpPushButton>(o))
        b->setCaption(text);
    else if (auto c = std::dynamic_pointer_cast<xpp::XbpCheckBox>(o))
        c->setCaption(text);
    else if (auto t = std::dynamic_pointer_cast<xpp::XbpTabPage>(o))
        t->setCaption(text);
}

// How one collected object's text is read and written.
struct TextPlace {
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;
};

// Child dialogs by their title, text cell groups by their first cell, captioned controls by their caption;
// nullopt for what holds no text (a cell group of another type, a picture caption).
std::optional<TextPlace> PlaceOf(const xpp::ObjectRef& o) {
    if (auto d = std::dynamic_pointer_cast<xpp::XbpDialog>(o))
        return TextPlace{[d] { return d->getTitle(); }, [d](const std::string& t) { d->setTitle(t); }};
    if (auto g = std::dynamic_pointer_cast<xpp::XbpCellGroup>(o)) {
        if (g->type != xpp::XBPCOL_TYPE_TEXT) return std::nullopt;
        return TextPlace{[g] { return g->getCell(1); }, [g](const std::string& t) { g->setCell(1, t); }};
    }
    if (!CaptionOf(o)) return std::nullopt;
    return TextPlace{[o] { return CaptionOf(o).value_or(std::string()); },
                     [o](const std::string& t) { SetCaptionOf(o, t); }};
}

// Looks `sought` up; applies the wanted field when it is not blank; records `asRead` when it is not found
// and `record` holds.
void TranslateText(const std::string& sought, const std::string& asRead, const char* wanted, bool record,
                   const std::function<void(const std::string&)>& apply) {
    if (xlate::Lookup(sought)) {
        const std::string t = xlate::Field(wanted);
        if (!t.empty()) apply(t);
    } else if (record) {
        xlate::Record(asRead);
    }
}

}  // namespace

void VeksDialog::Translate() {
    if (!TranslationDB.empty()) {
        if (!XlateTableExists(TranslationDB)) CreateXlateTable(TranslationDB);
        if (!IsTrans) {
            SetXlateDB(TranslationDB);
            aCaptionObjs = drawingArea() ? GetCaptionObj(*drawingArea()) : std::vector<xpp::ObjectRef>{};
            Translator();
        }
    } else if (IsTrans) {
        UnTranslate();
        SetXlateDB(TranslationDB);
    }
    invalidateRect();
}

void VeksDialog::Translator() {
    {
        xlate::TablePass pass(TranslationDB, "BASE");
        const bool record = !IsTrans;
        const std::string title = getTitle();
        if (title.find_first_not_of(" \t\r\n") != std::string::npos) {
            TranslateText(title, title, "TRANSLATE", record, [this](const std::string& t) { setTitle(t); });
            if (auto bar = queryMenuBar(); bar && bar->numItems() > 0) XlateMenu(*bar);
        }
        for (const xpp::ObjectRef& o : aCaptionObjs)
            if (const auto place = PlaceOf(o)) {
                const std::string text = place->get();
                TranslateText(text, text, "TRANSLATE", record, place->set);
            }
        IsTrans = true;
    }
    invalidateRect();
}

void VeksDialog::UnTranslate() {
    const std::string language = LanguageDB();
    if (language.empty()) return;
    {
        xlate::TablePass pass(language, "TRANS");
        const std::string title = getTitle();
        if (title.find_first_not_of(" \t\r\n") != std::string::npos) {
            TranslateText(xpp::alltrim(title), title, "BASE", false,
                          [this](const std::string& t) { setTitle(t); });
            if (auto bar = queryMenuBar(); bar && bar->numItems() > 0) XlateMenu(*bar, true);
        }
        for (const xpp::ObjectRef& o : aCaptionObjs)
            if (const auto place = PlaceOf(o)) {
                const std::string text = place->get();
                TranslateText(text, text, "BASE", false, place->set);
            }
        IsTrans = false;
    }
    invalidateRect();
}

}  // namespace zy
