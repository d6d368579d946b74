#pragma once
// A tool of the stage view. The view's mouse handlers hand every press, drag and release to the
// tool that is chosen, at the pixel of the view where it happened; what the tool shows over the
// stage (a frame, a preview) it draws into the view's picture once the stage is drawn. A tool
// changes the stage only through the window's edit path (TForm1::ApplyCells and its kin).
#include "editor/window/Controls.h"

class QKeyEvent;
class TBitmap;
class TForm1;

class TTool {
public:
    explicit TTool(TForm1& form) : form_(form) { }
    virtual ~TTool() = default;
    TTool(const TTool&) = delete;
    TTool& operator=(const TTool&) = delete;

    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y) = 0;
    // The pointer moved over the view, with or without a button held; the window has moved the
    // pointer's position (MousePosX, MousePosY) there already.
    virtual void MouseMove(TShiftState, int, int) { }
    virtual void MouseUp(TMouseButton, TShiftState, int, int) { }
    virtual void DrawOver(TBitmap&) const { }
    // The pointer left the view.
    virtual void MouseLeave() { }
    // A key pressed in the window, after the key preview (FormKeyDown) has seen it and left it
    // to go on; true when the tool took it, and it goes no further.
    virtual bool KeyPress(const QKeyEvent&) { return false; }
    // Another tool is chosen: whatever this one had begun ends.
    virtual void Leave() { }

protected:
    TForm1& form_;
};
