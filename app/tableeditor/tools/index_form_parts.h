// The rules and questions of the "Create Index" form (index_form.h), apart from its window: which entries
// make it complete, how a picked field joins the key, the test of the expressions and the NTX file asked for.
#pragma once

#include <string>

#include "platform/gui/xbp_mle.h"

namespace zy::tools {

// Whether the form's Create/Save button may be pressed: a key is given and the tag suits the engine (needed
// for CDX, none for NTX); other engines build no order from these forms.
bool IndexFormComplete(const std::string& key, const std::string& tag, const std::string& engine);

// The key text with the field of a field-list row ("NAME [C,10,0]") joined on with "+"; the key unchanged
// when it holds the field already.
std::string KeyWithField(const std::string& key, const std::string& fieldRow);

// Whether the key and, when one is given, the FOR condition can be evaluated; what is wrong is shown.
bool KeyAndConditionValid(const std::string& key, const std::string& forText);

// The longest tag name a compound index file keeps; a longer one would be cut to another name.
inline constexpr std::size_t kTagNameWidth = 10;

// Why `tag` (trimmed) cannot name an order of `engine`, as a phrase for a message ("BYCUSTOMERNO has 12
// characters: ..."); "" when it can. Only engines with tags have names to check.
std::string TagNameFault(const std::string& tag, const std::string& engine);

// Asks for the file of a new NTX order in the editor's folder, asking before an existing one is overwritten;
// its full path, "" when the dialog was cancelled.
std::string AskNtxFile();

// The set-up of a form's key field.
void NoHorizontalScroll(xpp::XbpMle& e);

}  // namespace zy::tools
