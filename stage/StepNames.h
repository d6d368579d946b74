#pragma once
#include <QString>

// The names of the steps of the history, as the 編集 menu shows them ("元に戻す: サイズ変更").
namespace StepName {
inline const QString Pen = QStringLiteral("ペン");
inline const QString Swap = QStringLiteral("前景と背景の入れ替え");
inline const QString Fill = QStringLiteral("塗りつぶし");
inline const QString FillRectangle = QStringLiteral("矩形塗りつぶし");
inline const QString Cut = QStringLiteral("切り取り");
inline const QString Paste = QStringLiteral("貼り付け");
inline const QString PasteInPlace = QStringLiteral("位置を保って貼り付け");
inline const QString Move = QStringLiteral("移動");
inline const QString DeleteSelection = QStringLiteral("選択範囲を消去");
inline const QString Resize = QStringLiteral("サイズ変更");
inline const QString AddRow = QStringLiteral("上に一行追加");
inline const QString AddColumn = QStringLiteral("左に一列追加");
inline const QString RemoveRow = QStringLiteral("上の一行を削除");
inline const QString RemoveColumn = QStringLiteral("左の一列を削除");
inline const QString Load = QStringLiteral("データ入力");
inline const QString Reload = QStringLiteral("読み込み直し");
inline const QString Import = QStringLiteral("旧データ入力");
inline const QString Save = QStringLiteral("データ出力");
inline const QString Restore = QStringLiteral("以前の作業を復元");
} // namespace StepName
