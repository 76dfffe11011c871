#include "platform/gui/xbp_file_dialog.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <QStringList>

#include "platform/gui/gui_thread.h"
#include "platform/gui/qt_text.h"

namespace xpp {

namespace {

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

Start splitDefault(const std::string& defaultName, const std::string& startFolder) {
    Start s;
    QString d = guiimpl::toQt(defaultName);
    d.replace('\\', '/');
    const int slash = d.lastIndexOf('/');
    s.folder = slash >= 0 ? d.left(slash + 1) : guiimpl::toQt(startFolder);
    const QString rest = slash >= 0 ? d.mid(slash + 1) : d;
    if (rest.contains('*') || rest.contains('?'))
        s.mask = rest;
    else
        s.name = rest;
    return s;
}

Value run(const XbpFileDialog& fd, const std::string& defaultName, bool save, bool multiple) {
    const Start start = splitDefault(defaultName, fd.startFolder);
    QStringList chosen;
    bool accepted = false;
    runInGui([&] {
        QFileDialog dlg(nullptr, guiimpl::toQt(fd.title), start.folder);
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
        dlg.setWindowModality(Qt::ApplicationModal);
        accepted = dlg.exec() == QDialog::Accepted;
        if (accepted) chosen = dlg.selectedFiles();
    });
    if (!accepted || chosen.isEmpty()) return {};
    if (!multiple) return Value(guiimpl::fromQt(chosen.front()));
    Array paths;
    for (const QString& c : chosen) paths.push_back(Value(guiimpl::fromQt(c)));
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
