// The selection's menu and the clipboard. What the clipboard does to the stage is in
// stage/Clipboard; the selection itself is the selection tool's (SelectionTool).
#include "editor/window/Form.h"
#include "editor/window/Messages.h"
#include "editor/tools/SelectionTool.h"
#include "editor/session/SystemClipboard.h"
#include "stage/Clipboard.h"
#include "stage/Stage.h"
#include "stage/StepNames.h"

void TForm1::GroupToolClick() { ClearSelection(); }

void TForm1::Copy1Click()
{
    if (CopySelection(EditLayer()))
        PutOnSystemClipboard(ClipboardBlock());
}

// The view is redrawn also without a selection.
void TForm1::Cut1Click()
{
    TCellChanges changes = CutSelection(EditLayer());
    if (SelectionValid(SelRect))
        PutOnSystemClipboard(ClipboardBlock());
    ApplyCells(StepName::Cut, std::move(changes));
}

void TForm1::Paste1Click()
{
    if (std::optional<TCellChanges> changes = PasteClip())
        ApplyCells(StepName::Paste, std::move(*changes));
}

bool TForm1::SelectionToolHasSelection() const
{
    return ToolTable.Holds(TToolId::Selection) && SelectionValid(SelRect);
}

void TForm1::CopyClick(bool allLayers)
{
    if (!SelectionToolHasSelection())
        return;
    if (std::optional<TClipBlock> block = CopyBlock(SelRect, EditLayer(), allLayers)) {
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
        ShowMessage(WindowMessage::ClipboardRefused());
        return;
    }
    // A block from the system clipboard becomes our own, so that the popup menu pastes it too.
    if (system.block)
        SetClipboard(*system.block);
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
    ChooseTool(*ToolTable.IndexOf(TToolId::Selection));
    TSelectionTool::Select({0, 0, MapBack.Columns(), MapBack.Rows()});
    MapDraw();
}

void TForm1::DeleteSelectionClick()
{
    if (SelectionToolHasSelection())
        ApplyCells(StepName::DeleteSelection, EmptyCells(SelRect, EditLayer()));
}

void TForm1::DeselectClick()
{
    if (!ToolTable.Holds(TToolId::Selection))
        return;
    ClearSelection();
    MapDraw();
}

void TForm1::BeginPastePreview(TClipBlock block)
{
    ToolTable.BeginPaste(std::move(block));
    MapDraw();
}

void TForm1::EndPastePreview(bool redraw)
{
    if (ToolTable.EndPaste() && redraw)
        MapDraw();
}

void TForm1::OpenSelectionMenu(int x, int y)
{
    const bool selected = SelectionValid(SelRect);
    TPopupMenu& menu = *PopupSelect;
    menu.Item(0)->setEnabled(selected);
    menu.Item(1)->setEnabled(selected);
    menu.Item(2)->setEnabled(!selected);
    // The image's offset inside the scroll box is not added: the menu opens a little above and
    // left of the pointer.
    const QPoint at = Client->mapToGlobal(ScrollImgBack->pos() + ImgBack->LogicalPoint(QPoint(x, y)));
    menu.Popup(at.x(), at.y());
}
