#pragma once
// The system clipboard, through which blocks of cells travel between running editors: our own
// MIME type (files/ClipFormat) beside a text of the chip numbers.
#include "stage/Clipboard.h"

#include <optional>

// Puts the block on the system clipboard. A block too large for the format clears it instead, so
// that an older block of ours is not pasted in its place.
void PutOnSystemClipboard(const TClipBlock& block);

// What a paste finds on the system clipboard: a block of ours, nothing of ours (block empty, not
// refused), or a block of our type that is malformed or too large (refused).
struct TSystemClip {
    std::optional<TClipBlock> block;
    bool refused = false;
};
TSystemClip TakeFromSystemClipboard();

// At a clean end: under Wayland, takes back what this editor put on the clipboard and frees it.
// What an editor copied goes with it there anyway, and Qt 6.4's Wayland plugin never frees it, a
// block the heap checker would count as lost. Under X11 Qt hands the clipboard to a clipboard
// manager as the program ends, so it is left alone.
void LetGoOfSystemClipboard();
