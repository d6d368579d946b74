// The selection tool, its menu and the clipboard.
#include "editor/Form.h"
#include "stage/Stage.h"

void TForm1::SelectionMouseDown(TMouseButton, int, int) {}
void TForm1::ImgBackMouseUp(TMouseButton, TShiftState, int, int) {}
void TForm1::GroupToolClick() {}
void TForm1::Copy1Click() {}
void TForm1::Cut1Click() {}
void TForm1::Paste1Click() {}
void CopySelection() {}
void CutSelection() {}
void PasteClip() {}
