// What a child scenario saw, written to files in its folder when it ends: the message boxes (boxes.txt, one
// per line: title, text with CR shown as "|", buttons joined by "/", the answer) and the tones (tones.txt).
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "platform/sys/program_exit.h"
#include "platform/sys/tone.h"
#include "support/gui_driver.h"

namespace zytest {

inline void recordAtExit() {
    xpp::atProgramExit([](const xpp::ProgramExit&) {
        std::ofstream boxes("boxes.txt", std::ios::binary);
        for (const auto& b : xpp::test::GuiDriver::messageBoxes()) {
            std::string text = b.text;
            for (char& c : text) c = c == '\r' || c == '\n' ? '|' : c;
            std::string buttons;
            for (const auto& button : b.buttons) buttons += (buttons.empty() ? "" : "/") + button;
            boxes << b.title << "\t" << text << "\t" << buttons << "\t" << b.answer << "\n";
        }
        std::ofstream tones("tones.txt", std::ios::binary);
        for (const auto& t : xpp::toneRecord()) tones << t.frequency << "/" << t.duration << "\n";
    });
}

struct BoxLine {
    std::string title, text, buttons, answer;
};

inline std::vector<BoxLine> readBoxes(const std::string& dir) {
    std::vector<BoxLine> result;
    std::ifstream in(dir + "/boxes.txt", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        BoxLine b;
        std::vector<std::string*> parts = {&b.title, &b.text, &b.buttons, &b.answer};
        std::size_t start = 0;
        for (auto* part : parts) {
            const auto tab = line.find('\t', start);
            *part = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
            start = tab == std::string::npos ? line.size() : tab + 1;
        }
        result.push_back(b);
    }
    return result;
}

// The lines of a file split at CR LF.
inline std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}

}  // namespace zytest
