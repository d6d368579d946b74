#include "stage/EditingState.h"

#include "stage/Clipboard.h"
#include "stage/History.h"
#include "stage/Stamp.h"

void ResetModule()
{
    ResetStage();
    ClipOrigin = {};
    ClipAllLayers.reset();
    PenStamp = {};
    // Last, so that whoever follows the history finds the rest reset already.
    StageHistory().Clear();
}

void InitStartupStage()
{
    InitStage();
    StageHistory().Clear();
}
