#include "editor/window/Dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QIdentityProxyModel>
#include <QImageReader>
#include <QLineEdit>
#include <QListView>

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
    QStringList filter{
        QCoreApplication::translate("TFileDialog", "すべての画像 (%1)").arg(patterns.join(u' ')), patterns.join(u';')};
    for (const QString& pattern : patterns)
        filter << QStringLiteral("%1 (%2)").arg(pattern.mid(2).toUpper(), pattern) << pattern;
    return filter.join(u'|');
}

// What the last dialog closed was left showing (the view, its columns, the side bar), which the
// next one opens with, of whichever kind, as Qt's dialogs do through its settings.
QByteArray& LastLook()
{
    static QByteArray look;
    return look;
}

// Qt's file model answers each question for its first column's header picture with a new blank
// picture, and the pixmap cache keeps each one painted as an entry of its own: one blank picture,
// made once, is one entry however often the header is painted.
class TSteadyHeaderModel final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        QVariant data = QIdentityProxyModel::headerData(section, orientation, role);
        if (role != Qt::DecorationRole || data.typeId() != QMetaType::QImage)
            return data;
        if (blank_.isNull())
            blank_ = QIcon(QPixmap::fromImage(data.value<QImage>()));
        return blank_;
    }

private:
    mutable QIcon blank_;
};

// A kept dialog is left as a new one opens: no file chosen, no name typed. The name's completion
// list is a window of its own, which hiding the dialog leaves open, and an open list takes the
// next click anywhere just to close; with the name gone, the folder's files arriving late do not
// bring it back.
void ClearChoice(QFileDialog& dialog)
{
    if (auto* files = dialog.findChild<QListView*>(QStringLiteral("listView")))
        files->clearSelection(); // the detail view shares the list's selection
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name->clear();
        if (QCompleter* completer = name->completer())
            completer->popup()->hide();
    }
}

} // namespace

TKeptQtDialog::~TKeptQtDialog() { delete dialog_; }

QFileDialog& TKeptQtDialog::For(QWidget* parent)
{
    if (!dialog_) {
        dialog_ = new QFileDialog(parent);
        dialog_->setOption(QFileDialog::DontUseNativeDialog); // a proxy model is for Qt's own dialog
        dialog_->setProxyModel(new TSteadyHeaderModel(dialog_));
    } else if (dialog_->parentWidget() != parent)
        dialog_->setParent(parent, dialog_->windowFlags());
    return *dialog_;
}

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
    QFileDialog& dialog = shown_.For(QApplication::activeWindow());
    if (!LastLook().isEmpty())
        dialog.restoreState(LastLook());
    SetUp(dialog);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (chosen)
        FileName = WithDefaultExt(dialog.selectedFiles().constFirst());
    LastLook() = dialog.saveState();
    ClearChoice(dialog);
    return chosen;
}
