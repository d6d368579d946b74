// The stage view's mouse: the pointer's position under it, and every press, drag and release
// handed to the chosen tool, but for a pan with Space held.
#include "editor/window/Form.h"
#include "stage/PenEdit.h"
#include "stage/Stage.h"

void TForm1::ImgBackMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (PanMouseDown(Button, X, Y))
        return;
    CurrentTool().MouseDown(Button, Shift, X, Y);
}

void TForm1::ImgBackMouseMove(TShiftState Shift, int X, int Y)
{
    const TCell pointer = MovePointerTo(X, Y);
    LblMousePos->SetCaption(QStringLiteral("(%1, %2) ").arg(MousePosX).arg(MousePosY));
    LblMousePosP->SetCaption(QStringLiteral("(%1個目, %2個目) ").arg(pointer.column).arg(pointer.row));
    if (PanMouseMove(X, Y))
        return;
    CurrentTool().MouseMove(Shift, X, Y);
}

void TForm1::ImgBackMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (PanMouseUp(Button))
        return;
    CurrentTool().MouseUp(Button, Shift, X, Y);
}

void TForm1::ImgBackMouseLeave() { CurrentTool().MouseLeave(); }
