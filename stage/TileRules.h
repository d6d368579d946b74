#pragma once
// Auto-tiling: rules that write chips into the background and foreground from the hit layer
// around each cell. A rule is a square pattern over hit values, centred on the cell it writes, and
// the chips it writes there; the rules of a layer are tried in order and the first that matches
// decides. Where none matches, a cell holding a chip that some rule of that layer can write
// becomes empty, and any other chip stays: what the user painted by hand is kept.
//
// A pattern cell beyond the stage's edge reads the nearest cell of the stage. Among a rule's chips
// the one written depends only on the cell's position and the rule's index (weighted when the rule
// has weights), so applying the same rules twice writes the same chips, and neighbours differ.
// Hit values above 15 read as the empty value, as a save writes them. The rules are taken as the
// rules file gives them: each within the limits below, its pattern side x side tokens.
#include "stage/LayerCell.h"
#include "stage/StageLayers.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

// One cell of a pattern: any hit value, the value, or any value but it.
struct TPatternToken {
    enum class TKind : uint8_t { Any, Is, IsNot };
    TKind kind = TKind::Any;
    uint8_t value = 0; // 0 to 15 (15: the empty hit value) for Is and IsNot
    friend bool operator==(const TPatternToken&, const TPatternToken&) = default;
};

struct TTileRule {
    QString name;
    TLayerId layer = TLayerId::Back; // Back or Fore
    int side = 1; // 1, 3, 5 or 7
    std::vector<TPatternToken> pattern; // side x side, row by row from the top; the centre is written
    std::vector<uint16_t> chips; // 1 to 64 chips of the sheet
    std::vector<uint32_t> weights; // empty (all alike), or one of at least 1 for each chip
    friend bool operator==(const TTileRule&, const TTileRule&) = default;
};

// The largest counts a rules file may hold.
constexpr size_t MaxTileRules = 4096;
constexpr size_t MaxRuleChips = 64;
constexpr int MaxPatternSide = 7;

struct TTileRules {
    std::vector<TTileRule> rules;
    // A chip the user puts into the background or foreground sets the cell's hit value to this.
    std::map<uint16_t, uint8_t> chipHits;

    bool Empty() const { return rules.empty() && chipHits.empty(); }
    // How far from a changed hit cell the rules may write: the largest pattern's half side.
    int Reach() const;
    friend bool operator==(const TTileRules&, const TTileRules&) = default;
};

// The rules applied to the cells of `area` (cells, Right and Bottom exclusive, clipped to the
// stage) of the background and foreground of `stage`, read from its hit layer. Returns the cells
// it changed, each once, with their values before and after.
TCellChanges ApplyTileRules(const TTileRules& rules, TStageLayers& stage, const TRect& area);

// The same on the stage being edited.
TCellChanges ApplyTileRulesToStage(const TTileRules& rules, const TRect& area);

// The rules applied to every cell of `stage`, in place, with no record of the changes (the caller
// keeps the stage as it was, as the undo step). `progress(done, total)` is called now and then
// with cells done; when it answers false the work stops and returns false, leaving the stage part
// done (the caller puts back what it kept). Extra memory: at most 2 bytes a cell.
bool ApplyTileRulesToAll(const TTileRules& rules, TStageLayers& stage,
    const std::function<bool(int64_t done, int64_t total)>& progress = {});

// The hit values chipHits sets for chips the user put into the background or foreground: for
// each change of `changes` in those layers whose new chip is listed, the change of the cell's hit
// value in the stage being edited (written there). Cells whose hit value already is the listed
// one are left out.
TCellChanges ApplyChipHits(const TTileRules& rules, const TCellChanges& changes);
