/*
 * Puts up the modal message and question boxes, and runs handlers so that a standard or platform
 * exception ends in an error box. A hook, when set, is called before a box is built and takes its
 * place; error boxes go through the same check.
 */
#include "editor/window/Messages.h"

#include "platform/Errors.h"

#include <QApplication>
#include <QInputDialog>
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

TAnswer AskYesNoCancel(const QString& text)
{
    if (QuestionHook)
        return QuestionHook(text);
    QMessageBox box(QMessageBox::Question, QStringLiteral("ruzev4"), text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Yes);
    // Escape or closing the box counts as Cancel, not as No.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes: return TAnswer::Yes;
    case QMessageBox::No: return TAnswer::No;
    default: return TAnswer::Cancel;
    }
}

TAnswer AskYesNo(const QString& text)
{
    if (QuestionHook)
        return QuestionHook(text);
    QMessageBox box(QMessageBox::Question, QStringLiteral("ruzev4"), text, QMessageBox::Yes | QMessageBox::No,
        QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Yes);
    // Without a Cancel button, dismissing the box gives No, though Enter gives Yes.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? TAnswer::Yes : TAnswer::No;
}

std::optional<int> AskChoice(const QString& title, const QString& label, const QStringList& items)
{
    if (ChoiceHook)
        return ChoiceHook(items);
    bool chosen = false;
    const QString item = QInputDialog::getItem(QApplication::activeWindow(), title, label, items, 0, false, &chosen);
    if (!chosen)
        return std::nullopt;
    // The dialog returns text, so the index is that of the first equal item: of A, B, A the last
    // gives 0.
    return int(items.indexOf(item));
}

void RunHandler(const std::function<void()>& handler)
{
    if (!handler)
        return;
    // std::bad_alloc derives from std::exception, so its clause must come first to show its own
    // text.
    try {
        handler();
    } catch (const EPlatformError& e) {
        ShowBox(e.Message(), QMessageBox::Critical);
    } catch (const std::bad_alloc&) {
        ShowBox(WindowMessage::OutOfMemory(), QMessageBox::Critical);
    } catch (const std::exception& e) {
        ShowBox(QString::fromLocal8Bit(e.what()), QMessageBox::Critical);
    }
}
