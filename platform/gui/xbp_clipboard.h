// XbpClipboard: the system clipboard, text format. Any thread; the clipboard itself is program-wide.
#pragma once

#include <string>

#include "platform/value/value.h"

namespace xpp {

enum ClipboardFormat : int { XBPCLPBRD_TEXT = 1, XBPCLPBRD_BITMAP = 2 };
// The first number given to another format (the formats a program registers by name count from here).
inline constexpr int kClipboardNamedFormats = 0xC000;

class XbpClipboard {
  public:
    // create/destroy and open/close frame the use; reading and writing need an open clipboard.
    bool create() { return true; }
    bool destroy() { return close(), true; }
    bool open();
    bool close();
    bool isOpen() const { return open_; }
    // The formats the clipboard holds now: 1 for text, 2 for a picture, and every other format (by its MIME
    // type) a number of its own from kClipboardNamedFormats on, the same for the same type during the run;
    // an empty array when it holds nothing.
    Value queryFormats() const;
    // getBuffer(1): the text (Windows-1252), or NIL when the clipboard holds none or is not open. A text that
    // holds characters the code page lacks is NIL as well (never a text with "?" for them): `unheld`, when
    // given, then gets those characters as unheldLetters shows them ("" otherwise).
    Value getBuffer(int format = XBPCLPBRD_TEXT, std::string* unheld = nullptr) const;
    // setBuffer(text, 1): puts the text on the clipboard; false when not open or not text.
    bool setBuffer(const Value& data, int format = XBPCLPBRD_TEXT);
    // Empties the clipboard; false when not open.
    bool clear();

  private:
    bool open_ = false;
};

}  // namespace xpp
