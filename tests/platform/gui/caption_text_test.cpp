// Captions whose "~" marks the selection letter, and names shown in them as they are.
#include "platform/gui/caption_text.h"

#include <gtest/gtest.h>

#include <QKeySequence>

#include "platform/gui/qt_text.h"

namespace {

TEST(CaptionText, ANameShownAsItIsKeepsItsTildeAndMarksNoLetter) {
    struct Case {
        const char* caption;  // as the program writes it
        const char* shown;    // what the user reads
        const char* letter;   // the selection letter, "" for none
    } cases[] = {
        {"~File", "File", "F"},          {"E~xit", "Exit", "X"}, {"X~~Y.PRG", "X~Y.PRG", ""},
        {"~~LEAD.PRG", "~LEAD.PRG", ""}, {"A~~~~B", "A~~B", ""}, {"~1 X~~Y.DBF", "1 X~Y.DBF", "1"},
        {"A & B.PRG", "A & B.PRG", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const QString qt = xpp::guiimpl::mnemonicToQt(c.caption);
        EXPECT_EQ(xpp::guiimpl::plainQtText(qt), c.shown);
        EXPECT_EQ(QKeySequence::mnemonic(qt).toString().toStdString(),
                  std::string(c.letter).empty() ? "" : "Alt+" + std::string(c.letter));
    }
}

TEST(CaptionText, ALiteralCaptionGivesBackTheNameItWasMadeOf) {
    for (const char* name : {"PLAIN.PRG", "X~Y.PRG", "~LEAD.PRG", "END~", "A~~B", "\"Q~R.CH\"", "A & B"}) {
        SCOPED_TRACE(name);
        const std::string caption = xpp::literalCaption(name);
        EXPECT_EQ(xpp::captionText(caption), name);
        EXPECT_EQ(xpp::guiimpl::plainQtText(xpp::guiimpl::mnemonicToQt(caption)), name);
        EXPECT_TRUE(QKeySequence::mnemonic(xpp::guiimpl::mnemonicToQt(caption)).isEmpty());
    }
}

}  // namespace
