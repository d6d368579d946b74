#include "stage/TileRules.h"

#include <algorithm>
#include <array>
#include <bit>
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

// A row of a larger neighbourhood that a rule tests.
struct TRowTest {
    int row;
    TWordTest test;
};

// A rule as it is tried on a neighbourhood of side `side` (3 or more), whatever its own side.
// Small and allocated with the others: the rules are compiled again for every small area the
// window gives them, so compiling costs a few allocations whatever their number.
struct TCompiledRule {
    uint32_t index = 0; // in the file: what the choice of chip depends on
    const TTileRule* rule = nullptr;
    TWordTest whole; // side 3: the whole neighbourhood
    const TRowTest* rows = nullptr; // larger sides: the rows that test anything
    int rowCount = 0;
    // The chips' cumulative weights, one for each chip; null when all are alike.
    const uint64_t* cumulative = nullptr;
};

// Compiles the rule into `compiled`, its rows of a larger side onto `rows` (which has room).
void Compile(const TTileRule& rule, uint32_t index, int side, TCompiledRule& compiled, std::vector<TRowTest>& rows)
{
    compiled.index = index;
    compiled.rule = &rule;
    const int offset = HalfOf(side) - HalfOf(rule.side);
    if (side == 3) {
        for (int py = 0; py < rule.side; ++py)
            for (int px = 0; px < rule.side; ++px) {
                const int y = py + offset, x = px + offset;
                compiled.whole.Add(rule.pattern[size_t(py * rule.side + px)], (side - 1 - y) * side + side - 1 - x);
            }
        return;
    }
    compiled.rows = rows.data() + rows.size();
    for (int py = 0; py < rule.side; ++py) {
        TWordTest test;
        for (int px = 0; px < rule.side; ++px)
            test.Add(rule.pattern[size_t(py * rule.side + px)], side - 1 - px - offset);
        if (!test.Trivial()) {
            rows.push_back({py + offset, test});
            ++compiled.rowCount;
        }
    }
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
    if (!compiled.cumulative)
        return chips[size_t((unsigned __int128)hash * chips.size() >> 64)];
    const uint64_t* const end = compiled.cumulative + chips.size();
    const uint64_t at = uint64_t((unsigned __int128)hash * end[-1] >> 64);
    const size_t i = size_t(std::upper_bound(compiled.cumulative, end, at) - compiled.cumulative);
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
    std::vector<TCandidate> candidates; // those of centre value v from start[v] to start[v + 1]
    std::array<uint32_t, 17> start{};
    std::vector<uint64_t> owned; // a bit for each chip up to the highest the rules write
    bool any = false;

    bool Owns(uint16_t chip) const
    {
        const size_t word = chip / 64u;
        return word < owned.size() && (owned[word] >> chip % 64u & 1) != 0;
    }
};

// The centre values the rule can match, a bit for each.
uint32_t CentreValues(const TTileRule& rule)
{
    const TPatternToken& centre = rule.pattern[rule.pattern.size() / 2];
    switch (centre.kind) {
    case TPatternToken::TKind::Any: break;
    case TPatternToken::TKind::Is: return uint32_t(1) << centre.value;
    case TPatternToken::TKind::IsNot: return 0xFFFFu & ~(uint32_t(1) << centre.value);
    }
    return 0xFFFFu;
}

struct TCompiledRules {
    int side = 3; // of the neighbourhood read: 3 for rules of side 1 and 3
    std::vector<TCompiledRule> rules;
    std::vector<TRowTest> rows;
    std::vector<uint64_t> cumulative;
    TLayerRules back, fore;

    explicit TCompiledRules(const TTileRules& source)
    {
        size_t weights = 0;
        for (const TTileRule& rule : source.rules) {
            side = std::max(side, rule.side);
            weights += rule.weights.size();
        }
        rules.resize(source.rules.size());
        if (side > 3)
            rows.reserve(source.rules.size() * size_t(side));
        cumulative.reserve(weights);
        for (size_t i = 0; i < source.rules.size(); ++i) {
            const TTileRule& rule = source.rules[i];
            TCompiledRule& compiled = rules[i];
            Compile(rule, uint32_t(i), side, compiled, rows);
            if (!rule.weights.empty()) {
                compiled.cumulative = cumulative.data() + cumulative.size();
                uint64_t total = 0;
                for (const uint32_t weight : rule.weights)
                    cumulative.push_back(total += weight);
            }
        }
        // Each layer's candidates sorted by centre value, file order kept within each value.
        for (const TCompiledRule& compiled : rules) {
            TLayerRules& layer = compiled.rule->layer == TLayerId::Fore ? fore : back;
            layer.any = true;
            for (uint32_t values = CentreValues(*compiled.rule); values != 0; values &= values - 1)
                ++layer.start[size_t(std::countr_zero(values)) + 1];
        }
        for (TLayerRules* layer : {&back, &fore}) {
            for (size_t v = 1; v < layer->start.size(); ++v)
                layer->start[v] += layer->start[v - 1];
            layer->candidates.resize(layer->start[16]);
        }
        std::array<uint32_t, 16> backNext{}, foreNext{};
        std::copy_n(back.start.begin(), 16, backNext.begin());
        std::copy_n(fore.start.begin(), 16, foreNext.begin());
        size_t backHighest = 0, foreHighest = 0;
        for (const TCompiledRule& compiled : rules) {
            const bool isFore = compiled.rule->layer == TLayerId::Fore;
            TLayerRules& layer = isFore ? fore : back;
            std::array<uint32_t, 16>& next = isFore ? foreNext : backNext;
            for (uint32_t values = CentreValues(*compiled.rule); values != 0; values &= values - 1)
                layer.candidates[next[size_t(std::countr_zero(values))]++] = {compiled.whole, &compiled};
            size_t& highest = isFore ? foreHighest : backHighest;
            for (const uint16_t chip : compiled.rule->chips)
                highest = std::max<size_t>(highest, chip);
        }
        back.owned.assign(back.any ? backHighest / 64 + 1 : 0, 0);
        fore.owned.assign(fore.any ? foreHighest / 64 + 1 : 0, 0);
        for (const TCompiledRule& compiled : rules) {
            TLayerRules& layer = compiled.rule->layer == TLayerId::Fore ? fore : back;
            for (const uint16_t chip : compiled.rule->chips)
                layer.owned[chip / 64u] |= uint64_t(1) << chip % 64u;
        }
    }
};

// The first rule of a layer that matches the neighbourhood, the centre value given and the rest
// tried by `matches`; nothing when none does.
template <typename Matches> const TCompiledRule* FirstMatch(const TLayerRules& layer, uint8_t centre, Matches matches)
{
    const TCandidate* const end = layer.candidates.data() + layer.start[centre + 1u];
    for (const TCandidate* candidate = layer.candidates.data() + layer.start[centre]; candidate != end; ++candidate)
        if (matches(*candidate))
            return candidate->rule;
    return nullptr;
}

// What a cell holding `chip` becomes when `match` is the first rule of its layer that matches.
uint16_t Decided(const TLayerRules& layer, const TCompiledRule* match, uint16_t chip, int32_t column, int32_t row)
{
    if (match)
        return ChipAt(*match, column, row);
    return layer.Owns(chip) ? ChipNone : chip;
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
            const TCompiledRule& rule = *candidate.rule;
            for (int i = 0; i < rule.rowCount; ++i)
                if (!rule.rows[i].test.Passes(rowWords[size_t(rule.rows[i].row)]))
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

// Whether the chip layers have the hit layer's cells: others would be read beyond their cells.
bool LayersAgree(const TTarget& target)
{
    return target.back.Columns() == target.hit.Columns() && target.back.Rows() == target.hit.Rows() &&
        target.fore.Columns() == target.hit.Columns() && target.fore.Rows() == target.hit.Rows();
}

TCellChanges ApplyToArea(const TTileRules& rules, TTarget target, const TRect& area)
{
    TCellChanges changes;
    const TRect clipped = Clipped(area, target.hit);
    if (rules.rules.empty() || clipped == TRect{} || !LayersAgree(target))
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
    if (rules.rules.empty() || all == TRect{} || !LayersAgree(target))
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
