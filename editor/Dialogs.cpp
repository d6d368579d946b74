#include "editor/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>

namespace {

// "description|pattern|description|pattern" as Qt name filters, "description (patterns)". The
// dialog is told to hide that bracketed tail, so it shows each description once, exactly as
// written, and filters by the patterns.
QStringList QtFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(u';', u' '));
    return filters;
}

// Every picture type the reader knows, first all together, then one by one.
QString PictureFilter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.%1").arg(QString::fromLatin1(format));
    QStringList filter{QStringLiteral("すべての画像 (%1)").arg(patterns.join(u' ')), patterns.join(u';')};
    for (const QString& pattern : patterns)
        filter << QStringLiteral("%1 (%2)").arg(pattern.mid(2).toUpper(), pattern) << pattern;
    return filter.join(u'|');
}

} // namespace

QString TFileDialog::WithDefaultExt(const QString& name) const
{
    if (DefaultExt.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + u'.' + DefaultExt;
}

QString TFileDialog::ShownFilter() const { return Kind == OpenPicture && Filter.isEmpty() ? PictureFilter() : Filter; }

void TFileDialog::SetUp(QFileDialog& dialog) const
{
    const bool saving = Kind == Save || Kind == SavePicture;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::HideNameFilterDetails); // before the filters: it decides what they show
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(QtFilters(ShownFilter()));
    dialog.setDefaultSuffix(DefaultExt);
    dialog.setDirectory(InitialDir);
}

bool TFileDialog::Execute()
{
    if (ScriptedAnswer) {
        const std::optional<QString> answer = ScriptedAnswer(*this);
        if (!answer)
            return false;
        FileName = WithDefaultExt(*answer);
        return true;
    }
    QFileDialog dialog(QApplication::activeWindow());
    SetUp(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = WithDefaultExt(dialog.selectedFiles().constFirst());
    return true;
}
