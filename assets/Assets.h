#pragma once
// Our own pictures and sample stage: the hit chips, a sample chip sheet and a stage drawn with
// it. They are drawn by code so that the repository holds no binary pictures; the generator
// make_assets writes them next to the editor.
#include "platform/Bitmap.h"

#include <QList>
#include <cstdint>

// The names of the files the generator writes.
inline constexpr const char* HitChipFileName = "HitChip.bmp";
inline constexpr const char* SampleChipsFileName = "SampleChips.bmp";
inline constexpr const char* SampleStageFileName = "SampleStage.dat";

// Hit values, the chips of HitChip.bmp from the left; 15 is no hit.
enum THitValue : uint8_t {
    HitSolid = 0,
    HitTopHalf,
    HitBottomHalf,
    HitLeftHalf,
    HitRightHalf,
    HitSlopeUpRight,   // the floor rises to the right
    HitSlopeUpLeft,
    HitLadder,
    HitSpikesUp,
    HitSpikesDown,
    HitOneWay,         // a thin floor that can be jumped through from below
    HitWater,
    HitDamage,
    HitCoin,
    HitGoal,
};

// The sample sheet is 16 rows of 16 chips. Rows of opaque chips (ground, walls, liquids, sky
// pieces) never use index 255; the other rows hold foreground chips, transparent where 255.
inline constexpr int SheetRows = 16;
constexpr bool IsOpaqueSheetRow(int row) { return row <= 5 || row == 12 || row == 13; }

// Chips of the sample sheet that the sample stage uses.
namespace Chip {
enum : uint16_t {
    GrassLeft = 0, Grass = 1, GrassRight = 2,
    SlopeUp = 4, SlopeDown = 5,
    WaterTop = 8,
    CastleTop = 10, Brick = 11, StoneBlock = 13,
    DirtLeft = 16, Dirt = 17, DirtRight = 18, DirtStones = 20, DirtRoots = 21,
    Water = 24, CastleWall = 26,
    FloatLeft = 32, Float = 33, FloatRight = 34, DeepWater = 35,
    Question = 48, Used = 49,
    CloudTopLeft = 64, SmallCloud = 66, HillTopLeft = 67, MountainTopLeft = 70,
    DoorTop = 72, CastleWindow = 73, SkyHigh = 79, Torch = 89, SkyLow = 95,
    TreeTopLeft = 96, PineTop = 98, SmallBush = 99, TallGrass = 100, FlowerRed = 101,
    FlowerYellow = 102, FlowerBlue = 103, MushroomRed = 104, Rock = 106,
    PineMiddle = 114, BushLeft = 115, Bush = 116, BushRight = 117,
    FenceLeft = 119, Fence = 120, FenceRight = 121, Ladder = 122, Sign = 123, ArrowSign = 124,
    Bridge = 127,
    TreeTrunkLeft = 128, TreeTrunkRight = 129, PineTrunk = 130, Coin = 131, GemRed = 133,
    GemBlue = 134, Heart = 137, Star = 138, FlagTop = 142, FlagPole = 143,
    PipeTopLeft = 144, PipeTopRight = 145, SpikesUp = 146, CloudPlatform = 149,
    PipeLeft = 160, PipeRight = 161,
    AutumnTreeTopLeft = 224,
};
}

// The sample sheet's palette: 15 a soft sky blue for the backdrop, 32 the hatch, 255 the
// transparent magenta, with exact white and a grey of 128 for the view's frame and grid.
QList<QRgb> SamplePalette();

// 256 x 16: hit values 0 to 14 from the left, 15 blank (all 255); the sample sheet's palette.
TBitmap MakeHitChips();

// 256 x 256, 8 bits per pixel.
TBitmap MakeSampleSheet();

// Builds the sample stage, 4 x 2 screens, in the stage's module variables, with the sample
// sheet as MapChipBmp.
void BuildSampleStage();
