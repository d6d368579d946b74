/*
 * Turns the JSON text of a rules file into tile rules and chip hit values, and writes them back as
 * JSON. ReadRulesFile fetches the bytes and hands them to ParseRulesFile, which checks the length,
 * the JSON, the format name and the version before it reads the entries. The readers of single
 * entries throw TRefused with a bare reason; ParseRulesFile catches it and adds the file name and
 * the place. The first fault refuses the whole file, so a caller gets either complete rules or a
 * message. RulesFileBytes goes the other way and checks nothing.
 */
#include "files/RulesFile.h"

#include "platform/Errors.h"
#include "platform/FileRead.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <cmath>

namespace {

constexpr auto FormatName = "ruzev4-rules";
constexpr int FormatVersion = 1;

// The place of a byte of the file: its line and column (in characters), both from 1.
std::pair<int64_t, int64_t> LineAndColumn(const QByteArray& bytes, int64_t offset)
{
    offset = std::clamp<int64_t>(offset, 0, bytes.size());
    int64_t line = 1, column = 1;
    for (int64_t i = 0; i < offset; ++i) {
        const char byte = bytes[qsizetype(i)];
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((uchar(byte) & 0xC0) != 0x80) { // not a continuation byte of UTF-8
            // A character of three bytes moves the column by one: its first byte counts, the two
            // that follow do not.
            ++column;
        }
    }
    return {line, column};
}

// A whole number of JSON in [least, most].
std::optional<int64_t> WholeNumber(const QJsonValue& value, int64_t least, int64_t most)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range is tested before the cast below, so the cast gets only numbers that fit. 2.0
    // passes as 2, while 2.5 is refused.
    if (number != std::floor(number) || number < double(least) || number > double(most))
        return std::nullopt;
    return int64_t(number);
}

// A JSON value as the file shows it, for a message.
QString Shown(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    // A QJsonDocument holds only an array or an object, so the value is wrapped in an array and
    // the two brackets are cut off again: 2.5 becomes [2.5], then 2.5.
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1));
}

// Carries a reason from the readers below up to ParseRulesFile, which knows the file and the
// entry. Code that calls these readers from elsewhere has to catch it too.
struct TRefused {
    QString reason;
};

// Reads one word of a pattern, or gives nothing for a word outside the notation. "!7" gives IsNot
// with 7 and "07" gives Is with 7; "16", "!" and "!!3" are refused, since only one exclamation
// mark is cut off before the digits are matched.
std::optional<TPatternToken> TokenOf(const QString& text)
{
    if (text == QLatin1String("*"))
        return TPatternToken{};
    const bool isNot = text.startsWith('!');
    const QString digits = isNot ? text.mid(1) : text;
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,2}$"));
    if (!number.match(digits).hasMatch())
        return std::nullopt;
    const int value = digits.toInt();
    if (value > 15)
        return std::nullopt;
    return TPatternToken{isNot ? TPatternToken::TKind::IsNot : TPatternToken::TKind::Is, uint8_t(value)};
}

// Fills rule.pattern row by row, so the token of column x in row y lands at y * side + x, the
// index RulesFileBytes uses. The rule must come with an empty pattern, because tokens are
// appended.
void ReadPattern(const QJsonValue& value, TTileRule& rule)
{
    const QString sizeFault =
        QCoreApplication::translate("RulesFile", "pattern は 1、3、5 か 7 行で、どの行もその行数の字句の正方形です");
    if (!value.isArray())
        throw TRefused{QCoreApplication::translate("RulesFile", "pattern は文字列の配列です")};
    const QJsonArray rows = value.toArray();
    const qsizetype side = rows.size();
    // An odd side gives the square a single middle cell.
    if (side < 1 || side > MaxPatternSide || side % 2 == 0)
        throw TRefused{sizeFault};
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (qsizetype y = 0; y < side; ++y) {
        if (!rows[y].isString())
            throw TRefused{QCoreApplication::translate("RulesFile", "pattern は文字列の配列です")};
        // Skipping empty parts lets a row be indented or padded to line up its columns.
        const QStringList tokens = rows[y].toString().split(blanks, Qt::SkipEmptyParts);
        for (const QString& text : tokens) {
            const std::optional<TPatternToken> token = TokenOf(text);
            if (!token)
                throw TRefused{QCoreApplication::translate(
                    "RulesFile", "pattern の %1 行目の字句「%2」は使えません（*、0 から 15、!0 から !15）")
                                   .arg(y + 1)
                                   .arg(text)};
            rule.pattern.push_back(*token);
        }
        // Tested after the words themselves, so a row with both a bad word and a wrong count is
        // reported for the word.
        if (tokens.size() != side)
            throw TRefused{sizeFault};
    }
    // Set once every row has proved to hold side tokens: the pattern then has side x side of them,
    // 9 for a side of 3.
    rule.side = int(side);
}

// Builds one rule, stopping at the first fault in the order name, layer, pattern, chips, weights.
// Keys other than these are ignored.
TTileRule ReadRule(const QJsonValue& value, uint16_t sheetChipCount)
{
    if (!value.isObject())
        throw TRefused{QCoreApplication::translate("RulesFile", "オブジェクトではありません")};
    const QJsonObject object = value.toObject();
    TTileRule rule;
    // A missing key gives an undefined value and leaves the name as it is; a null is not undefined
    // and is refused as no string.
    if (const QJsonValue name = object.value(QLatin1String("name")); !name.isUndefined()) {
        if (!name.isString())
            throw TRefused{QCoreApplication::translate("RulesFile", "name は文字列です")};
        rule.name = name.toString();
    }
    // A missing layer, or one that is not a string, matches neither name and ends in the same
    // refusal.
    const QString layer = object.value(QLatin1String("layer")).toString();
    if (layer == QLatin1String("background"))
        rule.layer = TLayerId::Back;
    else if (layer == QLatin1String("foreground"))
        rule.layer = TLayerId::Fore;
    else
        throw TRefused{QCoreApplication::translate("RulesFile", "layer は background か foreground です")};
    ReadPattern(object.value(QLatin1String("pattern")), rule);

    const QJsonValue chips = object.value(QLatin1String("chips"));
    if (!chips.isArray() || chips.toArray().isEmpty() || size_t(chips.toArray().size()) > MaxRuleChips)
        throw TRefused{
            QCoreApplication::translate("RulesFile", "chips は 1 個から %1 個のチップの配列です").arg(MaxRuleChips)};
    for (const QJsonValue chip : chips.toArray()) {
        // The highest number is one below the sheet's count: 256 chips allow 0 to 255. With a
        // count of 0 the range is empty and every chip is refused.
        const std::optional<int64_t> number = WholeNumber(chip, 0, int64_t(sheetChipCount) - 1);
        if (!number)
            throw TRefused{QCoreApplication::translate("RulesFile", "チップ %1 はマップチップの %2 個の中にありません")
                               .arg(Shown(chip))
                               .arg(sheetChipCount)};
        rule.chips.push_back(uint16_t(*number));
    }

    if (const QJsonValue weights = object.value(QLatin1String("weights")); !weights.isUndefined()) {
        // Weights pair with chips by position, so the chips must have been read by now.
        if (!weights.isArray() || weights.toArray().size() != qsizetype(rule.chips.size()))
            throw TRefused{QCoreApplication::translate("RulesFile", "weights はチップと同じ数の配列です")};
        for (const QJsonValue weight : weights.toArray()) {
            // The upper bound is the largest value the 32-bit weight holds, so the cast below
            // loses nothing.
            const std::optional<int64_t> number = WholeNumber(weight, 1, UINT32_MAX);
            if (!number)
                throw TRefused{QCoreApplication::translate("RulesFile", "重み %1 は 1 以上の整数ではありません")
                                   .arg(Shown(weight))};
            rule.weights.push_back(uint32_t(*number));
        }
    }
    return rule;
}

// Reads the hit value of each listed chip. `place` takes the key before anything is checked, so
// that after a throw it still names the entry at fault.
std::map<uint16_t, uint8_t> ReadChipHits(const QJsonObject& object, uint16_t sheetChipCount, QString& place)
{
    std::map<uint16_t, uint8_t> chipHits;
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        place = entry.key();
        static const QRegularExpression number(QStringLiteral("^[0-9]{1,5}$"));
        // The expression keeps out signs, which toInt would accept, and five digits always fit an
        // int. Any other key becomes -1 and is refused with the numbers beyond the sheet.
        const int chip = number.match(entry.key()).hasMatch() ? entry.key().toInt() : -1;
        if (chip < 0 || chip >= sheetChipCount)
            throw TRefused{QCoreApplication::translate("RulesFile", "チップ %1 はマップチップの %2 個の中にありません")
                               .arg(entry.key())
                               .arg(sheetChipCount)};
        const std::optional<int64_t> hit = WholeNumber(entry.value(), 0, HitNone);
        if (!hit)
            throw TRefused{QCoreApplication::translate("RulesFile", "当たり判定 %1 は 0 から 15 ではありません")
                               .arg(Shown(entry.value()))};
        // Keys such as "7" and "07" mean the same chip; the one visited later overwrites the
        // other.
        chipHits[uint16_t(chip)] = uint8_t(*hit);
    }
    return chipHits;
}

// A refusal has a message and no rules; a successful read has rules and an empty message.
TRulesRead Refused(const QString& message) { return {std::nullopt, message}; }

// The reverse of TokenOf: what it writes for a value of 0 to 15 reads back as the same kind and
// value.
QString TokenText(const TPatternToken& token)
{
    switch (token.kind) {
    case TPatternToken::TKind::Any: return QStringLiteral("*");
    case TPatternToken::TKind::Is: return QString::number(token.value);
    case TPatternToken::TKind::IsNot: return QStringLiteral("!%1").arg(token.value);
    }
    return {};
}

} // namespace

QString RulesFileOf(const QString& sheetFile)
{
    // QFileInfo looks for the suffix in the last part of the path only, so a dot in a folder's
    // name cuts nothing. "maps/a.b.png" loses ".png" and becomes "maps/a.b.rules.json".
    const QString suffix = QFileInfo(sheetFile).suffix();
    const QString base = suffix.isEmpty() ? sheetFile : sheetFile.chopped(suffix.size() + 1);
    return base + QStringLiteral(".rules.json");
}

TRulesRead ParseRulesFile(const QByteArray& bytes, const QString& fileName, uint16_t sheetChipCount)
{
    const QString refused = QCoreApplication::translate("RulesFile", "ルールファイル %1 は読み込めません: %2");
    // Tested here as well as in ReadRulesFile, for callers that bring their own bytes.
    if (bytes.size() > RulesFileMaxLength)
        return Refused(refused.arg(fileName, QCoreApplication::translate("RulesFile", "4 MiB を超えています")));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        const auto [line, column] = LineAndColumn(bytes, error.offset);
        return Refused(QCoreApplication::translate("RulesFile", "ルールファイル %1 は読み込めません: %2 行 %3 列: %4")
                           .arg(fileName)
                           .arg(line)
                           .arg(column)
                           .arg(error.errorString()));
    }
    const QJsonObject top = document.object();
    const QString notTheFormat =
        refused.arg(fileName, QCoreApplication::translate("RulesFile", "%1 の形式ではありません").arg(FormatName));
    if (!document.isObject() || top.value(QLatin1String("format")).toString() != QLatin1String(FormatName))
        return Refused(notTheFormat);
    // The upper bound lies far above FormatVersion so that a later version reaches the message
    // about being too new. Half of INT64_MAX rounds to 2^62 as a double, which still fits the cast
    // in WholeNumber; INT64_MAX itself would round to 2^63 and not fit.
    const std::optional<int64_t> version = WholeNumber(top.value(QLatin1String("version")), 1, INT64_MAX / 2);
    if (!version)
        return Refused(notTheFormat);
    if (*version > FormatVersion)
        return Refused(refused.arg(fileName,
            QCoreApplication::translate("RulesFile", "版 %1 は新しすぎます（このエディタが読めるのは版 %2 まで）")
                .arg(*version)
                .arg(FormatVersion)));
    // The key is required, but an empty array is accepted and gives no rules.
    const QJsonValue rules = top.value(QLatin1String("rules"));
    if (!rules.isArray())
        return Refused(notTheFormat);
    if (size_t(rules.toArray().size()) > MaxTileRules)
        return Refused(refused.arg(
            fileName, QCoreApplication::translate("RulesFile", "ルールが %1 個を超えています").arg(MaxTileRules)));

    TTileRules read;
    const QJsonArray array = rules.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        // The try stands inside the loop so that the message can name the rule, counted from 1.
        // Rules read before the faulty one are dropped with `read`.
        try {
            read.rules.push_back(ReadRule(array[i], sheetChipCount));
        } catch (const TRefused& fault) {
            return Refused(QCoreApplication::translate("RulesFile", "ルールファイル %1 は読み込めません: ルール %2: %3")
                               .arg(fileName)
                               .arg(i + 1)
                               .arg(fault.reason));
        }
    }
    // The key is optional; without it the map stays empty.
    if (const QJsonValue chipHits = top.value(QLatin1String("chipHits")); !chipHits.isUndefined()) {
        if (!chipHits.isObject())
            return Refused(refused.arg(fileName,
                QCoreApplication::translate("RulesFile", "chipHits はチップ番号から当たり判定へのオブジェクトです")));
        // Declared outside the try, where the handler can still read the key that ReadChipHits
        // left in it.
        QString place;
        try {
            read.chipHits = ReadChipHits(chipHits.toObject(), sheetChipCount, place);
        } catch (const TRefused& fault) {
            return Refused(
                QCoreApplication::translate("RulesFile", "ルールファイル %1 は読み込めません: chipHits の %2: %3")
                    .arg(fileName, place, fault.reason));
        }
    }
    return {std::move(read), {}};
}

TRulesRead ReadRulesFile(const QString& fileName, uint16_t sheetChipCount)
{
    QByteArray bytes;
    // A file that cannot be read is reported in the result like a malformed one, with the
    // platform's own message.
    try {
        bytes = ReadRegularFile(fileName, RulesFileMaxLength);
    } catch (const EPlatformError& e) {
        return Refused(e.Message());
    }
    return ParseRulesFile(bytes, fileName, sheetChipCount);
}

// Writes rules in the form ParseRulesFile reads. Each pattern must hold side x side tokens, since
// the loops index it by side alone.
QByteArray RulesFileBytes(const TTileRules& rules)
{
    QJsonArray array;
    for (const TTileRule& rule : rules.rules) {
        QJsonObject object;
        object.insert(QLatin1String("name"), rule.name);
        object.insert(QLatin1String("layer"),
            rule.layer == TLayerId::Fore ? QLatin1String("foreground") : QLatin1String("background"));
        QJsonArray rows;
        for (int y = 0; y < rule.side; ++y) {
            QStringList tokens;
            for (int x = 0; x < rule.side; ++x)
                tokens << TokenText(rule.pattern[size_t(y * rule.side + x)]);
            rows.append(tokens.join(' '));
        }
        object.insert(QLatin1String("pattern"), rows);
        QJsonArray chips;
        for (const uint16_t chip : rule.chips)
            chips.append(chip);
        object.insert(QLatin1String("chips"), chips);
        // The key is left out for a rule without weights, because the reader demands as many
        // weights as chips.
        if (!rule.weights.empty()) {
            QJsonArray weights;
            // QJsonValue has no constructor for an unsigned 32-bit number, and qint64 holds its
            // whole range.
            for (const uint32_t weight : rule.weights)
                weights.append(qint64(weight));
            object.insert(QLatin1String("weights"), weights);
        }
        array.append(object);
    }
    QJsonObject top{{QLatin1String("format"), QLatin1String(FormatName)}, {QLatin1String("version"), FormatVersion},
        {QLatin1String("rules"), array}};
    if (!rules.chipHits.empty()) {
        QJsonObject chipHits;
        // JSON keys are strings, so the chip number is written as decimal digits, which
        // ReadChipHits turns back.
        for (const auto& [chip, hit] : rules.chipHits)
            chipHits.insert(QString::number(chip), hit);
        top.insert(QLatin1String("chipHits"), chipHits);
    }
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}
