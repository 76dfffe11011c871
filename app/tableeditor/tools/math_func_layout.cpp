/*
 * Builds the controls of the column calculation: the choices, the scope rows, the progress bar and
 * the results in one group, with two buttons below it. Positions count from the bottom of the
 * parent, so the results have the lowest y in the group. Result makes each labelled output and
 * hands back just the part whose text changes.
 */
#include "app/tableeditor/tools/math_func_layout.h"

#include "app/forms/controls.h"

namespace zy {

using namespace xpp;
using namespace kit;

namespace {

// A result: its label above a frame with the text inside.
std::shared_ptr<XbpStatic> Result(const XbpPartRef& group, const char* caption, Point frame, Size size,
                                  const char* name) {
    // The label clears the frame by 2: a frame at y 12 with text height 18 ends at 34, and its
    // label starts at 36.
    Label(group, {frame.x, frame.y + size.height + 6}, {size.width + 4, 20}, caption, kLeftText);
    // The frame is 4 larger than the text each way, which leaves an edge of 2 around it.
    const auto box =
        createControl<XbpStatic>(group, frame, {size.width + 4, size.height + 4}, [](XbpStatic& s) {
            s.type = STATIC_TYPE_RECESSEDBOX;
            s.caption = Value(std::string());
        });
    // The inner text is returned, not the frame, so setting a caption leaves the border alone.
    return createControl<XbpStatic>(box, {2, 2}, size, Name(name), [](XbpStatic& s) {
        s.caption = Value(std::string());
        s.options = kLeftText;
    });
}

}  // namespace

void MathFunctions_Layout::createLayout() {
    const auto da = drawingArea();
    OptionsGroup = GroupBox(da, {12, 44}, {372, 236}, "Options", Name("Options"));
    CountBox = adopted(CheckBox(OptionsGroup, {12, 196}, {68, 24}, "Count", Name("Count")));
    SumBox = CheckBox(OptionsGroup, {92, 196}, {68, 24}, "Sum", Name("Sum"));
    AverageBox = adopted(CheckBox(OptionsGroup, {172, 196}, {68, 24}, "Average", Name("Average")));
    Scope = adopted(ScopeRowsIn(OptionsGroup, {.labelX = 12,
                                               .labelWidth = 52,
                                               .entryX = 68,
                                               .textWidth = 292,
                                               .forY = 162,
                                               .whileY = 128,
                                               .countY = 94,
                                               .countWidth = 60,
                                               .restPos = {140, 94},
                                               .restSize = {96, 24}}));
    // The bar starts at 66, above the result labels, which end at 56.
    Bar = FramedProgress(OptionsGroup, {12, 66}, {350, 20});
    CountResult = Result(OptionsGroup, "Count", {12, 12}, {60, 18}, "CountResult");
    SumResult = Result(OptionsGroup, "Sum", {100, 12}, {98, 18}, "SumResult");
    AverageResult = Result(OptionsGroup, "Average", {226, 12}, {72, 18}, "AverageResult");
    CalculateButton = Button(da, {180, 10}, {96, 24}, "Calculate", ButtonColours(), Name("Calculate"));
    // The right edge, 288 + 96 = 384, lines up with that of the group, 12 + 372.
    CloseButton = Button(da, {288, 10}, {96, 24}, "Close", ButtonColours(), Name("Close"));
}

}  // namespace zy
