// The pen on the stage view, and the pointer position under it.
#include "editor/Form.h"
#include "stage/Stage.h"

void TForm1::ImgBackMouseDown(TMouseButton, TShiftState, int, int) {}
void TForm1::ImgBackMouseMove(TShiftState, int, int) {}
