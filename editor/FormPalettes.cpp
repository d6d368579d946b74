// The map chip and hit chip palettes, and loading a chip sheet.
#include "editor/Form.h"
#include "stage/Stage.h"

void TForm1::BtnMapChipLoadClick() {}
void TForm1::ImgMapChipMouseDown(TMouseButton, TShiftState, int, int) {}
void TForm1::ImgMapChipMouseMove(TShiftState, int, int) {}
void TForm1::ImgHitChipMouseDown(TMouseButton, TShiftState, int, int) {}
void TForm1::MapChipLine() {}
void TForm1::HitChipLine() {}
