// Any bytes as a rules file: the reader refuses them with a message that names the file, or
// takes rules within every limit of the format, which write back to bytes that read as the same
// rules; applied to a small stage, they write only their own chips and stay inside the layers.
#include "FuzzCheck.h"
#include "files/RulesFile.h"
#include "stage/StageLayers.h"
#include "stage/TileRules.h"

#include <algorithm>

namespace {

// The rules' limits, checked one by one.
bool WithinTheLimits(const TTileRules& rules, uint16_t sheetChips)
{
    if (rules.rules.size() > MaxTileRules)
        return false;
    for (const TTileRule& rule : rules.rules) {
        if (rule.side < 1 || rule.side > MaxPatternSide || rule.side % 2 == 0 ||
            rule.pattern.size() != size_t(rule.side * rule.side) || rule.chips.empty() ||
            rule.chips.size() > MaxRuleChips || (!rule.weights.empty() && rule.weights.size() != rule.chips.size()))
            return false;
        if (rule.layer != TLayerId::Back && rule.layer != TLayerId::Fore)
            return false;
        for (const TPatternToken& token : rule.pattern)
            if (token.value > 15 || (token.kind == TPatternToken::TKind::Any && token.value != 0))
                return false;
        for (const uint16_t chip : rule.chips)
            if (chip >= sheetChips)
                return false;
        if (std::count(rule.weights.begin(), rule.weights.end(), 0u) > 0)
            return false;
    }
    for (const auto& [chip, hit] : rules.chipHits)
        if (chip >= sheetChips || hit > 15)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    constexpr uint16_t SheetChips = 512;
    const QString name = QStringLiteral("fuzz.rules.json");
    const TRulesRead read = ParseRulesFile(bytes, name, SheetChips);
    if (!read.rules) {
        FUZZ_CHECK(read.error.contains(name), "a refusal names the file");
        return 0;
    }
    FUZZ_CHECK(read.error.isEmpty(), "rules taken come without a message");
    FUZZ_CHECK(WithinTheLimits(*read.rules, SheetChips), "rules taken lie within the format's limits");
    const TRulesRead again = ParseRulesFile(RulesFileBytes(*read.rules), name, SheetChips);
    FUZZ_CHECK(again.rules && *again.rules == *read.rules, "rules taken write back to bytes of the same rules");

    // A stage of 9 x 5 cells, the hit values 0 to 44 (values above 15 read as empty), chips that
    // no rule writes (the rules' lie below 512).
    TStageLayers stage = TStageLayers::Emptied(9 * 16, 5 * 16);
    for (int32_t c = 0; c < 9; ++c)
        for (int32_t r = 0; r < 5; ++r) {
            stage.hit[c][r] = uint8_t(c * 5 + r);
            stage.back[c][r] = uint16_t(1000 + c);
        }
    const TStageLayers before = stage;
    const TCellChanges changes = ApplyTileRules(*read.rules, stage, {-3, -3, 12, 8});
    for (const TCellChange& change : changes)
        FUZZ_CHECK(change.after == ChipNone || change.after < SheetChips, "rules write only their chips");
    FUZZ_CHECK(stage.hit == before.hit, "rules never write the hit layer");
    TStageLayers whole = before;
    FUZZ_CHECK(ApplyTileRulesToAll(*read.rules, whole) && whole == stage, "the whole stage writes what its area does");
    return 0;
}
