#pragma once
// Keys as the key-down handler sees them: the virtual-key codes of the platform.
#include <QKeyEvent>
#include <cstdint>

constexpr uint16_t VK_F1 = 112, VK_F2 = 113, VK_F3 = 114, VK_F4 = 115, VK_F5 = 116;
constexpr uint16_t VK_NUMPAD2 = 98, VK_NUMPAD4 = 100, VK_NUMPAD6 = 102, VK_NUMPAD8 = 104;
constexpr uint16_t VK_Y = 'Y', VK_Z = 'Z';

// The code of a key event: F1..F24 112.., keypad digits 96..105 (told apart from the top-row
// digits by the keypad modifier), digits and letters their upper-case character, and the
// arrow keys 37..40 wherever they come from. Other keys give 0.
uint16_t VirtualKeyOf(const QKeyEvent& event);
