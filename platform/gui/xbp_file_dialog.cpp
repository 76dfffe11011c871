#include "platform/gui/xbp_file_dialog.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStringList>
#include <QTreeView>
#include <QWindow>

#include "platform/gui/app_focus.h"
#include "platform/gui/gui_thread.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/thread_modal_window.h"
#include "platform/gui/thread_windows.h"
#include "platform/sys/thread_id.h"

namespace xpp {

namespace {

// Room for the list's four columns with a name of some length.
constexpr int kMinWidth = 640;
constexpr int kMinHeight = 400;

// "DBF" -> "*.DBF *.dbf"; patterns with wildcards get their upper- and lower-case forms too.
QString patternOf(const std::string& raw) {
    QStringList out;
    for (QString p :
         guiimpl::toQt(raw).split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts)) {
        if (!p.contains('*') && !p.contains('?')) p = p.startsWith('.') ? "*" + p : "*." + p;
        if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        for (const QString& v : {p, p.toUpper(), p.toLower()})
            if (!out.contains(v)) out << v;
    }
    return out.join(' ');
}

struct Start {
    QString folder, name, mask;
};

// A name given to or answered by the dialog: as the file system spells it, or in the program's text.
QString nameToQt(const std::string& name, bool disk) {
    return disk ? QString::fromUtf8(name) : guiimpl::toQt(name);
}
std::string nameFromQt(const QString& name, bool disk) {
    return disk ? name.toUtf8().toStdString() : guiimpl::fromQt(name);
}

Start splitDefault(const std::string& defaultName, const std::string& startFolder, bool disk) {
    Start s;
    QString d = nameToQt(defaultName, disk);
    d.replace('\\', '/');
    const int slash = d.lastIndexOf('/');
    s.folder = slash >= 0 ? d.left(slash + 1) : nameToQt(startFolder, disk);
    const QString rest = slash >= 0 ? d.mid(slash + 1) : d;
    if (rest.contains('*') || rest.contains('?'))
        s.mask = rest;
    else
        s.name = rest;
    return s;
}

// The chooser, with its list's columns fitted to what they show: the name takes the room the size, type and
// date leave, and they theirs, at whatever size the dialog has.
class FileDialog : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;

  protected:
    void showEvent(QShowEvent* e) override {
        if (auto* list = findChild<QTreeView*>(QStringLiteral("treeView"))) {
            QHeaderView* h = list->header();
            h->setStretchLastSection(false);
            h->setSectionResizeMode(QHeaderView::ResizeToContents);
            h->setSectionResizeMode(0, QHeaderView::Stretch);
        }
        QFileDialog::showEvent(e);
    }
};

Value run(const XbpFileDialog& fd, const std::string& defaultName, bool save, bool multiple) {
    const Start start = splitDefault(defaultName, fd.startFolder, fd.diskNames);
    const int thread = threadId();
    const XbpWindowRef owner = setAppWindow();
    QStringList chosen;
    bool accepted = false;
    runInGui([&] {
        // Above the window the user works in, like a message box of the thread: without an application window
        // the window the user asked from (one of another thread only holds it above).
        QWidget* ownerTop = owner && owner->widget() ? owner->widget()->window() : nullptr;
        bool ofThread = true;
        QWidget* asker = ownerTop ? ownerTop : guiimpl::askingWindow(thread, &ofThread);
        QWidget* above = asker ? guiimpl::stackingParent(thread, asker) : nullptr;
        FileDialog dlg(ofThread ? above : nullptr, guiimpl::toQt(fd.title), start.folder);
        if (above && !ofThread) {
            dlg.winId();
            above->winId();
            if (dlg.windowHandle() && above->windowHandle())
                dlg.windowHandle()->setTransientParent(above->windowHandle());
        }
        dlg.resize(dlg.sizeHint().expandedTo(QSize(kMinWidth, kMinHeight)));
        dlg.setOption(QFileDialog::DontUseNativeDialog, true);
        dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
        dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dlg.setFileMode(save ? QFileDialog::AnyFile
                             : (multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
        QStringList filters;
        if (!start.mask.isEmpty()) filters << patternOf(guiimpl::fromQt(start.mask));
        for (const auto& [desc, pattern] : fd.fileFilters)
            filters << guiimpl::toQt(desc) + " (" + patternOf(pattern) + ")";
        if (!filters.isEmpty()) dlg.setNameFilters(filters);
        if (!fd.defExtension.empty()) dlg.setDefaultSuffix(guiimpl::toQt(fd.defExtension));
        if (!start.name.isEmpty()) dlg.selectFile(start.name);
        // Modal to the calling thread only, as a message box is (Qt's modality would hold the windows of
        // other threads too, and drop the keys typed ahead into the windows it blocks): the keys typed ahead
        // as it opens are its own, and those typed after its answer are the window's it lies above.
        dlg.setWindowModality(Qt::NonModal);
        guiimpl::ThreadModalWindow modal(&dlg, thread, above);
        QEventLoop waiting;
        QObject::connect(&dlg, &QDialog::finished, &waiting, [&](int result) {
            if (!modal.end()) return;
            accepted = result == QDialog::Accepted;
            if (accepted) chosen = dlg.selectedFiles();
            waiting.quit();
        });
        dlg.show();
        waiting.exec();
    });
    if (!accepted || chosen.isEmpty()) return {};
    if (!multiple) return Value(nameFromQt(chosen.front(), fd.diskNames));
    Array paths;
    for (const QString& c : chosen) paths.push_back(Value(nameFromQt(c, fd.diskNames)));
    return Value::array(std::move(paths));
}

}  // namespace

Value XbpFileDialog::open(const std::string& defaultName, bool, bool multiple) {
    return run(*this, defaultName, false, multiple);
}

Value XbpFileDialog::saveAs(const std::string& defaultName, bool) {
    return run(*this, defaultName, true, false);
}

}  // namespace xpp
