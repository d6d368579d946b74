// Changing the stage size, and inserting or removing a row or column of screens.
#include "editor/Form.h"
#include "stage/Stage.h"

void TForm1::BtnChangeSizeClick() {}
void TForm1::BtnAddUpClick() {}
void TForm1::BtnAddLeftClick() {}
void TForm1::BtnDelUpClick() {}
void TForm1::BtnDelLeftClick() {}
