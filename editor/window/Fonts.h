#pragma once
// The window's Japanese fonts, "ＭＳ Ｐゴシック" and "ＭＳ ゴシック", do not exist on Linux: they are
// drawn with the metric-compatible IPA families. Call once, after the application object exists.
void SubstituteWindowFonts();

// Reading the system's font configuration is the largest single part of start-up and needs no
// application object: it runs on a thread of its own from StartReadingFontConfiguration() while
// the application object and the window icon are made. WaitForFontConfiguration() returns once
// it is read; call it before the first text is measured (making the window's controls).
void StartReadingFontConfiguration();
void WaitForFontConfiguration();
