#pragma once
// The mouse buttons and the modifier keys as the window's handlers and the tools receive them.

// Mouse buttons as the handlers number them.
enum TMouseButton { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

// The modifier keys and buttons held during an event.
struct TShiftState {
    bool Shift = false, Alt = false, Ctrl = false;
    bool Left = false, Right = false, Middle = false;
};
