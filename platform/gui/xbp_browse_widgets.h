// The Qt side of the browse: the frame with its scroll bars and the cell strips of the columns. Internal to
// the GUI layer; GUI thread only.
#pragma once

#include <QElapsedTimer>
#include <QScrollBar>
#include <QWidget>
#include <functional>

#include "platform/gui/click_shows.h"
#include "platform/gui/xbp_column.h"

namespace xpp::guiimpl {

// Paints the cells of one cell group, one row under the other from the top.
class CellStrip : public QWidget, public ClickShows {
  public:
    explicit CellStrip(QWidget* parent);
    XbpCellGroup::Cells cells;
    // The record the row at `pos` shows; for the click that activates the window (the first key or button
    // pressed after the window system activated it, at once), the record it showed before: the owner reads
    // the rows afresh when its window becomes active, which may come to the screen before the press reaches
    // the program, but the user pressed on the rows as they were.
    std::optional<double> showsAt(QPoint pos) const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

  private:
    std::vector<std::optional<double>> beforeActivation_;  // cells.shows when the window became active
    QElapsedTimer activated_;                              // since the window became active
    int pressesBefore_ = 0;                                // pressesSoFar() when it became active
};

// The browse: a host for the column widgets, a vertical scroll bar on the right and a horizontal one below.
class BrowseFrame : public QWidget {
  public:
    explicit BrowseFrame(QWidget* parent);
    QWidget* host() const { return host_; }
    QScrollBar* vbar() const { return vbar_; }
    QScrollBar* hbar() const { return hbar_; }
    void setBars(bool v, bool h);
    // Repaints every cell strip whole. A caption is centred in the part of its column that shows, so a column
    // moved or resized draws it elsewhere: the pixels the window system carries along with a moved column
    // would leave the old caption's pieces beside the new one.
    void redrawStrips();
    // Called with the rows a turn of the mouse wheel over the rows asks for (positive: down).
    std::function<void(int)> onWheelRows;

  protected:
    void resizeEvent(QResizeEvent*) override;
    void wheelEvent(QWheelEvent* e) override;

  private:
    void arrange();
    QWidget* host_;
    QScrollBar* vbar_;
    QScrollBar* hbar_;
    bool showV_ = true, showH_ = false;
    int wheelRest_ = 0;  // eighths of a degree not yet turned into rows
};

// The font cells are drawn in: the compound name's, or the font of their window `w` when the name is "".
QFont cellFont(const QWidget* w, const std::string& compoundName);
// Height of a text row in that font.
int fontRowHeight(const QWidget* w, const std::string& compoundName);
// Pixel width of `text` in that font.
int fontTextWidth(const QWidget* w, const std::string& compoundName, const std::string& text);

}  // namespace xpp::guiimpl
