#pragma once
// The commands of ruzev4-tool. Each reads its files through the editor's own loaders and writes
// through the all-or-nothing savers, so that a failure leaves no file behind; a failure is
// thrown as EPlatformError with the text for standard error, EToolUsageError when the
// arguments themselves ask for the impossible.
#include "platform/Errors.h"

#include <QString>
#include <QTextStream>

class EToolUsageError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// Identifier, size, counts of the cells in use and the highest chip; with a sheet, how many
// chips the next save with that sheet would drop.
void RunInfo(const QString& stageFile, const QString& sheetFile, QTextStream& out);

// The layout picture, as "見取り図出力" writes it for this stage loaded with this sheet.
void RunRender(const QString& stageFile, const QString& sheetFile, const QString& outFile);

// A version-3 file to the current format, as "旧データ入力" then "データ出力" write it.
void RunConvertV3(const QString& oldFile, const QString& newFile, const QString& sheetFile);

// The stage as a Tiled map; warnings (cells without a whole tile) go to warn. Refuses an output
// that is one of the inputs; the map and the hit chips' copy are written both or neither.
void RunExportTmx(const QString& stageFile, const QString& sheetFile, const QString& tmxFile,
    const QString& hitChipsFile, QTextStream& warn);

// The auto-tiling rules applied to the whole stage loaded with the sheet, written as "データ出力"
// writes it. A rules file the editor would refuse is refused with its message.
void RunApplyRules(
    const QString& stageFile, const QString& sheetFile, const QString& rulesFile, const QString& outFile);
