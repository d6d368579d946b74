// The stage view's mouse: the pointer's position under it, and every press, drag and release
// handed to the chosen tool, but for a pan with Space held.
#include "editor/window/Form.h"
#include "stage/PenEdit.h"
#include "stage/Stage.h"

void TForm1::ImgBackMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (PanMouseDown(Button, X, Y) || ExampleMouseDown(Button, Shift, X, Y))
        return;
    ToolTable.Current().MouseDown(Button, Shift, X, Y);
}

void TForm1::ImgBackMouseMove(TShiftState Shift, int X, int Y)
{
    const TCell pointer = MovePointerTo(X, Y);
    LblMousePos->SetCaption(QStringLiteral("(%1, %2) ").arg(MousePosX).arg(MousePosY));
    pointerCellShown_ = pointer;
    ShowPointerCell();
    if (PanMouseMove(X, Y) || exampleHeld_)
        return;
    ToolTable.Current().MouseMove(Shift, X, Y);
}

void TForm1::ImgBackMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (exampleHeld_) {
        exampleHeld_ = exampleHeld_ && Button != mbRight;
        return;
    }
    if (PanMouseUp(Button))
        return;
    ToolTable.Current().MouseUp(Button, Shift, X, Y);
}

void TForm1::ImgBackMouseLeave() { ToolTable.Current().MouseLeave(); }

// The rest of what the tools ask of the window (the edit path is in FormHistory.cpp, the
// selection's menu and the paste in FormSelection.cpp).
TLayerId TForm1::EditLayer() const { return TLayerId(RadioEdit->ItemIndex()); }

bool TForm1::RunLongWork(const QString& name, int64_t cost, const std::function<void()>& work)
{
    return LongWork.Run(name, cost, work);
}

void TForm1::ChipChoiceChanged(TPalette palette)
{
    if (palette == TPalette::Hits)
        HitChipLine();
    else
        MapChipLine();
}
