#include "support/gui_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <unordered_set>

#include <gtest/gtest.h>

#include "platform/gui/gui_internal.h"
#include "platform/gui/gui_thread.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/xbp_browse.h"
#include "platform/gui/xbp_tree_view.h"

namespace xpp::test {

namespace {

QScrollBar* vbarOf(XbpBrowse& b) {
    QWidget* w = b.widget();
    return w ? w->findChild<QScrollBar*>(QStringLiteral("xbpBrowseVBar")) : nullptr;
}

QScrollBar* hbarOf(XbpBrowse& b) {
    QWidget* w = b.widget();
    return w ? w->findChild<QScrollBar*>(QStringLiteral("xbpBrowseHBar")) : nullptr;
}

void triggerStep(QScrollBar* bar, bool forward, bool page) {
    bar->triggerAction(
        page ? (forward ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub)
             : (forward ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub));
}

// Sends a wheel turn to `w` and, while nobody takes it, to its parents, as the window system does.
void sendWheel(QWidget* w, int notches) {
    const QPointF global = w->mapToGlobal(QPointF(w->width() / 2.0, w->height() / 2.0));
    for (QWidget* to = w; to; to = to->isWindow() ? nullptr : to->parentWidget()) {
        QWheelEvent e(to->mapFromGlobal(global), global, QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        e.setAccepted(false);
        QApplication::sendEvent(to, &e);
        if (e.isAccepted()) break;
    }
}

void clickWidget(QWidget* w, QPoint at, bool dbl) {
    QPointer<QWidget> guard(w);
    const QPointF local(at), global(w->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    if (guard) QApplication::sendEvent(w, &release);
    if (dbl && guard) {
        QMouseEvent d(QEvent::MouseButtonDblClick, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &d);
        if (guard) QApplication::sendEvent(w, &release);
    }
}

// Answers file dialogs as they open (GUI thread).
class FileDialogWatcher : public QObject {
  public:
    // An answer queued for the next dialog.
    struct Answer {
        std::vector<std::string> paths;       // empty: cancelled
        std::function<bool(QWidget&)> ready;  // empty: answer at once
        bool onDisk = false;  // the paths as the file system spells them, not the program's text
    };
    std::mutex mu;  // guards answers and records
    std::deque<Answer> answers;
    std::vector<GuiDriver::FileDialogRecord> records;

    void queue(Answer a) {
        std::lock_guard lock(mu);
        answers.push_back(std::move(a));
    }

    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() != QEvent::Show) return false;
        auto* dlg = qobject_cast<QFileDialog*>(obj);
        if (!dlg) return false;
        Answer next;
        {
            std::lock_guard lock(mu);
            GuiDriver::FileDialogRecord rec;
            rec.title = guiimpl::fromQt(dlg->windowTitle());
            rec.folder = guiimpl::fromQt(dlg->directory().absolutePath());
            for (const QString& f : dlg->nameFilters()) rec.filters.push_back(guiimpl::fromQt(f));
            rec.save = dlg->acceptMode() == QFileDialog::AcceptSave;
            rec.multiple = dlg->fileMode() == QFileDialog::ExistingFiles;
            records.push_back(rec);
            // A dialog no answer was queued for is the user's: a test types into it.
            if (answers.empty()) return false;
            next = std::move(answers.front());
            answers.pop_front();
        }
        const std::vector<std::string>& answer = next.paths;
        const std::function<bool(QWidget&)>& ready = next.ready;
        const bool disk = next.onDisk;
        QPointer<QFileDialog> guard(dlg);
        if (ready) {
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(GuiDriver::kBoundMs);
            // Asked again every few milliseconds; the pending timer holds the next look.
            auto wait = std::make_shared<std::function<void()>>();
            *wait = [guard, answer, ready, disk, deadline, weak = std::weak_ptr(wait)] {
                if (!guard) return;
                if (ready(*guard) || std::chrono::steady_clock::now() >= deadline) {
                    answerDialog(guard, answer, disk);
                    return;
                }
                if (auto again = weak.lock()) QTimer::singleShot(10, guard.data(), [again] { (*again)(); });
            };
            QTimer::singleShot(0, dlg, [wait] { (*wait)(); });
            return false;
        }
        QTimer::singleShot(0, dlg, [guard, answer, disk] { answerDialog(guard, answer, disk); });
        return false;
    }

  private:
    static void answerDialog(const QPointer<QFileDialog>& guard, const std::vector<std::string>& answer,
                             bool disk) {
        const auto toQt = [disk](const std::string& a) {
            return disk ? QString::fromUtf8(a) : guiimpl::toQt(a);
        };
        if (!guard) return;
        if (answer.empty()) {
            guard->reject();
            return;
        }
        QStringList names;
        for (const auto& a : answer) names << '"' + toQt(a) + '"';
        auto* edit = guard->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (edit) edit->setText(answer.size() == 1 ? toQt(answer.front()) : names.join(' '));
        QMetaObject::invokeMethod(guard.data(), "accept");
    }
};

// The watcher once it exists (made on first use; lives as long as the application object).
std::atomic<FileDialogWatcher*> g_watcher{nullptr};

FileDialogWatcher* watcher() {
    static FileDialogWatcher* w = guiCall([] {
        auto* fw = new FileDialogWatcher();
        qApp->installEventFilter(fw);
        return fw;
    });
    g_watcher.store(w);
    return w;
}

// An answer a test queued but no dialog took is dropped when the test ends, so it cannot answer the next
// test's dialog (tests run shuffled).
class DropUnusedAnswers : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (FileDialogWatcher* w = g_watcher.load()) {
            std::lock_guard lock(w->mu);
            w->answers.clear();
        }
    }
};

[[maybe_unused]] const bool kDropUnusedAnswers = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DropUnusedAnswers);  // owned by the list
    return true;
}();

}  // namespace

bool GuiDriver::dragThumb(XbpBrowse& b, int value) {
    return guiCall([&] {
        QScrollBar* v = vbarOf(b);
        if (!v || !v->isVisible()) return false;
        v->setSliderDown(true);
        v->setSliderPosition(value);  // emits SliderMove while down
        v->setSliderDown(false);      // emits sliderReleased
        return true;
    });
}

bool GuiDriver::scrollStep(XbpBrowse& b, bool forward, bool page) {
    return guiCall([&] {
        QScrollBar* v = vbarOf(b);
        if (!v || !v->isVisible()) return false;
        triggerStep(v, forward, page);
        return true;
    });
}

bool GuiDriver::hScrollStep(XbpBrowse& b, bool forward, bool page) {
    return guiCall([&] {
        QScrollBar* h = hbarOf(b);
        if (!h || !h->isVisible()) return false;
        triggerStep(h, forward, page);
        return true;
    });
}

bool GuiDriver::wheelOverHBar(XbpBrowse& b, int notches) {
    return guiCall([&] {
        QScrollBar* h = hbarOf(b);
        if (!h || !h->isVisible()) return false;
        sendWheel(h, notches);
        return true;
    });
}

int GuiDriver::hBarTop(XbpBrowse& b) {
    return guiCall([&] {
        QScrollBar* h = hbarOf(b);
        return h && h->isVisible() ? h->y() : -1;
    });
}

bool GuiDriver::screenShows(const XbpWindow& w, const std::string& pngPath) {
    return guiCall([&] {
        QWidget* q = w.widget();
        if (!q || !q->isVisible()) return false;
        // The paints that are due, as the window system would have them done by now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QWidget* top = q->window();
        QScreen* screen = top->screen();
        if (!screen) return false;
        const QPoint at = q->mapTo(top, QPoint(0, 0));
        const QPixmap shown = screen->grabWindow(top->winId(), at.x(), at.y(), q->width(), q->height());
        return !shown.isNull() && shown.save(QString::fromStdString(pngPath), "PNG");
    });
}

bool GuiDriver::wheel(XbpBrowse& b, int notches, bool overBar) {
    auto c = b.getColumn(b.colPos());
    return guiCall([&] {
        QWidget* w = overBar ? vbarOf(b) : (c && c->dataArea() ? c->dataArea()->widget() : nullptr);
        if (!w || !w->isVisible()) return false;
        // The window system hands a wheel event that a widget leaves to its parents in turn; a sent one is
        // not passed on by itself.
        sendWheel(w, notches);
        return true;
    });
}

bool GuiDriver::clickCell(XbpBrowse& b, int row, int col, bool dbl) {
    auto c = b.getColumn(col);
    if (!c || !c->dataArea()) return false;
    const int rh = b.rowHeight();
    return guiCall([&] {
        QWidget* w = c->dataArea()->widget();
        if (!w || !w->isVisible()) return false;
        clickWidget(w, QPoint(w->width() / 2, (row - 1) * rh + rh / 2), dbl);
        return true;
    });
}

bool GuiDriver::clickCellAsUser(XbpBrowse& b, int row, int col) {
    auto c = b.getColumn(col);
    if (!c || !c->dataArea()) return false;
    const int rh = b.rowHeight();
    return guiCall([&] {
        QWidget* w = c->dataArea()->widget();
        if (!w || !w->isVisible() || !w->window()->windowHandle()) return false;
        // Through the window system's queue, as the mouse's own events come: Qt moves the keyboard focus for
        // the press before the cell area hears of it.
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, (row - 1) * rh + rh / 2));
        return true;
    });
}

namespace {

// The widget's item for `item`: found along the captions from the top level down, so that items of the same
// caption in other branches are told apart. GUI thread.
QTreeWidgetItem* qtItemOf(QTreeWidget* t, XbpTreeViewItem& item) {
    std::vector<std::string> captions;
    for (XbpTreeItemRef it = item.self(); it && it->parentItem(); it = it->parentItem())
        captions.insert(captions.begin(), it->caption());
    QTreeWidgetItem* found = nullptr;
    for (const std::string& caption : captions) {
        const QString text = guiimpl::toQt(caption);
        const int n = found ? found->childCount() : t->topLevelItemCount();
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < n && !next; ++i) {
            QTreeWidgetItem* c = found ? found->child(i) : t->topLevelItem(i);
            if (c->text(0) == text) next = c;
        }
        if (!next) return nullptr;
        found = next;
    }
    return found;
}

// Runs `act` with the tree's widget and the rectangle of `item` in its viewport, once the item is scrolled
// into view; false when the tree or the item has no widget, or the item shows nowhere.
template <class Act>
bool onShownItem(XbpTreeView& tree, XbpTreeViewItem& item, Act act) {
    return guiCall([&] {
        auto* t = qobject_cast<QTreeWidget*>(tree.widget());
        if (!t) return false;
        QTreeWidgetItem* q = qtItemOf(t, item);
        if (!q) return false;
        t->scrollToItem(q);
        const QRect r = t->visualItemRect(q);
        if (!r.isValid()) return false;
        act(t, r);
        return true;
    });
}

}  // namespace

bool GuiDriver::expandItem(XbpTreeView& tree, XbpTreeViewItem& item) {
    return onShownItem(tree, item, [](QTreeWidget* t, const QRect& r) {
        // The expand button lies left of the item's text; a click there toggles the branch. Without
        // children Qt shows no button and the click changes nothing, as for a user.
        const int indent = t->indentation();
        clickWidget(t->viewport(), QPoint(r.left() - indent / 2, r.center().y()), false);
    });
}

bool GuiDriver::clickItem(XbpTreeView& tree, XbpTreeViewItem& item, bool dbl) {
    return onShownItem(tree, item, [dbl](QTreeWidget* t, const QRect& r) {
        t->setFocus(Qt::MouseFocusReason);
        clickWidget(t->viewport(), r.center(), dbl);
    });
}

void GuiDriver::answerNextFileDialog(const std::vector<std::string>& paths) {
    watcher()->queue({paths, nullptr, false});
}

bool GuiDriver::setClipboardText(const std::string& utf8) {
    return guiCall([&] {
        QClipboard* clip = QGuiApplication::clipboard();
        if (!clip) return false;
        const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        clip->setText(text);
        return clip->text() == text;
    });
}

void GuiDriver::answerNextFileDialogOnDisk(const std::vector<std::string>& paths) {
    watcher()->queue({paths, nullptr, true});
}

void GuiDriver::answerNextFileDialog(const std::vector<std::string>& paths,
                                     std::function<bool(QWidget& dialog)> ready) {
    watcher()->queue({paths, std::move(ready), false});
}

std::vector<GuiDriver::FileDialogRecord> GuiDriver::fileDialogs() {
    FileDialogWatcher* w = watcher();
    std::lock_guard lock(w->mu);
    return w->records;
}

bool GuiDriver::cancelOpenFileDialogs() {
    return guiCall([] {
        bool open = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<QFileDialog*>(w); dlg && dlg->isVisible()) {
                open = true;
                dlg->reject();
            }
        return open;
    });
}

bool GuiDriver::closeChildWindow(XbpWindow& child) {
    return guiCall([&] {
        QWidget* w = child.widget();
        if (!w) return false;
        return w->close() || true;
    });
}

int GuiDriver::pixelAt(const XbpWindow& w, Point p) {
    return guiCall([&] {
        QWidget* q = w.widget();
        if (!q) return -1;
        const QImage img = q->grab().toImage();
        const int y = img.height() - 1 - p.y;
        if (p.x < 0 || y < 0 || p.x >= img.width() || y >= img.height()) return -1;
        return int(img.pixel(p.x, y) & 0xFFFFFF);
    });
}

std::string GuiDriver::screenshotPath(const std::string& name) {
    const char* env = std::getenv("ZY_SCREENSHOTS");
    std::filesystem::path dir =
        env && *env ? std::filesystem::path(env) : std::filesystem::path("screenshots");
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

GuiDriver::ScreenshotSeen GuiDriver::lookAtScreenshot(const XbpWindow& w, const std::string& pngPath) {
    ScreenshotSeen seen;
    const QImage image(QString::fromStdString(pngPath));
    if (image.isNull()) return seen;
    seen.read = true;
    seen.width = image.width();
    seen.height = image.height();
    std::unordered_set<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 4096; ++y)
        for (int x = 0; x < image.width() && colours.size() < 4096; ++x) colours.insert(image.pixel(x, y));
    seen.colours = int(colours.size());
    const QRect picture(0, 0, image.width(), image.height());
    runInGui([&] {
        QWidget* top = w.widget();
        if (!top) return;
        for (QWidget* c : top->findChildren<QWidget*>()) {
            if (!guiimpl::xbpOf(c) || !c->isVisible()) continue;
            ++seen.controls;
            if (picture.contains(QRect(c->mapTo(top, QPoint(0, 0)), c->size()))) ++seen.controlsInside;
        }
    });
    return seen;
}

}  // namespace xpp::test
