/*
 * Builds the 256 colours shared by the hit chips and the sample sheet. A table gives the named
 * colours by their first index, a loop fills the spare indices with computed hues, and the
 * transparent colour goes in last. Drawing code stores indices such as Pal::Green + 5, so moving
 * an entry here recolours whatever was drawn with it.
 */
#include "assets/Assets.h"
#include "assets/Palette.h"

#include <algorithm>
#include <vector>

namespace {

// Colours for entries from first on: a ramp, or a single entry.
struct TEntries {
    // Index of the first colour; the others follow on consecutive indices.
    int first;
    // Its length alone decides how many entries are written. One colour too many would run into
    // the next ramp without any error.
    std::vector<QRgb> colours;
};

} // namespace

QList<QRgb> SamplePalette()
{
    // The runs join without gap or overlap from 0 to 111. Red has seven shades, 33 to 39, because
    // Hatch takes 32 and Gold starts at 40. The seventh colour of Violet, 64 + 6, lands on
    // Pal::Pink. Shades must stay darkest first, since recolouring matches them by position: green
    // 19 becomes snow 99.
    const TEntries entries[] = {
        {Pal::Black, {qRgb(0, 0, 0), qRgb(28, 24, 40), qRgb(64, 64, 72), qRgb(96, 96, 104),
                      qRgb(128, 128, 128), qRgb(162, 162, 170), qRgb(198, 198, 206), qRgb(228, 228, 234)}},
        {Pal::White, {qRgb(255, 255, 255)}},
        {Pal::SkyDeep, {qRgb(92, 150, 220)}},
        {Pal::SkyMid, {qRgb(120, 174, 230)}},
        {Pal::SkyLight, {qRgb(176, 214, 244)}},
        {Pal::Cloud, {qRgb(246, 250, 255)}},
        {Pal::CloudShade, {qRgb(214, 228, 246)}},
        {Pal::CloudEdge, {qRgb(176, 198, 228)}},
        {Pal::Backdrop, {qRgb(148, 196, 236)}},
        {Pal::Green, {qRgb(20, 52, 28), qRgb(30, 84, 36), qRgb(42, 116, 44), qRgb(62, 148, 50),
                      qRgb(92, 178, 60), qRgb(132, 206, 76), qRgb(176, 228, 108), qRgb(220, 244, 160)}},
        {Pal::Earth, {qRgb(44, 26, 18), qRgb(76, 46, 28), qRgb(108, 68, 40), qRgb(140, 94, 56),
                      qRgb(170, 122, 76), qRgb(196, 150, 100), qRgb(220, 182, 134), qRgb(240, 214, 176)}},
        {Pal::Hatch, {qRgb(128, 112, 168)}},
        {Pal::Red, {qRgb(70, 14, 20), qRgb(120, 24, 28), qRgb(168, 36, 36), qRgb(214, 54, 44),
                    qRgb(242, 92, 72), qRgb(255, 140, 120), qRgb(255, 194, 178)}},
        {Pal::Gold, {qRgb(100, 44, 4), qRgb(164, 80, 10), qRgb(220, 122, 20), qRgb(248, 162, 28),
                     qRgb(255, 200, 48), qRgb(255, 226, 90), qRgb(255, 244, 160), qRgb(255, 252, 220)}},
        {Pal::Water, {qRgb(14, 30, 78), qRgb(22, 56, 126), qRgb(30, 90, 172), qRgb(44, 126, 212),
                      qRgb(76, 164, 236), qRgb(124, 202, 250), qRgb(184, 232, 255), qRgb(232, 248, 255)}},
        {Pal::Stone, {qRgb(38, 42, 54), qRgb(62, 68, 84), qRgb(88, 96, 114), qRgb(114, 124, 142),
                      qRgb(142, 152, 168), qRgb(172, 180, 194), qRgb(202, 208, 218), qRgb(228, 232, 240)}},
        {Pal::Violet, {qRgb(50, 18, 66), qRgb(90, 34, 114), qRgb(132, 58, 162), qRgb(172, 92, 204),
                       qRgb(208, 134, 230), qRgb(238, 184, 246), qRgb(255, 116, 176), qRgb(255, 192, 222)}},
        {Pal::Teal, {qRgb(10, 50, 58), qRgb(18, 90, 98), qRgb(26, 134, 142), qRgb(36, 176, 184),
                     qRgb(70, 214, 218), qRgb(146, 238, 238), qRgb(206, 252, 250), qRgb(236, 255, 254)}},
        {Pal::Sand, {qRgb(100, 74, 40), qRgb(144, 110, 62), qRgb(186, 150, 90), qRgb(216, 186, 122),
                     qRgb(236, 212, 154), qRgb(246, 230, 186), qRgb(252, 242, 214), qRgb(255, 250, 236)}},
        {Pal::Wood, {qRgb(58, 30, 14), qRgb(98, 54, 22), qRgb(142, 82, 34), qRgb(182, 114, 50),
                     qRgb(212, 146, 74), qRgb(236, 182, 106), qRgb(248, 212, 152), qRgb(252, 234, 200)}},
        {Pal::Snow, {qRgb(92, 112, 150), qRgb(122, 146, 184), qRgb(156, 180, 214), qRgb(188, 210, 236),
                     qRgb(214, 230, 248), qRgb(232, 242, 254), qRgb(242, 248, 254), qRgb(250, 252, 254)}},
        {Pal::Night, {qRgb(12, 14, 32), qRgb(22, 26, 54), qRgb(34, 40, 78), qRgb(50, 58, 104),
                      qRgb(70, 80, 132), qRgb(96, 108, 160), qRgb(130, 140, 186), qRgb(168, 176, 212)}},
    };
    // Created at full size because the steps below write into existing entries and never append.
    // The black is only a start value; the table, the loop and the last assignment together
    // replace all 256.
    QList<QRgb> palette(256, qRgb(0, 0, 0));
    for (const auto& [first, colours] : entries)
        std::copy(colours.begin(), colours.end(), palette.begin() + first);
    // The spare entries run through the hues at two brightnesses, so a sheet drawn from this
    // palette later has colours to grow into; none repeats white, the grid grey or the backdrop.
    for (int i = Pal::FirstSpare; i < 255; ++i) {
        // Counts from 0 to 142, for indices 112 to 254.
        const int step = i - Pal::FirstSpare;
        // The hue moves 5 degrees a step, and the first 72 steps make one full turn at the
        // stronger setting: index 113 has hue 5, index 183 hue 355. Index 184 is step 72, where
        // 360 % 360 brings the hue back to 0 with the duller saturation and value. The remainder
        // is needed because fromHsv takes hues only up to 359. The second turn stops at hue 350,
        // index 254.
        palette[i] = QColor::fromHsv((step * 360 / 72) % 360, step < 72 ? 160 : 96, step < 72 ? 200 : 150).rgb();
    }
    // The loop above ends at 254 and leaves this entry to be set here. Its index must stay 255,
    // the number that TChipArea tests for directly.
    palette[Pal::Clear] = qRgb(255, 0, 255);
    return palette;
}
