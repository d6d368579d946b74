// The rules file: what it reads, what it refuses and why, and what it writes.
#include "files/RulesFile.h"
#include "support/Files.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using TKind = TPatternToken::TKind;

// Chip numbers run from 0 to 255 here: the tests read 255 as the last good chip and expect 256 to
// be refused.
constexpr uint16_t SheetChips = 256;

// Fixes the file name and the sheet size, so a test varies only the bytes, and the refusals can be
// checked against one known beginning of the message.
TRulesRead Parse(const QByteArray& bytes)
{
    return ParseRulesFile(bytes, QStringLiteral("sea.rules.json"), SheetChips);
}

// A file of the format around the rules given as JSON text.
QByteArray WithRules(const QByteArray& rules, const QByteArray& rest = {})
{
    // The rules go in without their brackets, several of them parted by commas. The rest lands
    // after the closing bracket of the list, so it has to bring its own leading comma, as in `,
    // "chipHits": {...}`.
    return R"({"format": "ruzev4-rules", "version": 1, "rules": [)" + rules + "]" + rest + "}";
}

} // namespace

TEST(RulesFile, ReadsTheRulesOfEveryKindOfToken)
{
    // The second row holds two blanks before the 0 and must still give three tokens. The second
    // rule leaves out its weights, and the chip hits are keyed by the chip number as a string, as
    // JSON demands.
    const QByteArray file = R"({"format": "ruzev4-rules", "version": 1,
 "rules": [ {"name": "grass top", "layer": "background", "pattern": ["* 15 *", "*  0 *", "*  * *"],
             "chips": [5, 7], "weights": [3, 1]},
            {"name": "inside", "layer": "foreground", "pattern": ["!0"], "chips": [255]} ],
 "chipHits": {"5": 0, "6": 0, "7": 15}})";
    const TRulesRead read = Parse(file);
    // Stops the test here on a refusal, since the comparison below dereferences the rules.
    ASSERT_TRUE(read.rules) << read.error.toStdString();
    EXPECT_TRUE(read.error.isEmpty());
    const TPatternToken any{}, empty{TKind::Is, 15}, zero{TKind::Is, 0};
    // Patterns are kept row by row in one flat list: `* 15 *` gives the first three tokens and `*
    // 0 *` the next three, so the 0 is at index 4, the centre. Weights left out stay an empty list
    // and are not filled with ones.
    const TTileRules expected{
        {{"grass top", TLayerId::Back, 3, {any, empty, any, any, zero, any, any, any, any}, {5, 7}, {3, 1}},
            {"inside", TLayerId::Fore, 1, {{TKind::IsNot, 0}}, {255}, {}}},
        {{5, 0}, {6, 0}, {7, 15}}};
    EXPECT_EQ(*read.rules, expected);
}

TEST(RulesFile, WhatItWritesReadsBackAsTheSameRules)
{
    const TPatternToken any{}, is3{TKind::Is, 3}, empty{TKind::Is, 15}, not0{TKind::IsNot, 0}, not15{TKind::IsNot, 15};
    // Fills side * side tokens by repeating the cycle, which must not be empty because its size is
    // the divisor. No side used below is a multiple of its cycle's length, so neighbouring rows
    // differ: with side 3 and five tokens the rows start at tokens 0, 3 and 1, and a mix-up of
    // rows would show.
    const auto square = [](int side, std::vector<TPatternToken> cycle) {
        std::vector<TPatternToken> pattern;
        for (int i = 0; i < side * side; ++i)
            pattern.push_back(cycle[size_t(i) % cycle.size()]);
        return pattern;
    };
    std::vector<uint16_t> manyChips;
    std::vector<uint32_t> manyWeights;
    // A rule with the most chips. They run downwards from 255, so a writer or reader that sorted
    // them would fail the comparison.
    for (uint16_t chip = 0; chip < MaxRuleChips; ++chip) {
        manyChips.push_back(uint16_t(SheetChips - 1 - chip));
        // The first weight is the largest the type holds, to show that it survives the way through
        // JSON; the others are 2, 3, 4 and so on, so each stays with its own chip.
        manyWeights.push_back(chip == 0 ? UINT32_MAX : chip + 1u);
    }
    // From nothing at all, through hits without rules and a rule with an empty name, to rules of
    // sides 1, 3, 5 and 7 whose names need UTF-8 and escaped quotes.
    const std::vector<TTileRules> sets{
        {},
        {{}, {{0, 0}, {255, 15}}},
        {{{"", TLayerId::Back, 1, {any}, {0}, {}}}, {}},
        {{{"草の上 \"quoted\"", TLayerId::Back, 3, square(3, {any, is3, empty, not0, not15}), {5, 7}, {3, 1}},
             {"five", TLayerId::Fore, 5, square(5, {not15, any, any, is3}), {9}, {}},
             {"seven", TLayerId::Back, 7, square(7, {empty, not0, any}), manyChips, manyWeights},
             {"one", TLayerId::Fore, 1, {not0}, {1, 2}, {}}},
            {{5, 0}, {6, 1}, {7, 15}}},
    };
    for (size_t i = 0; i < sets.size(); ++i) {
        const TRulesRead read = Parse(RulesFileBytes(sets[i]));
        ASSERT_TRUE(read.rules) << "set " << i << ": " << read.error.toStdString();
        // Compares the rules and not the bytes, so the layout of the written text is free to
        // change.
        EXPECT_EQ(*read.rules, sets[i]) << "set " << i;
    }
}

TEST(RulesFile, RefusesWhatIsNotARulesFileNamingTheFileAndThePlace)
{
    // A valid rule without name or weights. Put before a faulty one, it shows that the message
    // counts rules from 1 and names the second.
    const QByteArray rule = R"({"layer": "background", "pattern": ["0"], "chips": [1]})";
    const QByteArray tooMany = [&] {
        QByteArray rules = rule;
        // One rule is there already and the loop adds MaxTileRules more, which makes one too many.
        for (size_t i = 1; i <= MaxTileRules; ++i)
            rules += "," + rule;
        return rules;
    }();
    struct Case {
        const char* what;
        QByteArray bytes;
        QString place; // in the message, after the file's name
    };
    // Columns count characters from 1: in `"é": ]}` the bracket is the 6th character, so the place
    // is column 7, where counting bytes would give 8. The three pattern shapes differ on purpose:
    // 2 by 2 is square but even, three rows of two are equal but not square, and rows of 2, 1 and
    // 3 are unequal.
    const Case cases[] = {
        // The place is where the parser stopped: just past the character it could not take.
        {"not JSON", "{\"format\": \"ruzev4-rules\",\n  \"version\": 1 x}", "2 行 17 列"},
        {"no JSON at all", "", "1 行 1 列"},
        {"a place counted in characters", "{\"名前\": \"草\",\n\"é\": ]}", "2 行 7 列"},
        {"not an object", "[1, 2]", "ruzev4-rules の形式ではありません"},
        {"another format", R"({"format": "tiled", "version": 1, "rules": []})", "ruzev4-rules の形式ではありません"},
        {"no version", R"({"format": "ruzev4-rules", "rules": []})", "ruzev4-rules の形式ではありません"},
        {"a newer version", R"({"format": "ruzev4-rules", "version": 2, "rules": []})", "版 2"},
        {"no rules", R"({"format": "ruzev4-rules", "version": 1})", "ruzev4-rules の形式ではありません"},
        {"a rule that is no object", WithRules(rule + ", 3"), "ルール 2: "},
        {"a layer that is none", WithRules(R"({"layer": "hit", "pattern": ["0"], "chips": [1]})"), "ルール 1: layer"},
        {"a bad token", WithRules(rule + R"(, {"layer": "background", "pattern": ["* x *", "* 0 *", "* * *"],
              "chips": [1]})"),
            "ルール 2: pattern の 1 行目の字句「x」"},
        {"a value above 15", WithRules(R"({"layer": "background", "pattern": ["16"], "chips": [1]})"), "ルール 1: "},
        {"a not without a value", WithRules(R"({"layer": "background", "pattern": ["!"], "chips": [1]})"),
            "ルール 1: "},
        {"an even pattern", WithRules(R"({"layer": "background", "pattern": ["* *", "* *"], "chips": [1]})"),
            "ルール 1: pattern は"},
        {"a pattern too large",
            WithRules(R"({"layer": "background", "pattern": ["*********", "*********", "*********", "*********",
                "*********", "*********", "*********", "*********", "*********"], "chips": [1]})"),
            "ルール 1: pattern は"},
        {"rows of different counts", WithRules(R"({"layer": "background", "pattern": ["* *", "*", "* * *"],
              "chips": [1]})"),
            "ルール 1: pattern は"},
        {"rows not square", WithRules(R"({"layer": "background", "pattern": ["* *", "* *", "* *"], "chips": [1]})"),
            "ルール 1: pattern は"},
        {"no pattern", WithRules(R"({"layer": "background", "chips": [1]})"), "ルール 1: pattern は"},
        {"no chips", WithRules(R"({"layer": "background", "pattern": ["0"], "chips": []})"), "ルール 1: chips"},
        {"a chip off the sheet", WithRules(R"({"layer": "background", "pattern": ["0"], "chips": [1, 256]})"),
            "ルール 1: チップ 256"},
        {"a chip that is no number", WithRules(R"({"layer": "background", "pattern": ["0"], "chips": ["1"]})"),
            "ルール 1: チップ 1"},
        {"a chip that is no whole number", WithRules(R"({"layer": "background", "pattern": ["0"], "chips": [1.5]})"),
            "ルール 1: チップ 1.5"},
        {"more than 64 chips",
            WithRules(
                R"({"layer": "background", "pattern": ["0"], "chips": [)" + QByteArray("1,").repeated(64) + "1]}"),
            "ルール 1: chips"},
        {"weights of the wrong length",
            WithRules(R"({"layer": "background", "pattern": ["0"], "chips": [1, 2], "weights": [1]})"),
            "ルール 1: weights"},
        {"a weight below 1",
            WithRules(R"({"layer": "background", "pattern": ["0"], "chips": [1, 2], "weights": [1, 0]})"),
            "ルール 1: 重み 0"},
        {"a weight not whole",
            WithRules(R"({"layer": "background", "pattern": ["0"], "chips": [1, 2], "weights": [1, 2.5]})"),
            "ルール 1: 重み 2.5"},
        {"more than 4,096 rules", WithRules(tooMany), "4096"},
        {"a chip hit off the sheet", WithRules(rule, R"(, "chipHits": {"1": 0, "300": 1})"), "chipHits の 300: "},
        {"a chip hit above 15", WithRules(rule, R"(, "chipHits": {"1": 16})"), "chipHits の 1: "},
        {"chip hits that are no object", WithRules(rule, R"(, "chipHits": [1])"), "chipHits は"},
    };
    // The checks inside do not stop the test, so one failing case does not hide those after it.
    for (const Case& c : cases) {
        const TRulesRead read = Parse(c.bytes);
        EXPECT_FALSE(read.rules) << c.what;
        EXPECT_TRUE(read.error.startsWith("ルールファイル sea.rules.json は読み込めません: "))
            << c.what << ": " << read.error.toStdString();
        EXPECT_TRUE(read.error.contains(c.place)) << c.what << ": " << read.error.toStdString();
    }
    // Exactly the most rules is read.
    QByteArray most = rule;
    // Starts at 1 with `<`, so together with the first rule there are exactly MaxTileRules.
    for (size_t i = 1; i < MaxTileRules; ++i)
        most += "," + rule;
    const TRulesRead read = Parse(WithRules(most));
    ASSERT_TRUE(read.rules) << read.error.toStdString();
    EXPECT_EQ(read.rules->rules.size(), MaxTileRules);
}

TEST(RulesFile, ReadsAFileUpToItsLongestLengthAndRefusesOneThatCannotBeRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sea.rules.json");
    // Blanks after the closing brace mean nothing in JSON, so padding changes the length of the
    // file and not its rules.
    const QByteArray rules = WithRules(R"({"layer": "foreground", "pattern": ["0"], "chips": [1]})");
    // Padded with blanks to the longest length, then one byte more.
    WriteWholeFile(path, rules + QByteArray(RulesFileMaxLength - rules.size(), ' '));
    TRulesRead read = ReadRulesFile(path, SheetChips);
    ASSERT_TRUE(read.rules) << read.error.toStdString();
    EXPECT_EQ(read.rules->rules.size(), 1u);
    // The same text was read a moment ago, so only the one extra byte can be the reason for the
    // refusal.
    WriteWholeFile(path, rules + QByteArray(RulesFileMaxLength - rules.size() + 1, ' '));
    read = ReadRulesFile(path, SheetChips);
    EXPECT_FALSE(read.rules);
    EXPECT_TRUE(read.error.contains(path) && read.error.contains("4 MiB")) << read.error.toStdString();

    const QString missing = dir.filePath("none.rules.json");
    read = ReadRulesFile(missing, SheetChips);
    EXPECT_FALSE(read.rules);
    // The whole message is compared: a file that cannot be opened gets this text alone, without
    // the beginning that refused contents get.
    EXPECT_EQ(read.error, QStringLiteral("ファイル %1 は開けません").arg(missing));
    // For a folder only the refusal is checked, not its wording.
    read = ReadRulesFile(dir.path(), SheetChips);
    EXPECT_FALSE(read.rules) << "a folder";
}

TEST(RulesFile, BelongsToTheSheetByItsName)
{
    // Only the last suffix of the name is replaced, so `sea.v2.png` keeps its `.v2`.
    EXPECT_EQ(RulesFileOf("/a/b/Chips.bmp"), "/a/b/Chips.rules.json");
    EXPECT_EQ(RulesFileOf("sea.png"), "sea.rules.json");
    EXPECT_EQ(RulesFileOf("/a/b.c/sea.v2.png"), "/a/b.c/sea.v2.rules.json");
    // Without a suffix the ending is simply added; the dot in the folder `b.c` must not be taken
    // for one.
    EXPECT_EQ(RulesFileOf("/a/b.c/sea"), "/a/b.c/sea.rules.json");
}
