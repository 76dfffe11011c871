// Presentation spaces: drawing on a window from its owner thread (or any thread). What is drawn stays on the
// window until its background is repainted: until invalidateRect() erases that part or the window changes
// size. Drawing lies under the window's child controls. Coordinates are the window's pixels, origin lower
// left, y up.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/gui/xbp_window.h"

namespace xpp {

enum GraFill : int { GRA_FILL = 1, GRA_OUTLINE = 2, GRA_OUTLINEFILL = 3 };

// The drawing state of one window: colours, line, area and string attributes, font and current position.
class XbpPresSpace {
  public:
    explicit XbpPresSpace(std::weak_ptr<XbpWindow> w) : window(std::move(w)) {}
    std::weak_ptr<XbpWindow> window;
    int color = CLR_BLACK;  // GraSetColor: the colour of everything without its own attribute colour
    int bgColor = CLR_WHITE;
    std::optional<int> lineColor, areaColor, stringColor;
    int lineWidth = 1;
    std::string font;  // compound name; "" the window's font
    Point current;     // where the last line or string ended
};
using PresSpaceRef = std::shared_ptr<XbpPresSpace>;

// LockPS: the window's presentation space (one per lock; its attributes start at the defaults). nullptr
// before the window is created.
PresSpaceRef lockPS(const XbpWindowRef& w);
// UnlockPS: gives the space back; drawing through it afterwards does nothing.
void unlockPS(const XbpWindowRef& w, PresSpaceRef& ps);

// GraSetColor(ps, fg[, bg]): answers the previous foreground colour.
int graSetColor(const PresSpaceRef& ps, int fg, std::optional<int> bg = std::nullopt);
// GraLine(ps, start, end): a NIL start continues from the current position (the last end).
bool graLine(const PresSpaceRef& ps, std::optional<Point> start, Point end);
// GraBox(ps, corner, opposite corner, fill): GRA_FILL area only, GRA_OUTLINE line only, GRA_OUTLINEFILL both.
bool graBox(const PresSpaceRef& ps, Point p1, Point p2, int fill = GRA_OUTLINE);
// GraStringAt(ps, start, text): the text's base line starts at `start` (NIL: the current position).
bool graStringAt(const PresSpaceRef& ps, std::optional<Point> start, const std::string& text);
// Attribute arrays as the runtime takes them; element 1 is the colour (NIL: unchanged), element 3 of the
// line attributes the width. Each answers the previous attributes in the same form.
Value graSetAttrLine(const PresSpaceRef& ps, const Value& attrs);
Value graSetAttrArea(const PresSpaceRef& ps, const Value& attrs);
Value graSetAttrString(const PresSpaceRef& ps, const Value& attrs);
// GraSetFont(ps, "size.Face"): answers the previous compound name.
std::string graSetFont(const PresSpaceRef& ps, const std::string& compoundName);
// GraQueryTextBox(ps, text): the corner points of the text's box relative to its start on the base line, in
// the order upper left, lower left, upper right, lower right, then the point where a following text starts.
Value graQueryTextBox(const PresSpaceRef& ps, const std::string& text);

// invalidateRect(w, {x1, y1, x2, y2}): erases the drawing in that rectangle (lower-left origin, corners
// included) and repaints it; without a rectangle, the whole window.
bool invalidateRect(const XbpWindowRef& w, std::optional<Value> rect = std::nullopt);

}  // namespace xpp
