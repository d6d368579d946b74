// Moving the view, what it shows, and the keyboard.
#include "editor/Form.h"
#include "stage/Stage.h"

void TForm1::BtnUpClick() {}
void TForm1::BtnLeftClick() {}
void TForm1::BtnRightClick() {}
void TForm1::BtnDownClick() {}
void TForm1::CheckBackClick() {}
void TForm1::CheckForeClick() {}
void TForm1::CheckHitClick() {}
void TForm1::CheckGridClick() {}
void TForm1::CheckSpGridClick() {}
void TForm1::RadioEditClick() {}
void TForm1::FormKeyDown(uint16_t&, TShiftState) {}
