#pragma once
// Small pictures and stages shared by the core tests.
#include "platform/Bitmap.h"
#include "stage/EditingState.h"
#include "stage/Stage.h"

#include <functional>
#include <memory>
#include <vector>

// A sheet 256 pixels wide whose chip n is filled with index (n % 200) + 1, except that the
// pixel at (1, 1) of every chip is 255. Its backdrop colour (15) is a dark blue.
inline std::unique_ptr<TBitmap> MakeTestSheet(int height = 64)
{
    auto sheet = std::make_unique<TBitmap>(256, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 256; ++x) {
            const int n = (y / 16) * 16 + x / 16;
            sheet->ScanLine(y)[x] = (x % 16 == 1 && y % 16 == 1) ? 255 : uint8_t(n % 200 + 1);
        }
    QList<QRgb> palette = TBitmap::DefaultPalette();
    palette[15] = qRgb(40, 60, 90); // a backdrop that is neither the grid's grey nor the frame's white
    sheet->SetPalette(palette);
    return sheet;
}

// Sheets of every kind a drawing test goes through: whole chips (height pixels high), chips cut
// by the sheet's right and bottom edges, the empty sheet and the blank start-up sheet.
struct TTestSheet {
    const char* what;
    std::function<std::unique_ptr<TBitmap>()> make;
};
inline std::vector<TTestSheet> SheetsOfEveryKind(int height)
{
    return {
        {"sheet of whole chips", [height] { return MakeTestSheet(height); }},
        {"sheet 100 x 40: chips cut on the right and at the bottom",
            [] {
                auto sheet = MakeTestSheet(40);
                sheet->SetWidth(100);
                return sheet;
            }},
        {"empty sheet", [] { return std::make_unique<TBitmap>(); }},
        {"blank start-up sheet", [] { return std::make_unique<TBitmap>(256, 448); }},
    };
}

// Fresh module state with the start-up stage.
inline void FreshStage()
{
    ResetModule();
    InitStartupStage();
}
