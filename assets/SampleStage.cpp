// The sample stage, four screens by two: a walk from a meadow over a pond and under a brick
// ledge, up a rise with spikes, to a castle gate. Every cell is set, the empty ones to the
// empty values, and the hit layer follows what is drawn.
#include "assets/Assets.h"
#include "assets/ChipArea.h"
#include "stage/Stage.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace {

constexpr int Columns = 64;
constexpr int Rows = 28;
constexpr int GroundRow = 24;   // the grass row of the ground, raised a row on the rise
constexpr int PondLeft = 20, PondRight = 23;
constexpr int RiseLeft = 46, RiseRight = 53;   // the slopes at either end of the rise

// Cells, or cells with a chip, to loop over.
using TCells = std::initializer_list<std::pair<int, int>>;

void Back(int column, int row, uint16_t chip) { MapBack[column][row] = chip; }
void Fore(int column, int row, uint16_t chip) { MapFore[column][row] = chip; }
void Hit(int column, int row, uint8_t value) { MapHit[column][row] = value; }

// A block of chips laid out on the sheet as columns x rows starting at first.
void BackBlock(int column, int row, uint16_t first, int columns, int rows)
{
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            Back(column + i, row + j, uint16_t(first + j * 16 + i));
}

void ForeBlock(int column, int row, uint16_t first, int columns, int rows)
{
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            Fore(column + i, row + j, uint16_t(first + j * 16 + i));
}

// The row of the ground's grass in a column, or Rows where there is no ground.
int GroundTop(int column)
{
    if (column < 0 || column >= Columns)
        return GroundRow;   // the ground runs on past the stage's ends
    if (column >= PondLeft && column <= PondRight)
        return Rows;
    if (column >= RiseLeft && column <= RiseRight)
        return GroundRow - 1;
    return GroundRow;
}

void Ground()
{
    for (int c = 0; c < Columns; ++c) {
        const int top = GroundTop(c);
        if (top == Rows)
            continue;
        const bool slope = c == RiseLeft || c == RiseRight;
        // A slope carries the ground up to the rise, so the earth under it has no open side.
        const bool openLeft = !slope && GroundTop(c - 1) > top, openRight = !slope && GroundTop(c + 1) > top;
        if (slope) {
            Back(c, top, c == RiseLeft ? Chip::SlopeUp : Chip::SlopeDown);
            Hit(c, top, c == RiseLeft ? HitSlopeUpRight : HitSlopeUpLeft);
        } else {
            Back(c, top, openLeft ? Chip::GrassLeft : openRight ? Chip::GrassRight : Chip::Grass);
            Hit(c, top, HitSolid);
        }
        for (int r = top + 1; r < Rows; ++r) {
            uint16_t chip = openLeft ? Chip::DirtLeft : openRight ? Chip::DirtRight : Chip::Dirt;
            if (chip == Chip::Dirt && Noise(c, r, 1) % 9 == 0)
                chip = r == top + 1 ? Chip::DirtRoots : Chip::DirtStones;
            Back(c, r, chip);
            Hit(c, r, HitSolid);
        }
    }
}

void Pond()
{
    for (int c = PondLeft; c <= PondRight; ++c) {
        Back(c, GroundRow + 1, Chip::WaterTop);
        Back(c, GroundRow + 2, Chip::Water);
        Back(c, GroundRow + 3, Chip::DeepWater);
        for (int r = GroundRow + 1; r < Rows; ++r)
            Hit(c, r, HitWater);
        Fore(c, GroundRow, Chip::Bridge);
        Hit(c, GroundRow, HitOneWay);
    }
}

void Sky()
{
    for (int c = 0; c < Columns; ++c) {
        Back(c, 0, Chip::SkyHigh);
        Back(c, 1, Chip::SkyLow);
    }
    for (const auto& [c, r] : TCells{{6, 3}, {29, 2}, {50, 4}})
        BackBlock(c, r, Chip::CloudTopLeft, 2, 2);
    for (const auto& [c, r] : TCells{{18, 5}, {41, 3}, {61, 6}, {13, 2}})
        Back(c, r, Chip::SmallCloud);
    BackBlock(3, GroundRow - 2, Chip::HillTopLeft, 3, 2);
    BackBlock(36, GroundRow - 2, Chip::MountainTopLeft, 2, 2);
}

// A floating island of grass with coins above it.
void Island(int left, int right, int row)
{
    for (int c = left; c <= right; ++c) {
        const bool first = c == left, last = c == right;
        Back(c, row, first ? Chip::GrassLeft : last ? Chip::GrassRight : Chip::Grass);
        Back(c, row + 1, first ? Chip::FloatLeft : last ? Chip::FloatRight : Chip::Float);
        Hit(c, row, HitSolid);
        Hit(c, row + 1, HitSolid);
    }
    for (int c = left + 1; c < right; ++c) {
        Fore(c, row - 2, Chip::Coin);
        Hit(c, row - 2, HitCoin);
    }
}

// Clouds to stand on, high over the rise.
void Clouds()
{
    constexpr int row = 11;
    for (int c = 44; c <= 46; ++c) {
        Fore(c, row, Chip::CloudPlatform);
        Hit(c, row, HitOneWay);
    }
    Fore(45, row - 2, Chip::Star);
    Hit(45, row - 2, HitCoin);
}

// A brick ledge reached by a ladder through a gap in it, with treasure on top.
void Ledge()
{
    constexpr int row = 15, ladder = 33;
    for (int c = 28; c <= 35; ++c) {
        if (c != ladder) {
            Back(c, row, Chip::Brick);
            Hit(c, row, HitSolid);
        }
    }
    for (int r = row; r < GroundRow; ++r) {
        Fore(ladder, r, Chip::Ladder);
        Hit(ladder, r, HitLadder);
    }
    for (const auto& [c, chip] : TCells{{29, Chip::GemRed}, {30, Chip::Heart}, {31, Chip::GemBlue}, {35, Chip::Star}}) {
        Fore(c, row - 1, chip);
        Hit(c, row - 1, HitCoin);
    }
}

void Blocks()
{
    constexpr int row = 19;
    for (const auto& [c, chip] : TCells{{39, Chip::Question}, {40, Chip::Brick}, {41, Chip::Question}}) {
        Back(c, row, chip);
        Hit(c, row, HitSolid);
    }
    Fore(40, row - 2, Chip::Coin);
    Hit(40, row - 2, HitCoin);
}

void Plants()
{
    const int floor = GroundRow - 1;
    ForeBlock(1, floor - 2, Chip::TreeTopLeft, 2, 2);
    ForeBlock(1, floor, Chip::TreeTrunkLeft, 2, 1);
    ForeBlock(25, floor - 2, Chip::AutumnTreeTopLeft, 2, 2);
    ForeBlock(25, floor, Chip::TreeTrunkLeft, 2, 1);
    for (const int c : {17, 43}) {
        Fore(c, floor - 2, Chip::PineTop);
        Fore(c, floor - 1, Chip::PineMiddle);
        Fore(c, floor, Chip::PineTrunk);
    }
    Fore(6, floor, Chip::BushLeft);
    Fore(7, floor, Chip::Bush);
    Fore(8, floor, Chip::BushRight);
    for (const auto& [c, chip] : TCells{{12, Chip::FlowerRed}, {13, Chip::FlowerYellow}, {18, Chip::TallGrass},
                                  {27, Chip::SmallBush}, {32, Chip::FlowerBlue}, {34, Chip::MushroomRed},
                                  {38, Chip::Rock}, {42, Chip::TallGrass}, {44, Chip::FlowerYellow},
                                  {45, Chip::FlowerRed}, {54, Chip::TallGrass}, {55, Chip::FlowerBlue}})
        Fore(c, floor, chip);
}

void Things()
{
    const int floor = GroundRow - 1;
    Fore(10, floor, Chip::ArrowSign);
    Fore(14, floor - 2, Chip::PipeTopLeft);
    Fore(15, floor - 2, Chip::PipeTopRight);
    for (int r = floor - 1; r <= floor; ++r) {
        Fore(14, r, Chip::PipeLeft);
        Fore(15, r, Chip::PipeRight);
    }
    for (int r = floor - 2; r <= floor; ++r) {
        Hit(14, r, HitSolid);
        Hit(15, r, HitSolid);
    }
    Fore(28, floor, Chip::FenceLeft);
    Fore(29, floor, Chip::Fence);
    Fore(30, floor, Chip::Fence);
    Fore(31, floor, Chip::FenceRight);

    // On the rise: a bush, spikes and coins over them.
    const int rise = floor - 1;
    Fore(47, rise, Chip::SmallBush);
    for (const int c : {49, 50}) {
        Fore(c, rise, Chip::SpikesUp);
        Hit(c, rise, HitSpikesUp);
        Fore(c, rise - 3, Chip::Coin);
        Hit(c, rise - 3, HitCoin);
    }
    Fore(52, rise, Chip::Sign);
}

// The castle at the end: a wall with a battlement, windows, torches, the gate and a flag.
void Castle()
{
    constexpr int left = 56, right = 62, top = 17, gate = 59;
    for (int c = left; c <= right; ++c) {
        Back(c, top, Chip::CastleTop);
        for (int r = top + 1; r < GroundRow; ++r)
            Back(c, r, Chip::CastleWall);
    }
    Back(57, 19, Chip::CastleWindow);
    Back(61, 19, Chip::CastleWindow);
    Back(gate - 1, GroundRow - 2, Chip::Torch);
    Back(gate + 1, GroundRow - 2, Chip::Torch);
    BackBlock(gate, GroundRow - 2, Chip::DoorTop, 1, 2);
    Hit(gate, GroundRow - 2, HitGoal);
    Hit(gate, GroundRow - 1, HitGoal);
    Fore(gate, top - 2, Chip::FlagTop);
    Fore(gate, top - 1, Chip::FlagPole);
}

} // namespace

void BuildSampleStage()
{
    ResetModule();
    MapChipBmp = std::make_unique<TBitmap>(MakeSampleSheet());
    InitStartupStage();
    ResizeStage(Columns * CellSize, Rows * CellSize);
    for (int c = 0; c < Columns; ++c)
        for (int r = 0; r < Rows; ++r)
            EmptyCell(c, r);
    Sky();
    Ground();
    Pond();
    Island(9, 13, 18);
    Island(19, 23, 12);
    Clouds();
    Ledge();
    Blocks();
    Plants();
    Things();
    Castle();
}
