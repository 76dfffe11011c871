// Positions and sizes in pixels. Positions are lower-left corners measured from the parent's lower-left
// corner with y growing upward (top-level windows: from the desktop's lower-left corner).
#pragma once

namespace xpp {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(Point, Point) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(Size, Size) = default;
};

}  // namespace xpp
