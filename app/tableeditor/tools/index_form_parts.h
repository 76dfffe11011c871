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

// Asks for the file of a new NTX order in the editor's folder, asking before an existing one is overwritten;
// its full path, "" when the dialog was cancelled.
std::string AskNtxFile();

// The set-up of a form's key field.
void NoHorizontalScroll(xpp::XbpMle& e);

}  // namespace zy::tools
