#pragma once
// The editing state as a whole: the stage (stage/Stage.h) and what builds on it, the history, the
// clipboard's block and the pen's stamp. The stage resets only itself; these reset everything.
#include "stage/Stage.h"

// Every variable back to its state at program start: zero, empty, no pictures, no steps, no
// clipboard, a stamp of one cell.
void ResetModule();

// The state the main window starts with: InitStage's stage and an empty history, in which the
// start-up stage counts as saved.
void InitStartupStage();
