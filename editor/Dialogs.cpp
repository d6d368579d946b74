#include "editor/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>

namespace {

// "description|pattern|description|pattern" in the form the Qt dialog takes.
QStringList QtFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(u';', u' '));
    return filters;
}

// Every picture type the reader knows, first all together, then one by one.
QStringList PictureFilters()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.%1").arg(QString::fromLatin1(format));
    QStringList filters{QStringLiteral("すべての画像 (%1)").arg(patterns.join(u' '))};
    for (const QString& pattern : patterns)
        filters << QStringLiteral("%1 (%2)").arg(pattern.mid(2).toUpper(), pattern);
    return filters;
}

} // namespace

QString TFileDialog::WithDefaultExt(const QString& name) const
{
    if (DefaultExt.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + u'.' + DefaultExt;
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
    const bool saving = Kind == Save || Kind == SavePicture;
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(Kind == OpenPicture && Filter.isEmpty() ? PictureFilters() : QtFilters(Filter));
    dialog.setDefaultSuffix(DefaultExt);
    dialog.setDirectory(InitialDir);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = WithDefaultExt(dialog.selectedFiles().constFirst());
    return true;
}
