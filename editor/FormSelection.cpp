// The selection's menu and the clipboard. What the clipboard does to the stage is in
// stage/Clipboard; the selection itself is the selection tool's (SelectionTool).
#include "editor/Form.h"
#include "editor/Messages.h"
#include "stage/Clipboard.h"
#include "stage/Stage.h"

void TForm1::GroupToolClick() { ClearSelection(); }

void TForm1::Copy1Click() { CopySelection(RadioEdit->ItemIndex()); }

// The view is redrawn also without a selection.
void TForm1::Cut1Click() { ApplyCells(StepName::Cut, CutSelection(RadioEdit->ItemIndex())); }

void TForm1::Paste1Click()
{
    if (std::optional<TCellChanges> changes = PasteClip())
        ApplyCells(StepName::Paste, std::move(*changes));
}
