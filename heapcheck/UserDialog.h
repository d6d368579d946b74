#pragma once

#include <string_view>

// The checker's two message boxes. They are needed before the GUI library has started
// and after it has ended, so our own small program didovuvider-ask, beside the running
// executable (or in ../libexec/ruzev4/ from its folder), shows them when there is a
// display. Without one, the question goes to the terminal when standard input is one and
// the process is in its foreground, and the error to standard error.
namespace DidoVuvider {

// True only when the user answers Yes; without a display and a terminal in the
// foreground the answer is No.
bool AskYesNo(std::string_view caption, std::string_view text);

void ShowErrorBox(std::string_view caption, std::string_view text);

} // namespace DidoVuvider
