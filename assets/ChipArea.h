#pragma once
// A block of chips on a sheet, drawn in its own pixel coordinates: (0, 0) is the top-left pixel
// of its first chip. Every primitive clips to the block, so an object drawn partly outside
// touches no neighbouring chip. It is a small view on the sheet: a copy draws on the same
// pixels, so drawing helpers take it by value and `Helper(TChipArea(sheet, chip))` works.
#include "platform/Bitmap.h"

#include <cstdint>
#include <initializer_list>

class TChipArea {
public:
    // columns x rows chips whose top-left chip is number chip.
    TChipArea(TBitmap& sheet, int chip, int columns = 1, int rows = 1);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    uint8_t At(int x, int y) const;   // 255 outside the block
    void Dot(int x, int y, uint8_t index);
    void Fill(uint8_t index);
    void Box(int x0, int y0, int x1, int y1, uint8_t index);     // corners included
    void Frame(int x0, int y0, int x1, int y1, uint8_t index);
    void Line(int x0, int y0, int x1, int y1, uint8_t index);
    // Discs and ellipses are measured between pixel centres, so a centre of 7.5 is symmetric in
    // a chip.
    void Disc(double cx, double cy, double r, uint8_t index) { Ellipse(cx, cy, r, r, index); }
    void Ellipse(double cx, double cy, double rx, double ry, uint8_t index);
    // Rows of text, one character a pixel: '.' or ' ' leave the pixel, other characters take
    // the index given for them in keys ("a" -> first index ...).
    void Pattern(int x, int y, std::initializer_list<const char*> rows, const char* keys,
                 std::initializer_list<uint8_t> indices);
    // A raised block: light top and left edges, dark bottom and right edges.
    void Bevel(int x0, int y0, int x1, int y1, uint8_t light, uint8_t body, uint8_t dark);

    // Every transparent pixel beside a drawn pixel (not counting ink itself) becomes ink.
    void Outline(uint8_t ink);
    // Every pixel through a table of 256 indices.
    void Remap(const uint8_t* table);
    void Replace(uint8_t from, uint8_t to);

private:
    TBitmap& sheet_;
    int left_;
    int top_;
    int width_;
    int height_;
};

// A fixed pseudo-random number from a position and a seed, for texture that is the same on
// every run.
uint32_t Noise(int x, int y, int seed);
