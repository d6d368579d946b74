#pragma once
#include <QCoreApplication>
#include <QString>

// The names of the steps of the history, as the 編集 menu shows them ("元に戻す: サイズ変更"), and
// of the long commands, as their progress box does. The history keeps the Japanese source text,
// so that a step recorded in one language is shown in the language of the moment.
namespace StepName {
inline const QString Pen = QStringLiteral(QT_TRANSLATE_NOOP("StepName", "ペン"));
inline const QString Swap = QStringLiteral(QT_TRANSLATE_NOOP("StepName", "前景と背景の入れ替え"));
inline const QString Fill = QStringLiteral(QT_TRANSLATE_NOOP("StepName", "塗りつぶし"));
inline const QString FillRectangle = QStringLiteral(QT_TRANSLATE_NOOP("StepName", "矩形塗りつぶし"));
inline const QString Line = QStringLiteral(QT_TRANSLATE_NOOP("StepName", "直線"));
inline const QString Ellipse = QStringLiteral(QT_TRANSLATE_NOOP("StepName", "楕円"));
inline const QString Cut = QStringLiteral(QT_TRANSLATE_NOOP("StepName", "切り取り"));
inline const QString Paste = QStringLiteral(QT_TRANSLATE_NOOP("StepName", "貼り付け"));
inline const QString PasteInPlace = QStringLiteral(QT_TRANSLATE_NOOP("StepName", "位置を保って貼り付け"));
inline const QString Move = QStringLiteral(QT_TRANSLATE_NOOP("StepName", "移動"));
inline const QString DeleteSelection = QStringLiteral(QT_TRANSLATE_NOOP("StepName", "選択範囲を消去"));
inline const QString Resize = QStringLiteral(QT_TRANSLATE_NOOP("StepName", "サイズ変更"));
inline const QString AddRow = QStringLiteral(QT_TRANSLATE_NOOP("StepName", "上に一行追加"));
inline const QString AddColumn = QStringLiteral(QT_TRANSLATE_NOOP("StepName", "左に一列追加"));
inline const QString RemoveRow = QStringLiteral(QT_TRANSLATE_NOOP("StepName", "上の一行を削除"));
inline const QString RemoveColumn = QStringLiteral(QT_TRANSLATE_NOOP("StepName", "左の一列を削除"));
inline const QString Load = QStringLiteral(QT_TRANSLATE_NOOP("StepName", "データ入力"));
inline const QString Reload = QStringLiteral(QT_TRANSLATE_NOOP("StepName", "読み込み直し"));
inline const QString Import = QStringLiteral(QT_TRANSLATE_NOOP("StepName", "旧データ入力"));
inline const QString Save = QStringLiteral(QT_TRANSLATE_NOOP("StepName", "データ出力"));
inline const QString Restore = QStringLiteral(QT_TRANSLATE_NOOP("StepName", "以前の作業を復元"));
inline const QString ApplyRules = QStringLiteral(QT_TRANSLATE_NOOP("StepName", "ルールを全体に適用"));

// The name as the user sees it, in the language installed now.
inline QString Shown(const QString& name) { return QCoreApplication::translate("StepName", name.toUtf8().constData()); }
} // namespace StepName
