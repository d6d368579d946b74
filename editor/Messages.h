#pragma once
// Message boxes and the handling of errors that escape an event handler.
#include <QString>
#include <functional>

// The window's own messages, each one sentence. (The files' messages come with their formats in
// files/, the errors of reading and writing files with EPlatformError.)
namespace WindowMessage {
inline const QString SheetWidth = QStringLiteral("マップチップ画像の横サイズは256固定です");
inline const QString SheetHeight = QStringLiteral("マップチップ画像の縦サイズは2048以下に制限されています");
inline const QString StageTooLarge = QStringLiteral("ステージの大きさが扱える範囲を超えています。");
inline const QString StageTooLargeForDataFile = QStringLiteral("ステージが大きすぎてデータファイルに書けません。");
inline const QString OutOfMemory = QStringLiteral("メモリが足りません。操作は行われませんでした。");
} // namespace WindowMessage

// A modal box with one line of text and an OK button.
void ShowMessage(const QString& text);

// Runs an event handler. An error escaping it is shown in a message box and the program goes on.
void RunHandler(const std::function<void()>& handler);

// When set, messages go here instead of a modal box (tests read them).
inline std::function<void(const QString&)> MessageHook;

// The question asked before closing over unsaved work.
inline const QString AskSaveChanges = QStringLiteral("ステージは変更されています。保存しますか？");

enum class TAnswer { Yes, No, Cancel };

// A modal box with a question and the buttons Yes, No and Cancel; closing the box is Cancel.
TAnswer AskYesNoCancel(const QString& text);

// When set, questions go here instead of a modal box (tests answer them).
inline std::function<TAnswer(const QString&)> QuestionHook;
