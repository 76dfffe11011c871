// A Get picture split into its function letters and its template, and the per-position rules of the edit
// mask: which positions the cursor may stop on and which characters a position takes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace xpp {

class GetPicture {
  public:
    // `picture`: "@<functions>[ <template>]" or a bare template; "" for none. Function letters are read
    // case-blind; "@S<n>" carries a scroll width.
    explicit GetPicture(std::string_view picture = {});

    const std::string& text() const { return text_; }
    // True when function letter `fn` (an upper-case letter, '!' or '(') was given.
    bool has(char fn) const;
    // The width of "@S<n>"; 0 when none. It only scrolls a display and does not change the edit buffer.
    int scrollWidth() const { return scroll_; }
    // The template part; "" when the picture has none.
    const std::string& templ() const { return templ_; }

    // True when a mask character is an edit position for a value of `type` ('C', 'N', 'D', 'L'):
    // text A N X 9 # ! L Y; numbers 9 # $ *; dates 9 #; logicals L Y. Any other character is a literal.
    static bool isEditable(char type, char maskChar);
    // The character that goes into an edit position with mask character `maskChar` when `c` is typed, or
    // nothing when the position refuses it. `upper` is the "@!" function. Text: A letters, N letters and
    // digits, X anything, 9 digits, # digits signs and blanks, ! anything upper-cased, L T/F/Y/N upper-cased,
    // Y Y/N upper-cased. Numbers: digits and the signs + and - (and a blank at #). Dates: digits.
    // Logicals: T/F/Y/N, written as T/F under L and as Y/N under Y.
    static std::optional<char> accept(char type, char maskChar, char c, bool upper);

  private:
    std::string text_;
    std::string functions_;  // upper-cased letters after "@"
    std::string templ_;
    int scroll_ = 0;
};

}  // namespace xpp
