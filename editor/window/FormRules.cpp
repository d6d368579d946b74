// Auto-tiling in the window: the rules of the chip sheet (NAME.rules.json beside it, loaded with
// it, or a file chosen by ツール > ルールを読み込む…), applied live to every change of hit cells in
// the same undo step as the change while ツール > 自動タイル is on, or to the whole stage by
// ツール > ルールを全体に適用 (Ctrl+R) as one step of its own; ツール > ルール編集… (Ctrl+Shift+R)
// opens the rules window (RulesEditor.h), whose rules the view shows as a preview.
#include "editor/window/Form.h"
#include "editor/window/Messages.h"
#include "files/RulesFile.h"
#include "platform/Progress.h"
#include "stage/CellRegion.h"
#include "stage/PenEdit.h"
#include "stage/Stage.h"
#include "stage/Stamp.h"
#include "stage/StepNames.h"
#include "stage/ViewZoom.h"
#include "stage/WorkCost.h"

#include <QFileInfo>
#include <QScreen>
#include <algorithm>
#include <unordered_set>

namespace {

// The cells grown by the rules' reach on every side, kept to the stage: where the rules may write
// after a change of hit cells inside them.
TRect WithinReach(const TRect& cells, int reach)
{
    return {std::max(cells.Left - reach, 0), std::max(cells.Top - reach, 0),
        std::min(cells.Right + reach, ColumnsOf(StageWidth)), std::min(cells.Bottom + reach, RowsOf(StageHeight))};
}

// The rectangle of cells that holds every cell of the changes in a layer; nothing when no change
// is in the layer.
std::optional<TRect> AroundChanges(const TCellChanges& changes, TLayerId layer)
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
    return around;
}

uint64_t CellKey(TCell cell) { return uint64_t(uint32_t(cell.column)) << 32 | uint32_t(cell.row); }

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
    // A cell whose hit value the change itself sets keeps it. One pass over the changes: a paste
    // of all layers may hold a million of them.
    TCellChanges hits;
    if (!tileRules_.chipHits.empty()) {
        std::unordered_set<uint64_t> hitCells;
        for (const TCellChange& change : changes)
            if (change.layer == TLayerId::Hit)
                hitCells.insert(CellKey(change.cell));
        TCellChanges chips;
        for (const TCellChange& change : changes)
            if (change.layer != TLayerId::Hit && !hitCells.contains(CellKey(change.cell)))
                chips.push_back(change);
        if (!chips.empty())
            hits = ApplyChipHits(tileRules_, chips);
    }
    if (!tileRules_.rules.empty())
        if (const std::optional<TRect> changed = AroundChanges(changes, TLayerId::Hit)) {
            const TCellChanges ruled = ApplyTileRulesToStage(tileRules_, WithinReach(*changed, tileRules_.Reach()));
            changes.insert(changes.end(), ruled.begin(), ruled.end());
        }
    changes.insert(changes.end(), hits.begin(), hits.end());
}

TCellChanges TForm1::FollowRules(const TRegionChange& change)
{
    if (!AutoTiling())
        return {};
    if (change.layer == TLayerId::Hit)
        return tileRules_.rules.empty()
            ? TCellChanges()
            : ApplyTileRulesToStage(tileRules_, WithinReach(change.cells.Bounds(), tileRules_.Reach()));
    // A chip filled in that chipHits lists sets the hit value of every cell filled.
    if (change.afterDrawn.Empty() && !tileRules_.chipHits.contains(change.after))
        return {};
    TCellChanges chips;
    chips.reserve(change.cells.Count());
    size_t k = 0;
    change.cells.ForEachRun([&](int32_t column, int32_t top, int32_t bottom) {
        for (int32_t row = top; row < bottom; ++row)
            chips.push_back({change.layer, {column, row}, ChipNone, change.After(k++)});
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

void TForm1::EditRulesClick()
{
    if (!rulesEditor_)
        rulesEditor_ = new TRulesEditor(*this, this);
    if (!rulesEditor_->isVisible()) {
        rulesEditor_->Edit(tileRules_);
        // Beside the main window, on its right, kept on the screen (on a small one it overlaps).
        const QRect screen = this->screen()->availableGeometry();
        const QSize size = rulesEditor_->frameGeometry().size();
        rulesEditor_->move(
            std::max(screen.left(), std::min(frameGeometry().right() + 8, screen.right() - size.width())),
            std::max(screen.top(), std::min(frameGeometry().top(), screen.bottom() - size.height())));
        rulesEditor_->show();
    }
    rulesEditor_->raise();
    rulesEditor_->activateWindow();
}

const TBitmap* TForm1::SheetPicture() const { return MapChipBmp.get(); }

const TBitmap* TForm1::HitChipPicture() const { return HitChipBmp.get(); }

std::vector<uint16_t> TForm1::ChosenChips() const
{
    if (const std::optional<TRect>& block = PenStamp.sheetBlock) {
        std::vector<uint16_t> chips;
        for (int32_t row = block->Top; row < block->Bottom; ++row)
            for (int32_t column = block->Left; column < block->Right; ++column)
                chips.push_back(uint16_t(row * 16 + column));
        return chips;
    }
    return {uint16_t(CurMapChip)};
}

uint8_t TForm1::ChosenHitValue() const { return uint8_t(std::clamp(CurHitChip, 0, int(HitNone))); }

void TForm1::PreviewRules(const TTileRules* rules)
{
    previewRules_ = rules;
    MapDraw();
}

void TForm1::ApplyRulesToStage(const TTileRules& rules)
{
    UseRules(rules);
    ApplyRulesToAllClick();
}

void TForm1::RulesSaved(const TTileRules& rules) { UseRules(rules); }

QString TForm1::RulesFileOfSheet() const { return sheetFile_.isEmpty() ? QString() : RulesFileOf(sheetFile_); }

bool TForm1::ExampleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button != mbRight || !Shift.Ctrl || !rulesEditor_ || !rulesEditor_->isVisible())
        return false;
    exampleHeld_ = true;
    const std::optional<TCell> cell = CellUnderViewPixel(X, Y);
    if (!cell)
        return true;
    // The hit layer holds no chip: a rule for it is taken from the background.
    const TLayerId layer = EditLayer() == TLayerId::Hit ? TLayerId::Back : EditLayer();
    const std::optional<uint16_t> chip = ReadLayerCell(layer, *cell);
    if (!chip || *chip == ChipNone)
        return true; // an empty cell shows no chip to write
    // Beyond the stage's edges the pattern reads the nearest cell, as the rules do.
    std::vector<uint8_t> hits;
    for (int row = -1; row <= 1; ++row)
        for (int column = -1; column <= 1; ++column) {
            const TCell at{std::clamp(cell->column + column, 0, MapHit.Columns() - 1),
                std::clamp(cell->row + row, 0, MapHit.Rows() - 1)};
            hits.push_back(uint8_t(ReadLayerCell(TLayerId::Hit, at).value_or(HitNone)));
        }
    rulesEditor_->AddRuleFromExample(hits, layer, *chip);
    return true;
}

TCellChanges TForm1::PreviewShownCells()
{
    // Only while the copy differs from the rules in force, and not while a long command works on
    // the stage on its thread.
    if (!previewRules_ || *previewRules_ == tileRules_ || LongWork.Running())
        return {};
    // The rules write only the cells they are applied to and read only the hit layer, which they
    // leave alone: the cells shown are all the preview needs. Far out the view shows so many
    // cells that the preview would cost more than the redraw itself; beyond a million it is left
    // out (the view then shows the stage as it is).
    constexpr int64_t MaxPreviewCells = 1'000'000;
    const TViewPlace place = CurrentViewPlace();
    const auto cells = [](int64_t from, int64_t span, int32_t count) {
        const int64_t first = std::clamp<int64_t>(from / CellSize - 1, 0, count);
        const int64_t last = std::clamp<int64_t>((from + span) / CellSize + 1, 0, count);
        return std::pair{int32_t(first), int32_t(last)};
    };
    const auto [left, right] = cells(place.left, StageSpan(place.zoom, ViewWidth), ColumnsOf(StageWidth));
    const auto [top, bottom] = cells(place.top, StageSpan(place.zoom, ViewHeight), RowsOf(StageHeight));
    if (int64_t(right - left) * int64_t(bottom - top) > MaxPreviewCells)
        return {};
    return ApplyTileRulesToStage(*previewRules_, {left, top, right, bottom});
}
