#include "editor/session/SystemClipboard.h"

#include "files/ClipFormat.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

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
