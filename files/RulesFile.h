#pragma once
// The auto-tiling rules file: NAME.rules.json beside the chip sheet NAME.bmp (or .png), UTF-8
// JSON of the format "ruzev4-rules", version 1:
//
//   { "format": "ruzev4-rules", "version": 1,
//     "rules": [ { "name": "grass top", "layer": "background",
//                  "pattern": ["* 15 *", "*  0 *", "*  * *"], "chips": [5, 7], "weights": [3, 1] } ],
//     "chipHits": { "5": 0 } }
//
// "layer" is "background" or "foreground"; "pattern" a square of odd side 1 to 7, one string a
// row, tokens split by blanks: "*" any value, "N" (0 to 15) the hit value N, "!N" any value but N;
// "weights" and "chipHits" may be left out. A file is read whole or refused whole.
#include "stage/TileRules.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// Longer files are refused by their length before they are read.
constexpr int64_t RulesFileMaxLength = int64_t(4) << 20;

// The rules file that belongs to a chip sheet: its name with the extension replaced.
QString RulesFileOf(const QString& sheetFile);

// The rules, or the message that says why the file was refused: it names the file and the place
// (line and column of the JSON, or the rule's number, from 1). Chips must lie below
// sheetChipCount.
struct TRulesRead {
    std::optional<TTileRules> rules;
    QString error;
};
TRulesRead ParseRulesFile(const QByteArray& bytes, const QString& fileName, uint16_t sheetChipCount);
// Reads the file with the bounded reads of the other readers, then parses it; a file that cannot
// be opened or read is refused with the reader's message.
TRulesRead ReadRulesFile(const QString& fileName, uint16_t sheetChipCount);

// The file's bytes for rules: parsing them gives the same rules back.
QByteArray RulesFileBytes(const TTileRules& rules);
