// Moving the view, what it shows, and the keyboard.
#include "editor/window/Form.h"
#include "editor/window/Keys.h"
#include "stage/Stage.h"
#include "stage/Stamp.h"

// The view moves one screen at a time and may stand one screen before the stage's first screen,
// so either end shows half of it empty.

void TForm1::StepView(int32_t& position, int step, bool allowed)
{
    if (!allowed)
        return;
    position += step;
    // Between screens (after the wheel or a pan) or zoomed, the step keeps to the edges that
    // the wheel keeps to.
    if (!ViewOnScreens())
        PutView(ClampViewPlace(CurrentViewPlace(), StageWidth, StageHeight));
    MapDraw();
    MiniMapDraw();
}

void TForm1::BtnLeftClick() { StepView(ViewPosX, -1, ViewPosX >= 0); }
void TForm1::BtnRightClick() { StepView(ViewPosX, +1, ViewPosX < StageWidth / ScreenWidth - 1); }
void TForm1::BtnUpClick() { StepView(ViewPosY, -1, ViewPosY >= 0); }
void TForm1::BtnDownClick() { StepView(ViewPosY, +1, ViewPosY < StageHeight / ScreenHeight - 1); }

// The view reads the boxes itself.
void TForm1::CheckBackClick() { MapDraw(); }
void TForm1::CheckForeClick() { MapDraw(); }
void TForm1::CheckHitClick() { MapDraw(); }
void TForm1::CheckGridClick() { MapDraw(); }
void TForm1::CheckSpGridClick() { MapDraw(); }

void TForm1::RadioEditClick()
{
    // The layer being edited is made visible; a box that changes redraws through its own handler.
    switch (EditLayer()) {
    case TLayerId::Back: CheckBack->SetChecked(true); break;
    case TLayerId::Fore: CheckFore->SetChecked(true); break;
    case TLayerId::Hit: CheckHit->SetChecked(true); break;
    }
    MapDraw();
}

void TForm1::FormKeyDown(uint16_t& Key, TShiftState Shift)
{
    // F1 to F5 toggle the boxes whatever the modifiers; the box's handler redraws.
    TCheckBox* toggled = nullptr;
    switch (Key) {
    case VK_F1: toggled = CheckBack; break;
    case VK_F2: toggled = CheckFore; break;
    case VK_F3: toggled = CheckHit; break;
    case VK_F4: toggled = CheckGrid; break;
    case VK_F5: toggled = CheckSpGrid; break;
    }
    if (toggled) {
        toggled->SetChecked(!toggled->Checked());
        return;
    }

    // Ctrl with a keypad arrow digit moves the view as its button does. Ctrl+Z takes back the
    // last change of the stage, Ctrl+Y and Ctrl+Shift+Z do it again; these are taken from the
    // focused control, so that an edit box does not undo its own text as well.
    if (Shift.Ctrl) {
        switch (Key) {
        case VK_NUMPAD4: BtnLeftClick(); break;
        case VK_NUMPAD6: BtnRightClick(); break;
        case VK_NUMPAD8: BtnUpClick(); break;
        case VK_NUMPAD2: BtnDownClick(); break;
        case VK_Z:
            Shift.Shift ? RedoStep() : UndoStep();
            Key = 0;
            break;
        case VK_Y:
            RedoStep();
            Key = 0;
            break;
        }
        return;
    }

    // Without Ctrl the keypad moves the current chip within the sheet; every key that comes
    // this far redraws the palette.
    const int32_t column = CurMapChip % 16, row = CurMapChip / 16;
    const int32_t sheetRows = MapChipBmp ? MapChipBmp->Height() / CellSize : 0;
    // A digit chooses a single chip: a block stamp is one cell again, and the view loses its preview.
    if ((Key == VK_NUMPAD2 || Key == VK_NUMPAD4 || Key == VK_NUMPAD6 || Key == VK_NUMPAD8) && DropStamp())
        MapDraw();
    switch (Key) {
    case VK_NUMPAD4:
        if (column > 0)
            CurMapChip -= 1;
        break;
    case VK_NUMPAD6:
        if (column < 15)
            CurMapChip += 1;
        break;
    case VK_NUMPAD8:
        if (row > 0)
            CurMapChip -= 16;
        break;
    case VK_NUMPAD2:
        if (row < sheetRows - 1)
            CurMapChip += 16;
        break;
    }
    MapChipLine();
}
