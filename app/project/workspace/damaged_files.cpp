#include "app/project/workspace/damaged_files.h"

#include "platform/value/text.h"

namespace zy {

DamageBreaks::DamageBreaks() : previous_(xpp::errorBlock()) {
    const xpp::Value previous = previous_;
    xpp::errorBlock(xpp::makeBlock(
        [previous](std::span<const xpp::Value> a) -> xpp::Value {
            if (!a.empty())
                if (const auto e = a[0].as<xpp::Error>(); e && IsDamage(*e)) xpp::breakWith(a[0]);
            if (previous.isBlock()) return previous.eval(a);
            xpp::breakWith(a.empty() ? xpp::Value() : a[0]);
        },
        "{|e| DamageBreaks(e)}"));
}

DamageBreaks::~DamageBreaks() {
    xpp::errorBlock(previous_);
}

bool IsDamage(const xpp::Error& e) {
    return e.genCode == xpp::XPP_ERR_CORRUPT || e.genCode == xpp::XPP_ERR_READ;
}

std::string DamageText(const xpp::Error& e) {
    const std::string file = e.fileName.empty() ? std::string("a catalogue file") : e.fileName;
    const std::string ext = xpp::upper(file.size() >= 4 ? file.substr(file.size() - 4) : std::string());
    std::string text = file + " is damaged: " + e.description + "\n";
    if (ext == ".CDX" || ext == ".NTX")
        text +=
            "Delete " + file +
            ": the program makes the index again from its table when it starts next. If the table was cut "
            "short, restore it from a backup first.";
    else
        text +=
            "Restore " + file +
            " from a backup, or move it away with its index and memo files: the program then starts with an "
            "empty table.";
    return text;
}

}  // namespace zy
