#pragma once
// Message boxes and the handling of errors that escape an event handler.
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The window's own messages, each one sentence. (The files' messages come with their formats in
// files/, the errors of reading and writing files with EPlatformError.)
namespace WindowMessage {
inline QString SheetWidth()
{
    return QCoreApplication::translate("WindowMessage", "マップチップ画像の横サイズは256固定です");
}
inline QString SheetHeight()
{
    return QCoreApplication::translate("WindowMessage", "マップチップ画像の縦サイズは2048以下に制限されています");
}
inline QString StageTooLarge()
{
    return QCoreApplication::translate("WindowMessage", "ステージの大きさが扱える範囲を超えています。");
}
inline QString StageTooLargeForDataFile()
{
    return QCoreApplication::translate("WindowMessage", "ステージが大きすぎてデータファイルに書けません。");
}
inline QString OutOfMemory()
{
    return QCoreApplication::translate("WindowMessage", "メモリが足りません。操作は行われませんでした。");
}
// The stage file being edited was changed or removed by another program, or is about to be
// written over after such a change; a file dropped on the window that it does not take; a recent
// file that is no longer there.
inline QString FileChangedOnDisk(const QString& name)
{
    return QCoreApplication::translate(
        "WindowMessage", "ファイル %1 は他のプログラムによって変更されました。読み込み直しますか？")
        .arg(name);
}
inline QString OverwriteChangedFile(const QString& name)
{
    return QCoreApplication::translate(
        "WindowMessage", "ファイル %1 は他のプログラムによって変更されています。上書きしますか？")
        .arg(name);
}
inline QString FileRemovedOnDisk(const QString& name)
{
    return QCoreApplication::translate("WindowMessage", "ファイル %1 は他のプログラムによって削除されました。")
        .arg(name);
}
inline QString DropRefused(const QString& name)
{
    return QCoreApplication::translate("WindowMessage",
        "%1 は読み込めません。ステージファイル (.dat) はウィンドウに、マップチップ画像 (.bmp, "
        ".png) はマップチップの一覧にドロップしてください。")
        .arg(name);
}
inline QString DropOneFile()
{
    return QCoreApplication::translate("WindowMessage", "ドロップできるファイルは一度に一つです。");
}
inline QString OfferRecovery()
{
    return QCoreApplication::translate("WindowMessage", "前回、保存されずに終了した作業があります。復元しますか？");
}
inline QString NothingToRestore()
{
    return QCoreApplication::translate("WindowMessage", "復元できる作業はありません。");
}
inline QString RecoveryNeedsMemory()
{
    return QCoreApplication::translate("WindowMessage",
        "メモリが足りないため、前回の作業を復元できません。後で ファイル > 以前の作業を復元… から復元できます。");
}
// The work could not be kept for recovery; reason is the system's.
inline QString AutosaveFailed(const QString& reason)
{
    return QCoreApplication::translate("WindowMessage", "作業の自動保存ができません（%1）。").arg(reason);
}
inline QString RecentFileMissing(const QString& name)
{
    return QCoreApplication::translate(
        "WindowMessage", "ファイル %1 が見つかりません。最近使ったファイルの一覧から外しました。")
        .arg(name);
}
// The system clipboard holds a block of cells that is damaged or larger than a paste may be.
inline QString ClipboardRefused()
{
    return QCoreApplication::translate(
        "WindowMessage", "クリップボードのデータが壊れているか大きすぎるため、貼り付けできません。");
}
} // namespace WindowMessage

// The layout picture's command, as its progress box names it (StepName::Shown).
inline const QString ExportCommand = QStringLiteral(QT_TRANSLATE_NOOP("StepName", "見取り図出力"));

// A modal box with one line of text and an OK button.
void ShowMessage(const QString& text);

// Runs an event handler. An error escaping it is shown in a message box and the program goes on.
void RunHandler(const std::function<void()>& handler);

// When set, messages go here instead of a modal box (tests read them).
inline std::function<void(const QString&)> MessageHook;

// The question asked before closing over unsaved work.
inline QString AskSaveChanges()
{
    return QCoreApplication::translate("WindowMessage", "ステージは変更されています。保存しますか？");
}

enum class TAnswer { Yes, No, Cancel };

// A modal box with a question and the buttons Yes, No and Cancel; closing the box is Cancel.
TAnswer AskYesNoCancel(const QString& text);

// A modal box with a question and the buttons Yes (the default) and No; Escape and closing the
// box are No.
TAnswer AskYesNo(const QString& text);

// A modal list to choose one item from; nothing when the user cancels.
std::optional<int> AskChoice(const QString& title, const QString& label, const QStringList& items);
// When set, choices go here instead of a modal list (tests answer them).
inline std::function<std::optional<int>(const QStringList&)> ChoiceHook;

// When set, questions go here instead of a modal box (tests answer them).
inline std::function<TAnswer(const QString&)> QuestionHook;
