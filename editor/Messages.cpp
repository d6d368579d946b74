/*
 * Shows messages in a modal box, or hands them to MessageHook when one is set, and turns errors
 * thrown by a handler into such messages.
 */
#include "editor/Messages.h"

#include "platform/Errors.h"

#include <QApplication>
#include <QMessageBox>
#include <new>

namespace {

void ShowBox(const QString& text, QMessageBox::Icon icon)
{
    if (MessageHook) {
        MessageHook(text);
        return;
    }
    QMessageBox box(icon, QStringLiteral("ruzev4"), text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

} // namespace

void ShowMessage(const QString& text) { ShowBox(text, QMessageBox::NoIcon); }

void RunHandler(const std::function<void()>& handler)
{
    if (!handler)
        return;
    try {
        handler();
    } catch (const EPlatformError& e) {
        ShowBox(e.Message(), QMessageBox::Critical);
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, so that running out of memory gets the
        // window's own sentence.
        ShowBox(WindowMessage::OutOfMemory, QMessageBox::Critical);
    } catch (const std::exception& e) {
        ShowBox(QString::fromLocal8Bit(e.what()), QMessageBox::Critical);
    }
}
