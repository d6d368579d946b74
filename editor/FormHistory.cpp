// Undo and redo of the stage's changes, and the question before closing over unsaved work.
#include "editor/Form.h"
#include "editor/Messages.h"
#include "stage/History.h"

#include <QCloseEvent>

void TForm1::ShowStep(TStepKind kind)
{
    switch (kind) {
    case TStepKind::None: break;
    case TStepKind::Cells: MapDraw(); break;
    case TStepKind::Stage: ShowNewStage(); break;
    }
}

void TForm1::UndoStep() { ShowStep(StageHistory().Undo()); }
void TForm1::RedoStep() { ShowStep(StageHistory().Redo()); }

void TForm1::closeEvent(QCloseEvent* event)
{
    if (StageHistory().Changed()) {
        switch (AskYesNoCancel(AskSaveChanges)) {
        case TAnswer::Yes:
            // Closes only when the save went through: a cancelled dialog or a failed write
            // leaves the stage changed.
            RunHandler([this] { BtnDataSaveClick(); });
            if (StageHistory().Changed()) {
                event->ignore();
                return;
            }
            break;
        case TAnswer::No: break;
        case TAnswer::Cancel: event->ignore(); return;
        }
    }
    QWidget::closeEvent(event);
}
