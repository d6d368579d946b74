#include "stage/TileRules.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <memory>
#include <utility>

// A neighbourhood is read as hit values of 4 bits each, row by row from the top, each row from
// the left, the first value in the highest bits: a 3 x 3 one fills 36 bits of one word and moves
// down a column by one shift and the three values of the row it comes to. Larger ones are kept a
// row to a word (7 values: 28 bits) and move down by a shift of the rows.
//
// A rule is compiled into tests of such words: the values it names (mask and value) and the
// values it refuses (the nibbles of the word that must differ from notValue where notMask has
// their lowest bit), so that a rule is tried with a few operations and no loop over its cells.

namespace {

constexpr int HalfOf(int side) { return side / 2; }

// Every nibble's lowest bit.
constexpr uint64_t NibbleLowBits = 0x1111111111111111ull;

// One test over a word of packed hit values.
struct TWordTest {
    uint64_t mask = 0, value = 0;
    uint64_t notValue = 0, notMask = 0;

    bool Trivial() const { return mask == 0 && notMask == 0; }
    bool Passes(uint64_t word) const
    {
        // A nibble of x is nonzero when the value differs; its four bits folded into its lowest.
        const uint64_t x = word ^ notValue;
        const uint64_t differs = (x | x >> 1 | x >> 2 | x >> 3) & notMask;
        return (word & mask) == value && differs == notMask;
    }
    // The token at nibble `shift` (in nibbles from the lowest).
    void Add(const TPatternToken& token, int shift)
    {
        const uint64_t at = uint64_t(token.value & 15) << 4 * shift;
        switch (token.kind) {
        case TPatternToken::TKind::Any: break;
        case TPatternToken::TKind::Is:
            mask |= uint64_t(15) << 4 * shift;
            value |= at;
            break;
        case TPatternToken::TKind::IsNot:
            notMask |= uint64_t(1) << 4 * shift;
            notValue |= at;
            break;
        }
    }
};

// A rule as it is tried on a neighbourhood of side `side` (3 or more), whatever its own side.
struct TCompiledRule {
    uint32_t index = 0; // in the file: what the choice of chip depends on
    const TTileRule* rule = nullptr;
    TWordTest whole; // side 3: the whole neighbourhood
    std::vector<std::pair<int, TWordTest>> rows; // larger sides: the rows that test anything
    // The chips' cumulative weights; empty when all are alike.
    std::vector<uint64_t> cumulative;
};

TCompiledRule Compile(const TTileRule& rule, uint32_t index, int side)
{
    TCompiledRule compiled;
    compiled.index = index;
    compiled.rule = &rule;
    const int offset = HalfOf(side) - HalfOf(rule.side);
    std::vector<TWordTest> rows(static_cast<size_t>(side));
    for (int py = 0; py < rule.side; ++py)
        for (int px = 0; px < rule.side; ++px) {
            const TPatternToken& token = rule.pattern[size_t(py * rule.side + px)];
            const int y = py + offset, x = px + offset;
            if (side == 3)
                compiled.whole.Add(token, (side - 1 - y) * side + side - 1 - x);
            else
                rows[size_t(y)].Add(token, side - 1 - x);
        }
    for (int y = 0; y < side; ++y)
        if (!rows[size_t(y)].Trivial())
            compiled.rows.emplace_back(y, rows[size_t(y)]);
    if (!rule.weights.empty()) {
        uint64_t total = 0;
        for (const uint32_t weight : rule.weights)
            compiled.cumulative.push_back(total += weight);
    }
    return compiled;
}

// A good mix of the bits of a 64-bit number (the finaliser of MurmurHash3).
uint64_t Mix(uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
}

uint16_t ChipAt(const TCompiledRule& compiled, int32_t column, int32_t row)
{
    const uint64_t hash = Mix(uint64_t(uint32_t(column)) * 0x9e3779b97f4a7c15ull ^
        uint64_t(uint32_t(row)) * 0xc2b2ae3d27d4eb4full ^ uint64_t(compiled.index) * 0x165667b19e3779f9ull);
    const std::vector<uint16_t>& chips = compiled.rule->chips;
    if (chips.size() == 1)
        return chips[0];
    // The hash scaled to [0, total): every share as near its weight as 64 bits allow.
    if (compiled.cumulative.empty())
        return chips[size_t((unsigned __int128)hash * chips.size() >> 64)];
    const uint64_t at = uint64_t((unsigned __int128)hash * compiled.cumulative.back() >> 64);
    const size_t i = size_t(
        std::upper_bound(compiled.cumulative.begin(), compiled.cumulative.end(), at) - compiled.cumulative.begin());
    return chips[std::min(i, chips.size() - 1)];
}

// A rule among those a centre value can match, its test at hand: the rules a cell tries lie
// one after the other in memory.
struct TCandidate {
    TWordTest whole;
    const TCompiledRule* rule;
};

// The rules of one layer, for each centre value the ones that can match it, in file order; and
// the chips they can write.
struct TLayerRules {
    std::array<std::vector<TCandidate>, 16> byCentre;
    std::unique_ptr<std::bitset<65536>> owned = std::make_unique<std::bitset<65536>>();
    bool any = false;
};

struct TCompiledRules {
    int side = 3; // of the neighbourhood read: 3 for rules of side 1 and 3
    std::vector<TCompiledRule> rules;
    TLayerRules back, fore;

    explicit TCompiledRules(const TTileRules& source)
    {
        for (const TTileRule& rule : source.rules)
            side = std::max(side, rule.side);
        rules.reserve(source.rules.size());
        for (size_t i = 0; i < source.rules.size(); ++i)
            rules.push_back(Compile(source.rules[i], uint32_t(i), side));
        for (const TCompiledRule& compiled : rules) {
            const TTileRule& rule = *compiled.rule;
            TLayerRules& layer = rule.layer == TLayerId::Fore ? fore : back;
            layer.any = true;
            for (const uint16_t chip : rule.chips)
                layer.owned->set(chip);
            const TPatternToken& centre = rule.pattern[rule.pattern.size() / 2];
            for (int v = 0; v < 16; ++v)
                if (centre.kind == TPatternToken::TKind::Any ||
                    (centre.kind == TPatternToken::TKind::Is) == (centre.value == v))
                    layer.byCentre[size_t(v)].push_back({compiled.whole, &compiled});
        }
    }
};

// The first rule of a layer that matches the neighbourhood, the centre value given and the rest
// tried by `matches`; nothing when none does.
template <typename Matches> const TCompiledRule* FirstMatch(const TLayerRules& layer, uint8_t centre, Matches matches)
{
    for (const TCandidate& candidate : layer.byCentre[centre])
        if (matches(candidate))
            return candidate.rule;
    return nullptr;
}

// What a cell holding `chip` becomes when `match` is the first rule of its layer that matches.
uint16_t Decided(const TLayerRules& layer, const TCompiledRule* match, uint16_t chip, int32_t column, int32_t row)
{
    if (match)
        return ChipAt(*match, column, row);
    return layer.owned->test(chip) ? ChipNone : chip;
}

// The layers the rules work on, and what becomes of the cells they change.
struct TTarget {
    TChipLayer& back;
    TChipLayer& fore;
    const THitLayer& hit;
};

// Goes through the columns [left, right) and rows [top, bottom) of the target, column by column,
// calling changed(layer, column, row, before, after) for every cell whose chip changes (after the
// cell is written). Stops and returns false when stop(columns done) says so between columns.
template <int Side, typename Changed, typename Stop>
bool ApplyOver(const TCompiledRules& compiled, TTarget target, const TRect& area, Changed changed, Stop stop)
{
    constexpr int half = HalfOf(Side);
    const int32_t columns = target.hit.Columns(), rows = target.hit.Rows();
    // Hit values above 15 read as empty, as a save writes them.
    const auto hitAt = [](const uint8_t* column, int32_t row) { return std::min(column[row], HitNone); };
    // The hit values below the neighbourhood's columns, the edge extended.
    std::array<const uint8_t*, Side> hitColumns{};
    const auto rowWordAt = [&](int32_t r) {
        uint64_t word = 0;
        const int32_t at = std::clamp(r, 0, rows - 1);
        for (int x = 0; x < Side; ++x)
            word = word << 4 | hitAt(hitColumns[size_t(x)], at);
        return word;
    };
    // A side of 3 keeps the whole neighbourhood in one word, a larger one its rows, the top first.
    uint64_t word = 0;
    std::array<uint64_t, Side> rowWords{};
    const auto matches = [&](const TCandidate& candidate) {
        if constexpr (Side == 3) {
            return candidate.whole.Passes(word);
        } else {
            for (const auto& [y, test] : candidate.rule->rows)
                if (!test.Passes(rowWords[size_t(y)]))
                    return false;
            return true;
        }
    };
    // Read through the layer as it is, written through a column taken only when a cell changes:
    // the column is counted as changed only then.
    const auto decide = [&](const TLayerRules& layer, TChipLayer& cells, const uint16_t* read, uint16_t*& write,
                            TLayerId id, int32_t c, int32_t r, const TCompiledRule* match) {
        const uint16_t before = read[r], after = Decided(layer, match, before, c, r);
        if (after != before) {
            if (!write)
                write = cells[c];
            write[r] = after;
            changed(id, c, r, before, after);
        }
    };

    for (int32_t c = area.Left; c < area.Right; ++c) {
        if (stop(c - area.Left))
            return false;
        for (int x = 0; x < Side; ++x)
            hitColumns[size_t(x)] = target.hit[std::clamp(c - half + x, 0, columns - 1)];
        const uint8_t* hits = target.hit[c];
        const uint16_t* back = compiled.back.any ? std::as_const(target.back)[c] : nullptr;
        const uint16_t* fore = compiled.fore.any ? std::as_const(target.fore)[c] : nullptr;
        uint16_t *backWrite = nullptr, *foreWrite = nullptr;
        word = 0;
        for (int y = 0; y < Side - 1; ++y) {
            const uint64_t rowWord = rowWordAt(area.Top - half + y);
            if constexpr (Side == 3)
                word = word << 12 | rowWord;
            else
                rowWords[size_t(y + 1)] = rowWord;
        }
        // Large areas of one kind give the same neighbourhood again and again: its matches are
        // kept while it lasts.
        uint64_t lastWord = ~uint64_t(0);
        const TCompiledRule *backMatch = nullptr, *foreMatch = nullptr;
        for (int32_t r = area.Top; r < area.Bottom; ++r) {
            const uint64_t next = rowWordAt(r + half);
            const uint8_t centre = hitAt(hits, r);
            if constexpr (Side == 3) {
                word = (word << 12 | next) & ((uint64_t(1) << 36) - 1);
                if (word != lastWord) {
                    lastWord = word;
                    backMatch = back ? FirstMatch(compiled.back, centre, matches) : nullptr;
                    foreMatch = fore ? FirstMatch(compiled.fore, centre, matches) : nullptr;
                }
            } else {
                std::copy(rowWords.begin() + 1, rowWords.end(), rowWords.begin());
                rowWords[Side - 1] = next;
                backMatch = back ? FirstMatch(compiled.back, centre, matches) : nullptr;
                foreMatch = fore ? FirstMatch(compiled.fore, centre, matches) : nullptr;
            }
            if (back)
                decide(compiled.back, target.back, back, backWrite, TLayerId::Back, c, r, backMatch);
            if (fore)
                decide(compiled.fore, target.fore, fore, foreWrite, TLayerId::Fore, c, r, foreMatch);
        }
    }
    return true;
}

template <typename Changed, typename Stop>
bool Apply(const TTileRules& rules, TTarget target, const TRect& area, Changed changed, Stop stop)
{
    const TCompiledRules compiled(rules);
    switch (compiled.side) {
    case 5: return ApplyOver<5>(compiled, target, area, changed, stop);
    case 7: return ApplyOver<7>(compiled, target, area, changed, stop);
    default: return ApplyOver<3>(compiled, target, area, changed, stop);
    }
}

// The area within the layers; empty when the layers have no cells.
TRect Clipped(const TRect& area, const THitLayer& hit)
{
    TRect clipped{std::max(area.Left, 0), std::max(area.Top, 0), std::min(area.Right, hit.Columns()),
        std::min(area.Bottom, hit.Rows())};
    if (clipped.Left >= clipped.Right || clipped.Top >= clipped.Bottom)
        return {};
    return clipped;
}

TCellChanges ApplyToArea(const TTileRules& rules, TTarget target, const TRect& area)
{
    TCellChanges changes;
    const TRect clipped = Clipped(area, target.hit);
    // Layers of another size than the hit layer would be read beyond their cells.
    if (rules.rules.empty() || clipped == TRect{} || target.back.Columns() != target.hit.Columns() ||
        target.back.Rows() != target.hit.Rows() || target.fore.Columns() != target.hit.Columns() ||
        target.fore.Rows() != target.hit.Rows())
        return changes;
    Apply(
        rules, target, clipped,
        [&](TLayerId layer, int32_t c, int32_t r, uint16_t before, uint16_t after) {
            changes.push_back({layer, {c, r}, before, after});
        },
        [](int32_t) { return false; });
    return changes;
}

} // namespace

int TTileRules::Reach() const
{
    int reach = 0;
    for (const TTileRule& rule : rules)
        reach = std::max(reach, HalfOf(rule.side));
    return reach;
}

TCellChanges ApplyTileRules(const TTileRules& rules, TStageLayers& stage, const TRect& area)
{
    return ApplyToArea(rules, {stage.back, stage.fore, stage.hit}, area);
}

TCellChanges ApplyTileRulesToStage(const TTileRules& rules, const TRect& area)
{
    return ApplyToArea(rules, {MapBack, MapFore, MapHit}, area);
}

bool ApplyTileRulesToAll(
    const TTileRules& rules, TStageLayers& stage, const std::function<bool(int64_t done, int64_t total)>& progress)
{
    const TTarget target{stage.back, stage.fore, stage.hit};
    const TRect all = Clipped({0, 0, stage.hit.Columns(), stage.hit.Rows()}, stage.hit);
    if (rules.rules.empty() || all == TRect{} || stage.back.Columns() != stage.hit.Columns() ||
        stage.back.Rows() != stage.hit.Rows() || stage.fore.Columns() != stage.hit.Columns() ||
        stage.fore.Rows() != stage.hit.Rows())
        return true;
    const int64_t rows = all.Bottom, total = int64_t(all.Right) * rows;
    // Asked about every 64 Ki cells: often enough for a cancel to be felt at once.
    const int32_t columnsPerReport = std::max<int32_t>(1, int32_t(65536 / rows));
    return Apply(
        rules, target, all, [](TLayerId, int32_t, int32_t, uint16_t, uint16_t) {},
        [&](int32_t done) { return progress && done % columnsPerReport == 0 && !progress(done * rows, total); });
}

TCellChanges ApplyChipHits(const TTileRules& rules, const TCellChanges& changes)
{
    TCellChanges hits;
    if (rules.chipHits.empty())
        return hits;
    for (const TCellChange& change : changes) {
        if (change.layer == TLayerId::Hit)
            continue;
        const auto listed = rules.chipHits.find(change.after);
        if (listed == rules.chipHits.end())
            continue;
        if (const auto written = WriteLayerCell(TLayerId::Hit, change.cell, listed->second))
            hits.push_back(*written);
    }
    return hits;
}
