#pragma once
// The window's Japanese fonts, "ＭＳ Ｐゴシック" and "ＭＳ ゴシック", do not exist on Linux: they are
// drawn with the metric-compatible IPA families. Call once, after the application object exists.
void SubstituteWindowFonts();
