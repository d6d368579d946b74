#include "editor/session/SystemClipboard.h"

#include "files/ClipFormat.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QVersionNumber>

namespace {

// What this editor last put on the clipboard, until the clipboard lets it go.
QPointer<QMimeData> given;

} // namespace

void PutOnSystemClipboard(const TClipBlock& block)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const std::optional<QByteArray> bytes = ClipBlockBytes(block);
    if (!bytes) {
        clipboard->clear();
        return;
    }
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(ClipMimeType), *bytes);
    const QString text = ClipBlockText(block);
    if (!text.isEmpty())
        data->setText(text);
    clipboard->setMimeData(data); // the clipboard owns it
    given = data;
}

TSystemClip TakeFromSystemClipboard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QString type = QString::fromLatin1(ClipMimeType);
    if (!data || !data->hasFormat(type))
        return {};
    std::optional<TClipBlock> block = ReadClipBlock(data->data(type));
    const bool refused = !block;
    return {std::move(block), refused};
}

void LetGoOfSystemClipboard()
{
    if (!QGuiApplication::platformName().startsWith(QStringLiteral("wayland")) || given.isNull())
        return;
    // Qt 6.4's plugin hands the data to the selection's source and never deletes it: once the
    // source is gone (taken back here, or cancelled when another program copied) nothing holds
    // it. A later plugin deletes it as it lets go, or at its own end.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->ownsClipboard())
        clipboard->clear();
    else if (QVersionNumber::fromString(QString::fromLatin1(qVersion())) >= QVersionNumber(6, 5))
        return;
    delete given.data();
}
