#include "render/FadedChips.h"

#include "render/DrawChip.h"

#include <array>
#include <cstdint>
#include <list>

namespace {

// The entry nearest to the halfway mix of every entry with the backdrop; 255 as said above.
std::array<uint8_t, 256> FadeTable(const QList<QRgb>& palette, bool keepTransparent)
{
    const QRgb backdrop = palette[BackdropIndex];
    const int last = keepTransparent ? TransparentIndex - 1 : 255;
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        const int r = (qRed(palette[i]) + qRed(backdrop)) / 2, g = (qGreen(palette[i]) + qGreen(backdrop)) / 2,
                  b = (qBlue(palette[i]) + qBlue(backdrop)) / 2;
        int best = 0, bestDistance = INT32_MAX;
        for (int j = 0; j <= last; ++j) {
            const int dr = qRed(palette[j]) - r, dg = qGreen(palette[j]) - g, db = qBlue(palette[j]) - b;
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                best = j;
                bestDistance = distance;
            }
        }
        table[size_t(i)] = uint8_t(best);
    }
    if (keepTransparent)
        table[TransparentIndex] = TransparentIndex;
    return table;
}

struct TFaded {
    uint64_t chipsVersion;
    bool keepTransparent;
    QList<QRgb> palette;
    TBitmap faded;
};

} // namespace

const TBitmap& FadedChips(const TBitmap& chips, const QList<QRgb>& palette, bool keepTransparent)
{
    // The view asks for up to three at a time: the sheet both ways and the hit chips.
    // The one found goes first, so that the next one made drops another: a list keeps its entries
    // where they are when they move.
    static std::list<TFaded> kept;
    for (auto entry = kept.begin(); entry != kept.end(); ++entry)
        if (entry->chipsVersion == chips.Version() && entry->keepTransparent == keepTransparent &&
            entry->palette == palette) {
            kept.splice(kept.begin(), kept, entry);
            return kept.front().faded;
        }
    if (kept.size() == 3)
        kept.pop_back();
    const std::array<uint8_t, 256> table = FadeTable(palette, keepTransparent);
    TBitmap faded(chips);
    for (int y = 0; y < faded.Height(); ++y) {
        uint8_t* row = faded.ScanLine(y);
        for (int x = 0; x < faded.Width(); ++x)
            row[x] = table[row[x]];
    }
    kept.push_front({chips.Version(), keepTransparent, palette, std::move(faded)});
    return kept.front().faded;
}

TByLayer<const TBitmap*> LayerPictures(const TViewOptions& options, const TBitmap& sheet)
{
    TByLayer<const TBitmap*> pictures{{&sheet, &sheet, HitChipBmp.get()}};
    if (!options.highlightEdit)
        return pictures;
    for (const TLayerId id : AllLayerIds)
        if (id != options.editLayer && pictures[id])
            pictures[id] = &FadedChips(*pictures[id], sheet.Palette(), id != TLayerId::Back);
    return pictures;
}
