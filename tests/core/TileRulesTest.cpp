// The auto-tiling rules against a plain reading of what a pattern means, over random hit layers.
#include "core/Fixtures.h"
#include "stage/Stage.h"
#include "stage/TileRules.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

namespace {

// A pattern written as in the file: rows of tokens split by blanks.
std::vector<TPatternToken> Pattern(const std::vector<QString>& rows)
{
    // Tokens go in row by row, so the token of pattern column px and row py ends up at index py *
    // side + px, which is where PlainMatch looks for it. "* 15 *" over "* 0 *" puts the 15 at
    // index 1 and the 0 at index 4.
    std::vector<TPatternToken> tokens;
    for (const QString& row : rows)
        for (const QString& text : row.split(' ', Qt::SkipEmptyParts))
            if (text == "*")
                tokens.push_back({});
            else if (text.startsWith('!'))
                tokens.push_back({TPatternToken::TKind::IsNot, uint8_t(text.mid(1).toInt())});
            else
                tokens.push_back({TPatternToken::TKind::Is, uint8_t(text.toInt())});
    return tokens;
}

// The side is the number of rows, so each row must hold as many tokens as there are rows;
// otherwise PlainMatch would read the wrong token or run past the end of the pattern. Weights left
// out stay an empty list, which the tests count as equal shares.
TTileRule Rule(
    TLayerId layer, const std::vector<QString>& rows, std::vector<uint16_t> chips, std::vector<uint32_t> weights = {})
{
    return {QString(), layer, int(rows.size()), Pattern(rows), std::move(chips), std::move(weights)};
}

// Whether the rule's pattern matches around the cell: every pattern cell read plainly, the
// stage's edge extended outward, values above 15 read as empty.
bool PlainMatch(const TTileRule& rule, const THitLayer& hit, int32_t column, int32_t row)
{
    // The pattern is centred on the cell: with side 3, half is 1 and px 0 to 2 reads from one
    // column left to one column right. This needs an odd side, as every pattern in these tests
    // has.
    const int half = rule.side / 2;
    for (int py = 0; py < rule.side; ++py)
        for (int px = 0; px < rule.side; ++px) {
            // A neighbour outside the layer takes the value of the nearest cell inside. With side
            // 5 at column 0 the pattern columns read stage columns 0, 0, 0, 1 and 2; on a stage of
            // one column they all read column 0.
            const int32_t c = std::clamp(column + px - half, 0, hit.Columns() - 1);
            const int32_t r = std::clamp(row + py - half, 0, hit.Rows() - 1);
            // Hit values 40 and 255 both become 15 here, so they satisfy a token "15" and fail a
            // token "!15".
            const int value = std::min<int>(hit[c][r], 15);
            const TPatternToken& token = rule.pattern[size_t(py * rule.side + px)];
            // Only these two kinds can refuse a cell. The token written "*" is neither, so it
            // passes whatever the value is.
            if (token.kind == TPatternToken::TKind::Is && value != token.value)
                return false;
            if (token.kind == TPatternToken::TKind::IsNot && value == token.value)
                return false;
        }
    return true;
}

// What a cell of a layer must hold after the rules: the chips the first matching rule may
// write, or the chip it held, emptied when some rule of the layer can write it.
std::set<uint16_t> PlainOutcome(
    const TTileRules& rules, const TStageLayers& before, TLayerId layer, int32_t c, int32_t r)
{
    // Both the hit values and the old chip come from the stage before the rules ran, so the
    // expected outcome of a cell cannot depend on the order in which cells are written.
    const uint16_t chip = (layer == TLayerId::Back ? before.back : before.fore)[c][r];
    // The order of the list decides: the first match returns at once and later rules are not
    // looked at. The whole chip list is returned because the plain reading does not predict which
    // of the chips is picked.
    for (const TTileRule& rule : rules.rules)
        if (rule.layer == layer && PlainMatch(rule, before.hit, c, r))
            return {rule.chips.begin(), rule.chips.end()};
    // Reached only when no rule of the layer matches. Every rule of the same layer is searched for
    // the old chip: with a background rule writing 5 and 6, an old 5 becomes ChipNone while an old
    // 9 stays. Rules of the other layer do not count.
    bool owned = false;
    for (const TTileRule& rule : rules.rules)
        if (rule.layer == layer && std::count(rule.chips.begin(), rule.chips.end(), chip) > 0)
            owned = true;
    return {owned ? ChipNone : chip};
}

// A stage of columns x rows cells: hit values drawn from `values`, chips from 0 to 299 (the
// rules below write chips from 100 up) or empty.
TStageLayers RandomStage(int32_t columns, int32_t rows, const std::vector<uint8_t>& values, uint32_t seed)
{
    // The generator lives only in this call, so the same size, values and seed give the same stage
    // again.
    std::mt19937 random(seed);
    TStageLayers stage = TStageLayers::Emptied(columns * CellSize, rows * CellSize);
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r) {
            stage.hit[c][r] = values[random() % values.size()];
            for (TChipLayer* layer : {&stage.back, &stage.fore}) {
                // A pick from 0 to 299 is the chip itself and 300 to 319 means empty, so about one
                // cell in sixteen starts empty. Chips from 100 up may belong to a rule, which
                // brings both the emptied and the kept cells into the tests.
                const uint32_t pick = random() % 320;
                (*layer)[c][r] = pick >= 300 ? ChipNone : uint16_t(pick);
            }
        }
    return stage;
}

// Checks every cell of both layers of `after` against the plain outcome from `before`.
void ExpectPlainOutcome(const TTileRules& rules, const TStageLayers& before, const TStageLayers& after)
{
    for (const TLayerId layer : {TLayerId::Back, TLayerId::Fore})
        for (int32_t c = 0; c < before.hit.Columns(); ++c)
            for (int32_t r = 0; r < before.hit.Rows(); ++r) {
                const uint16_t chip = (layer == TLayerId::Back ? after.back : after.fore)[c][r];
                const std::set<uint16_t> allowed = PlainOutcome(rules, before, layer, c, r);
                // A failed ASSERT leaves only this helper, at the first wrong cell, and the
                // calling test goes on. Reading the first allowed chip in the message needs a set
                // that is not empty; that holds as long as each rule has at least one chip.
                ASSERT_TRUE(allowed.count(chip))
                    << "layer " << int(layer) << " cell " << c << ", " << r << " holds " << chip << ", expected one of "
                    << allowed.size() << " from " << *allowed.begin();
            }
}

// A random pattern of the side: mostly any value, else a value or all but one of `values`.
TTileRule RandomRule(
    std::mt19937& random, int side, TLayerId layer, uint16_t firstChip, const std::vector<uint8_t>& values)
{
    // The rule writes two neighbouring chips, firstChip and the one after it, so callers must step
    // firstChip by two to keep the rules' chips apart.
    TTileRule rule{QString(), layer, side, {}, {firstChip, uint16_t(firstChip + 1)}, {}};
    for (int i = 0; i < side * side; ++i) {
        // Kinds 0 to 2 give any value, 3 and 4 an exact value, 5 all but a value: a half, a third
        // and a sixth of the tokens. Many exact tokens would leave large patterns almost without a
        // match.
        const uint32_t kind = random() % 6;
        // The value is drawn even when the token turns out to be any value, so each token uses up
        // two numbers of the sequence.
        const uint8_t value = values[random() % values.size()];
        rule.pattern.push_back(kind < 3 ? TPatternToken{}
                : kind < 5              ? TPatternToken{TPatternToken::TKind::Is, value}
                                        : TPatternToken{TPatternToken::TKind::IsNot, value});
    }
    return rule;
}

} // namespace

// Runs ten rule lists over six stage shapes and three sets of hit values. Each combination is
// checked against the plain reading and then by comparing the two ways of applying the rules.
TEST(TileRules, EveryKindOfTokenAndSizeMatchesAsThePatternReads)
{
    using enum TLayerId;
    struct Case {
        const char* what;
        std::vector<TTileRule> rules;
    };
    // In the grass top the 15 stands above the middle 0, so the cell needs an empty cell over it.
    // In row 0 the cell above is the cell itself, which reads 0, so the rule cannot match there.
    // In the corner and side list the plain "0" comes last and takes the cells the narrower rules
    // left; placed first, it would hide them all.
    const std::vector<Case> cases{
        {"any value", {Rule(Back, {"*"}, {100})}},
        {"a value", {Rule(Back, {"0"}, {100, 101})}},
        {"all but a value", {Rule(Fore, {"!0"}, {100})}},
        {"the empty value", {Rule(Back, {"15"}, {100})}},
        {"a grass top, 3 x 3", {Rule(Back, {"* 15 *", "* 0 *", "* * *"}, {100, 101}, {3, 1})}},
        {"3 x 3, every cell named",
            {Rule(Fore, {"0 !1 2", "!15 1 15", "2 !0 1"}, {100}), Rule(Fore, {"!0 * *", "* !2 *", "* * !1"}, {101})}},
        {"corners and sides, 3 x 3",
            {Rule(Back, {"15 * *", "* 0 *", "* * *"}, {100}), Rule(Back, {"* * 15", "* 0 *", "* * *"}, {101}),
                Rule(Back, {"* * *", "* 0 *", "15 * *"}, {102}), Rule(Back, {"* * *", "* 0 *", "* * 15"}, {103}),
                Rule(Back, {"* * *", "15 0 *", "* * *"}, {104}), Rule(Back, {"0"}, {105})}},
        {"5 x 5", {Rule(Back, {"0 * * * 1", "* * * * *", "* * !2 * *", "* * * * *", "15 * * * !0"}, {100})}},
        {"7 x 7",
            {Rule(Fore,
                {"0 * * * * * 1", "* * * * * * *", "* * * * * * *", "* * * !15 * * *", "* * * * * * *", "* * * * * * *",
                    "!2 * * * * * 15"},
                {100, 101, 102})}},
        {"sizes 1, 3, 5 and 7 mixed on both layers",
            {Rule(Back,
                 {"* * * * * * *", "* * * * * * *", "* * 0 0 0 * *", "* * 0 0 0 * *", "* * 0 0 0 * *", "* * * * * * *",
                     "* * * * * * *"},
                 {100}),
                Rule(Fore, {"1 * 1", "* 1 *", "1 * 1"}, {101}),
                Rule(Back, {"* * * * *", "* 15 * * *", "* * 0 * *", "* * * * *", "* * * * *"}, {102}),
                Rule(Back, {"0"}, {103}), Rule(Fore, {"!2"}, {104})}},
    };
    struct Shape {
        int32_t columns, rows;
    };
    // A single cell, single rows and columns (every neighbour beyond an edge), and stages wider
    // and taller than the largest pattern.
    const Shape shapes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 3}, {5, 4}, {17, 13}};
    // With only 0 and 15 on the stage, a pattern that asks for 1 or 2 can never match, which
    // exercises the emptying of cells. The last set adds 40 and 255, which must behave like 15.
    const std::vector<std::vector<uint8_t>> valueSets{{0, 15}, {0, 1, 2, 15}, {0, 1, 2, 15, 40, 255}};
    for (const Case& c : cases)
        for (const Shape& shape : shapes)
            for (size_t v = 0; v < valueSets.size(); ++v) {
                SCOPED_TRACE(testing::Message()
                    << c.what << ", " << shape.columns << " x " << shape.rows << " cells, values " << v);
                const TTileRules rules{c.rules, {}};
                // The seed depends on the value set alone (7, 38 and 69), so every rule list meets
                // the same stage for a given shape and value set.
                const TStageLayers before = RandomStage(shape.columns, shape.rows, valueSets[v], uint32_t(v * 31 + 7));
                TStageLayers after = before;
                ApplyTileRules(rules, after, {0, 0, shape.columns, shape.rows});
                ExpectPlainOutcome(rules, before, after);
                // This copy starts from the untouched stage, not from the result above. Equality
                // then also demands that the pick among several chips is the same for a cell
                // whichever function applied the rules.
                TStageLayers whole = before;
                EXPECT_TRUE(ApplyTileRulesToAll(rules, whole));
                EXPECT_EQ(whole, after) << "the whole stage at once writes what its area does";
            }
}

// Forty rule sets are built one after another from a single generator, so adding or removing a
// draw anywhere in the loop changes all the sets that follow.
TEST(TileRules, RandomRuleSetsOfEverySizeMatchAsThePatternsRead)
{
    const std::vector<uint8_t> values{0, 1, 2, 15};
    std::mt19937 random(2024);
    for (int set = 0; set < 40; ++set) {
        SCOPED_TRACE(testing::Message() << "rule set " << set);
        TTileRules rules;
        const int count = 1 + int(random() % 24);
        for (int i = 0; i < count; ++i) {
            // The remainder of set by 4 limits the size: set 0 has only side 1, set 1 sides 1 and
            // 3, set 2 up to 5 and set 3 up to 7, then it starts over. The result is always odd,
            // so each pattern has a middle cell.
            const int side = 1 + 2 * int(random() % (set % 4 + 1)); // sets of larger and larger patterns
            // Rule i writes chips 100 + 2i and 101 + 2i, so no two rules share a chip. The highest
            // with 24 rules is 147, still within the chips RandomStage lays down, so old chips
            // owned by a rule do turn up.
            rules.rules.push_back(RandomRule(
                random, side, random() % 2 ? TLayerId::Back : TLayerId::Fore, uint16_t(100 + 2 * i), values));
        }
        // Stages are 1 to 20 cells each way, so a pattern of side 7 often reaches over an edge and
        // sometimes over two opposite ones.
        const TStageLayers before =
            RandomStage(1 + int32_t(random() % 20), 1 + int32_t(random() % 20), values, random());
        TStageLayers after = before;
        ASSERT_TRUE(ApplyTileRulesToAll(rules, after));
        ExpectPlainOutcome(rules, before, after);
    }
}

TEST(TileRules, TheFirstMatchingRuleOfTheLayerDecides)
{
    using enum TLayerId;
    const TStageLayers before = RandomStage(6, 5, {0, 1}, 3);
    // Each call works on a fresh copy of the same stage, so the second list is not applied on top
    // of what the first one wrote.
    const auto apply = [&](std::vector<TTileRule> list) {
        TStageLayers stage = before;
        ApplyTileRulesToAll({std::move(list), {}}, stage);
        return stage;
    };
    // Everything matches the first: the second never writes.
    TStageLayers stage = apply({Rule(Back, {"*"}, {200}), Rule(Back, {"0"}, {201})});
    for (int32_t c = 0; c < 6; ++c)
        for (int32_t r = 0; r < 5; ++r)
            EXPECT_EQ(stage.back[c][r], 200);
    // The other way round the narrower rule takes its cells; a rule of the foreground stands
    // before both and changes nothing of the background.
    stage = apply({Rule(Fore, {"*"}, {202}), Rule(Back, {"0"}, {201}), Rule(Back, {"*"}, {200})});
    for (int32_t c = 0; c < 6; ++c)
        for (int32_t r = 0; r < 5; ++r) {
            // The hit values are only 0 and 1: cells with 0 are taken by the narrower rule and get
            // 201, the rest fall through to "*" and get 200.
            EXPECT_EQ(stage.back[c][r], before.hit[c][r] == 0 ? 201 : 200);
            EXPECT_EQ(stage.fore[c][r], 202);
        }
}

TEST(TileRules, CellsNoRuleMatchesLoseTheRulesChipsAndKeepOthers)
{
    using enum TLayerId;
    // The stage is four cells wide and one high, one cell for each of the chips below, and both
    // layers get the same chips so that ownership can be compared between them.
    TStageLayers stage = TStageLayers::Emptied(4 * CellSize, CellSize);
    // Hit values 1 everywhere: no rule matches. The chips: written by a background rule, by a
    // foreground rule only, by none, and the empty cell.
    const uint16_t chips[] = {5, 9, 42, ChipNone};
    for (int32_t c = 0; c < 4; ++c) {
        stage.hit[c][0] = 1;
        stage.back[c][0] = chips[c];
        stage.fore[c][0] = chips[c];
    }
    const TTileRules rules{{Rule(Back, {"0"}, {5, 6}), Rule(Fore, {"0 0 0", "0 0 0", "0 0 0"}, {9})}, {}};
    const TCellChanges changes = ApplyTileRules(rules, stage, {0, 0, 4, 1});
    // Each entry gives the layer, the cell, the chip before and the chip after. Of the eight cells
    // only two change, and the unchanged ones are not listed. The comparison also fixes the order,
    // background before foreground here.
    EXPECT_EQ(changes, (TCellChanges{{Back, {0, 0}, 5, ChipNone}, {Fore, {1, 0}, 9, ChipNone}}));
    EXPECT_EQ(stage.back[1][0], 9) << "the foreground's chips are not the background's rules'";
    EXPECT_EQ(stage.back[2][0], 42);
    // Chip 5 is written only by a background rule, so the foreground keeps it, just as the
    // background keeps 9.
    EXPECT_EQ(stage.fore[0][0], 5);
    EXPECT_EQ(stage.fore[2][0], 42);
}

TEST(TileRules, WeightsGiveEachChipItsShareAndNeighboursDiffer)
{
    struct Case {
        std::vector<uint16_t> chips;
        std::vector<uint32_t> weights;
    };
    const Case cases[] = {
        {{10, 11, 12, 13}, {}},
        {{10, 11, 12}, {1, 2, 7}},
        {{10, 11}, {3, 1}},
        {{20, 21, 22, 23, 24, 25, 26, 27}, {5, 5, 1, 1, 2, 2, 3, 1}},
    };
    // 400 x 250 = 100,000 cells, all matching.
    const int32_t columns = 400, rows = 250;
    // One stage serves all the cases. That works because the "*" rule rewrites every background
    // cell each time, so nothing of the previous case is left to be counted.
    TStageLayers stage = TStageLayers::Emptied(columns * CellSize, rows * CellSize);
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(testing::Message() << "case " << k);
        // The rule stands behind another of the layer that never matches: its index is not 0.
        TTileRules rules{{Rule(TLayerId::Back, {"0"}, {1}), Rule(TLayerId::Back, {"*"}, c.chips, c.weights)}, {}};
        ASSERT_TRUE(ApplyTileRulesToAll(rules, stage));
        std::map<uint16_t, int64_t> counts;
        int64_t sameAsLeft = 0;
        for (int32_t x = 0; x < columns; ++x)
            for (int32_t y = 0; y < rows; ++y) {
                ++counts[stage.back[x][y]];
                // The test for x > 0 comes first, so column 0 never reads a column to its left.
                // That leaves 399 x 250 = 99,750 pairs.
                sameAsLeft += x > 0 && stage.back[x][y] == stage.back[x - 1][y];
            }
        double total = 0;
        for (size_t i = 0; i < c.chips.size(); ++i)
            total += c.weights.empty() ? 1 : c.weights[i];
        for (size_t i = 0; i < c.chips.size(); ++i) {
            // Weights 1, 2 and 7 add up to 10 and give shares of 0.1, 0.2 and 0.7. The tolerance
            // is 2% of the share itself, so the chip with 0.1 may lie between 0.098 and 0.102.
            const double share = (c.weights.empty() ? 1 : c.weights[i]) / total;
            const double measured = double(counts[c.chips[i]]) / (columns * rows);
            EXPECT_NEAR(measured, share, 0.02 * share) << "chip " << c.chips[i];
        }
        // Looking up a chip in the loop above adds it to the map with a count of 0, so a missing
        // chip does not show here but in its measured share. What this line catches is a chip that
        // is not in the rule's list.
        EXPECT_EQ(counts.size(), c.chips.size()) << "only the rule's chips";
        // Neighbours agree as often as two draws do, not as stripes or blocks would.
        double agree = 0;
        // Two independent draws agree with the sum of the squared shares: weights 3 and 1 give
        // 0.5625 + 0.0625 = 0.625, four equal chips 0.25. Stripes along a row would push the
        // measured value far above that.
        for (size_t i = 0; i < c.chips.size(); ++i) {
            const double share = (c.weights.empty() ? 1 : c.weights[i]) / total;
            agree += share * share;
        }
        EXPECT_NEAR(double(sameAsLeft) / ((columns - 1) * rows), agree, 0.1 * agree);
    }
}

TEST(TileRules, ApplyingTwiceChangesNothingAndAnAreaWritesWhatTheWholeStageDoes)
{
    using enum TLayerId;
    const TTileRules rules{
        {Rule(Back, {"* 15 *", "* 0 *", "* * *"}, {100, 101, 102}, {3, 1, 1}), Rule(Back, {"0"}, {103, 104}),
            Rule(Fore, {"* * * * *", "* * * * *", "* * 1 * *", "* * * * *", "!1 * * * *"}, {105}),
            Rule(Fore, {"!0"}, {106, 107})},
        {}};
    const TStageLayers before = RandomStage(40, 30, {0, 1, 15}, 11);
    TStageLayers whole = before;
    ASSERT_TRUE(ApplyTileRulesToAll(rules, whole));
    // The rules read the hit layer and write only chips, so a second run finds the same matches.
    // It must also pick the same chip for each cell, or the stages would differ where a rule has
    // several.
    TStageLayers again = whole;
    ASSERT_TRUE(ApplyTileRulesToAll(rules, again));
    EXPECT_EQ(again, whole);
    EXPECT_TRUE(ApplyTileRules(rules, again, {0, 0, 40, 30}).empty());

    // Areas inside, across the edges and beyond the stage.
    const TRect areas[] = {{0, 0, 1, 1}, {3, 4, 6, 7}, {10, 10, 17, 17}, {-5, -5, 3, 40}, {35, 25, 60, 60},
        {39, 0, 40, 30}, {50, 50, 60, 60}, {5, 5, 5, 9}};
    // Right and Bottom are exclusive. The area from -5, -5 to 3, 40 covers columns 0 to 2 over all
    // 30 rows; the one from 50, 50 lies wholly outside, and the last has Left equal to Right, so
    // neither may change a cell.
    for (const TRect& area : areas) {
        SCOPED_TRACE(testing::Message() << "area " << area.Left << ", " << area.Top << ", " << area.Right << ", "
                                        << area.Bottom);
        TStageLayers part = before;
        const TCellChanges changes = ApplyTileRules(rules, part, area);
        std::set<std::pair<int, std::pair<int32_t, int32_t>>> seen;
        for (const TCellChange& change : changes) {
            // The insertion reports false when the layer and cell are already in the set, so a
            // cell listed twice fails here.
            EXPECT_TRUE(seen.insert({int(change.layer), {change.cell.column, change.cell.row}}).second)
                << "each cell once";
            const TChipLayer& was = change.layer == Back ? before.back : before.fore;
            EXPECT_EQ(change.before, was[change.cell.column][change.cell.row]);
        }
        size_t differing = 0;
        for (const TLayerId layer : {Back, Fore})
            for (int32_t c = 0; c < 40; ++c)
                for (int32_t r = 0; r < 30; ++r) {
                    const bool inside = c >= area.Left && c < area.Right && r >= area.Top && r < area.Bottom;
                    const TChipLayer& got = layer == Back ? part.back : part.fore;
                    // Inside the area the chips must equal those of the whole run, even though
                    // patterns at its border look at hit values outside it. Outside the area
                    // everything must be as before.
                    const TChipLayer& want =
                        layer == Back ? (inside ? whole.back : before.back) : (inside ? whole.fore : before.fore);
                    ASSERT_EQ(got[c][r], want[c][r]) << "cell " << c << ", " << r;
                    differing += got[c][r] != (layer == Back ? before.back : before.fore)[c][r];
                }
        // An entry for a cell that did not change would make the list longer than this count.
        EXPECT_EQ(changes.size(), differing);

        // The stage being edited the same way.
        FreshStage();
        TStageLayers edited = before;
        // The swap puts the test's stage into the editor's and keeps the editor's in the variable.
        // The second swap fetches the result back, so it must come after the rules are applied and
        // before the comparison.
        edited.SwapWithStage();
        EXPECT_EQ(ApplyTileRulesToStage(rules, area), changes);
        edited.SwapWithStage();
        EXPECT_EQ(edited, part);
    }
}

TEST(TileRules, TheWholeStageReportsItsProgressAndStopsWhenAsked)
{
    const TTileRules rules{{Rule(TLayerId::Back, {"*"}, {7})}, {}};
    const TStageLayers before = RandomStage(300, 500, {0, 1}, 5);
    TStageLayers stage = before;
    // Starting at -1 lets the first report say 0 cells done. After that each report must be higher
    // than the one before.
    int64_t lastDone = -1, reports = 0;
    EXPECT_TRUE(ApplyTileRulesToAll(rules, stage, [&](int64_t done, int64_t total) {
        EXPECT_EQ(total, 300 * 500);
        EXPECT_GT(done, lastDone);
        lastDone = done;
        ++reports;
        return true;
    }));
    EXPECT_GT(reports, 1);
    stage = before;
    // The callback agrees only while nothing is done, so the first report above 0 stops the work
    // and the function returns false. What was written up to then stays: nothing is rolled back.
    EXPECT_FALSE(ApplyTileRulesToAll(rules, stage, [&](int64_t done, int64_t) { return done == 0; }));
    EXPECT_NE(stage.back, before.back) << "the first part is done";
    EXPECT_EQ(stage.back[299][499], before.back[299][499]) << "the rest is not";
}

// The reach is side / 2 of the largest pattern: sides 1, 5 and 3 give 0, 2 and 1, so 2. The
// largest stands in the middle of the list and on the other layer, so neither the first nor the
// last rule, nor one layer alone, gives the answer.
TEST(TileRules, ReachIsTheLargestHalfSide)
{
    EXPECT_EQ(TTileRules{}.Reach(), 0);
    EXPECT_EQ((TTileRules{{Rule(TLayerId::Back, {"*"}, {1})}, {}}.Reach()), 0);
    EXPECT_EQ(
        (TTileRules{{Rule(TLayerId::Back, {"*"}, {1}),
                        Rule(TLayerId::Fore, {"* * * * *", "* * * * *", "* * * * *", "* * * * *", "* * * * *"}, {1}),
                        Rule(TLayerId::Back, {"* * *", "* * *", "* * *"}, {1})},
            {}}.Reach()),
        2);
}

TEST(ChipHits, ChipsPutByTheUserSetTheirCellsHitValue)
{
    using enum TLayerId;
    FreshStage();
    MapHit[0][0] = 3;
    MapHit[1][0] = 0;
    MapHit[2][0] = 3;
    MapHit[3][0] = 3;
    // The second list pairs a chip with the hit value it brings: chip 5 gives 0 and chip 6 gives
    // 15.
    const TTileRules rules{{}, {{5, 0}, {6, 15}}};
    const TCellChanges changes{
        {Back, {0, 0}, ChipNone, 5}, // listed: the hit value becomes 0
        {Fore, {1, 0}, 7, 5}, // listed, but the hit value already is 0
        {Back, {2, 0}, 5, 8}, // a chip not listed
        {Hit, {3, 0}, 5, 6}, // the hit layer's own change
        {Fore, {3, 0}, ChipNone, 6}, // listed: 15
    };
    // Only real changes of the hit layer come back, with the old value beside the new. Cell 1, 0
    // is missing because it already holds 0, and the 6 in the hit layer's own entry is a hit
    // value, not a chip.
    EXPECT_EQ(ApplyChipHits(rules, changes), (TCellChanges{{Hit, {0, 0}, 3, 0}, {Hit, {3, 0}, 3, 15}}));
    EXPECT_EQ(MapHit[0][0], 0);
    EXPECT_EQ(MapHit[1][0], 0);
    EXPECT_EQ(MapHit[2][0], 3);
    EXPECT_EQ(MapHit[3][0], 15);
    EXPECT_TRUE(ApplyChipHits(TTileRules{}, changes).empty());
}
