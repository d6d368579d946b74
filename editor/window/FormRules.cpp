// Auto-tiling in the window: the rules of the chip sheet (NAME.rules.json beside it, loaded with
// it, or a file chosen by ツール > ルールを読み込む…), applied live to every change of hit cells in
// the same undo step as the change while ツール > 自動タイル is on, or to the whole stage by
// ツール > ルールを全体に適用 (Ctrl+R) as one step of its own.
#include "editor/window/Form.h"
#include "editor/window/Messages.h"
#include "files/RulesFile.h"
#include "platform/Progress.h"
#include "stage/CellRegion.h"
#include "stage/Stage.h"
#include "stage/StepNames.h"
#include "stage/WorkCost.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// The rectangle of cells that holds every cell of the changes in a layer, grown by `reach` on
// every side and kept to the stage; nothing when no change is in the layer.
std::optional<TRect> AroundChanges(const TCellChanges& changes, TLayerId layer, int reach)
{
    std::optional<TRect> around;
    for (const TCellChange& change : changes) {
        if (change.layer != layer || change.before == change.after)
            continue;
        const TRect cell{change.cell.column, change.cell.row, change.cell.column + 1, change.cell.row + 1};
        around = around ? TRect{std::min(around->Left, cell.Left), std::min(around->Top, cell.Top),
                              std::max(around->Right, cell.Right), std::max(around->Bottom, cell.Bottom)}
                        : cell;
    }
    if (!around)
        return std::nullopt;
    return TRect{std::max(around->Left - reach, 0), std::max(around->Top - reach, 0),
        std::min(around->Right + reach, ColumnsOf(StageWidth)), std::min(around->Bottom + reach, RowsOf(StageHeight))};
}

} // namespace

void TForm1::ShowRules()
{
    const bool any = !tileRules_.Empty();
    MenuAutoTile->setEnabled(any);
    MenuApplyRules->setEnabled(!tileRules_.rules.empty());
    MenuRulesShown->setVisible(any);
    MenuRulesShown->setText(tr("ルール: %1 個").arg(tileRules_.rules.size()));
}

bool TForm1::AutoTiling() const { return MenuAutoTile->isChecked() && !tileRules_.Empty(); }

void TForm1::UseRules(TTileRules rules)
{
    tileRules_ = std::move(rules);
    tileRulesBytes_ = tileRules_.Empty() ? QByteArray() : RulesFileBytes(tileRules_);
    // Rules just loaded work at once; without rules there is nothing to switch on.
    MenuAutoTile->setChecked(!tileRules_.Empty());
    ShowRules();
}

void TForm1::UseRulesOfSheet(const QString& sheetFile)
{
    // The rules belong to the sheet: a sheet without a rules file has none.
    const QString rulesFile = RulesFileOf(sheetFile);
    if (!QFileInfo(rulesFile).isFile()) {
        UseRules({});
        return;
    }
    LoadRulesFile(rulesFile);
}

bool TForm1::LoadRulesFile(const QString& fileName)
{
    TRulesRead read = ReadRulesFile(fileName, CurrentSheetChips().value_or(0));
    if (!read.rules) {
        // Refused whole: the rules in force stay.
        ShowMessage(read.error);
        return false;
    }
    UseRules(std::move(*read.rules));
    return true;
}

void TForm1::LoadRulesClick()
{
    if (DlgRules.Execute())
        LoadRulesFile(DlgRules.FileName);
}

void TForm1::FollowRules(TCellChanges& changes)
{
    if (!AutoTiling())
        return;
    // Hit values the user's chips set (chipHits) run no rules; the hit cells the user changed do.
    // A cell whose hit value the change itself sets keeps it.
    TCellChanges chips;
    for (const TCellChange& change : changes)
        if (change.layer != TLayerId::Hit &&
            std::none_of(changes.begin(), changes.end(),
                [&](const TCellChange& other) { return other.layer == TLayerId::Hit && other.cell == change.cell; }))
            chips.push_back(change);
    const std::optional<TRect> area =
        tileRules_.rules.empty() ? std::nullopt : AroundChanges(changes, TLayerId::Hit, tileRules_.Reach());
    TCellChanges hits =
        chips.empty() || tileRules_.chipHits.empty() ? TCellChanges() : ApplyChipHits(tileRules_, chips);
    if (area) {
        const TCellChanges ruled = ApplyTileRulesToStage(tileRules_, *area);
        changes.insert(changes.end(), ruled.begin(), ruled.end());
    }
    changes.insert(changes.end(), hits.begin(), hits.end());
}

TCellChanges TForm1::FollowRules(const TRegionChange& change)
{
    if (!AutoTiling())
        return {};
    TCellChanges following;
    if (change.layer == TLayerId::Hit) {
        if (tileRules_.rules.empty())
            return {};
        const int reach = tileRules_.Reach();
        const TRect& bounds = change.cells.Bounds();
        return ApplyTileRulesToStage(tileRules_,
            {std::max(bounds.Left - reach, 0), std::max(bounds.Top - reach, 0),
                std::min(bounds.Right + reach, ColumnsOf(StageWidth)),
                std::min(bounds.Bottom + reach, RowsOf(StageHeight))});
    }
    // A chip filled in that chipHits lists sets the hit value of every cell filled.
    if (!tileRules_.chipHits.contains(change.after))
        return {};
    TCellChanges chips;
    chips.reserve(change.cells.Count());
    change.cells.ForEachRun([&](int32_t column, int32_t top, int32_t bottom) {
        for (int32_t row = top; row < bottom; ++row)
            chips.push_back({change.layer, {column, row}, ChipNone, change.after});
    });
    return ApplyChipHits(tileRules_, chips);
}

void TForm1::ApplyRulesToAllClick()
{
    if (tileRules_.rules.empty())
        return;
    // The rules are applied to a copy, off the window's thread on a large stage; the copy takes
    // the stage's place only when they are done, and the stage it replaced is the step's.
    std::optional<TStageLayers> ruled;
    const TTileRules& rules = tileRules_;
    if (!RunLongWork(StepName::ApplyRules, StageCells() * WorkCost::ApplyRules, [&] {
            TStageLayers work = TStageLayers::OfStage();
            ApplyTileRulesToAll(rules, work, [](int64_t done, int64_t total) {
                ReportProgress(done, total);
                return true;
            });
            ruled = std::move(work);
        }))
        return;
    if (!ruled || (ruled->back == MapBack && ruled->fore == MapFore))
        return; // nothing to take back
    ruled->SwapWithStage();
    ApplyStage(StepName::ApplyRules, std::move(*ruled));
}
