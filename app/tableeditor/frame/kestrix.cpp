#include "app/tableeditor/frame/kestrix.h"

namespace zy {

void Kestrix(const xpp::Value&, const xpp::Value&, const xpp::Value&) {}

}  // namespace zy
