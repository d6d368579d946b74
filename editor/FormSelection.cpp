// The selection's menu and the clipboard. What the clipboard does to the stage is in
// stage/Clipboard; the selection itself is the selection tool's (SelectionTool).
#include "editor/Form.h"
#include "editor/Messages.h"
#include "editor/SelectionTool.h"
#include "editor/SystemClipboard.h"
#include "stage/Clipboard.h"
#include "stage/Stage.h"

// Turns the selection and clipboard commands into cell changes, handed to ApplyCells with the name
// of the step. Copy1Click, Cut1Click and Paste1Click work on whatever selection or clip there is,
// while CopyClick, CutClick and DeleteSelectionClick first ask whether the selection tool is in
// use. PasteClick either puts the block down at its origin or starts a preview, and pasting_ is
// true from BeginPastePreview to EndPastePreview.
void TForm1::GroupToolClick() { ClearSelection(); }

void TForm1::Copy1Click()
{
    if (CopySelection(TLayerId(RadioEdit->ItemIndex())))
        PutOnSystemClipboard(ClipboardBlock());
}

// The view is redrawn also without a selection.
void TForm1::Cut1Click()
{
    TCellChanges changes = CutSelection(TLayerId(RadioEdit->ItemIndex()));
    // Without a selection the clipboard can still hold an earlier block, which must not replace
    // what is on the system clipboard.
    if (SelectionValid(SelRect))
        PutOnSystemClipboard(ClipboardBlock());
    ApplyCells(StepName::Cut, std::move(changes));
}

void TForm1::Paste1Click()
{
    if (std::optional<TCellChanges> changes = PasteClip())
        ApplyCells(StepName::Paste, std::move(*changes));
}

// False during a paste preview, so CopyClick, CutClick, DeleteSelectionClick and DeselectClick do
// nothing until it ends.
bool TForm1::SelectionToolChosen() const
{
    return !pasting_ && dynamic_cast<const TSelectionTool*>(Tools[currentTool_].tool.get());
}

bool TForm1::SelectionToolHasSelection() const { return SelectionToolChosen() && SelectionValid(SelRect); }

void TForm1::CopyClick(bool allLayers)
{
    if (!SelectionToolHasSelection())
        return;
    if (std::optional<TClipBlock> block = CopyBlock(SelRect, TLayerId(RadioEdit->ItemIndex()), allLayers)) {
        // The system clipboard is served first, since the block is moved away right after.
        PutOnSystemClipboard(*block);
        SetClipboard(std::move(*block));
    }
}

void TForm1::CutClick()
{
    if (SelectionToolHasSelection())
        Cut1Click();
}

void TForm1::PasteClick(bool keepPlace)
{
    const TSystemClip system = TakeFromSystemClipboard();
    if (system.refused) {
        ShowMessage(WindowMessage::ClipboardRefused);
        return;
    }
    // A block from the system clipboard becomes our own, so that the popup menu pastes it too.
    if (system.block)
        SetClipboard(*system.block);
    // Without a block from the system clipboard, the editor's own clipboard is pasted.
    TClipBlock block = ClipboardBlock();
    if (block.Empty())
        return;
    if (keepPlace) {
        EndPastePreview(false);
        const TCell at = block.origin;
        ApplyCells(StepName::PasteInPlace, PasteBlock(block, at.column, at.row));
        return;
    }
    BeginPastePreview(std::move(block));
}

void TForm1::SelectAllClick()
{
    for (size_t i = 0; i < Tools.size(); ++i)
        if (dynamic_cast<const TSelectionTool*>(Tools[i].tool.get()))
            ChooseTool(i);
    TSelectionTool::Select({0, 0, MapBack.Columns(), MapBack.Rows()});
    MapDraw();
}

void TForm1::DeleteSelectionClick()
{
    if (SelectionToolHasSelection())
        ApplyCells(StepName::DeleteSelection, EmptyCells(SelRect, TLayerId(RadioEdit->ItemIndex())));
}

void TForm1::DeselectClick()
{
    if (!SelectionToolChosen())
        return;
    ClearSelection();
    MapDraw();
}

void TForm1::BeginPastePreview(TClipBlock block)
{
    // A second paste during a preview only replaces the block: the current tool has been left
    // already.
    if (!pasting_)
        Tools[currentTool_].tool->Leave();
    pasting_ = true;
    pasteTool_->Begin(std::move(block));
    MapDraw();
}

void TForm1::EndPastePreview(bool redraw)
{
    if (!pasting_)
        return;
    pasting_ = false;
    // Leave empties the tool's block, so a caller that still needs it moves it out first.
    pasteTool_->Leave();
    if (redraw)
        MapDraw();
}
