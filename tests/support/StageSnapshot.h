#pragma once
// Everything a file may change in the editor's module state, copied so that a rejected file can
// be shown to have changed none of it. The stage size is what the size boxes and the size label
// show, so comparing it stands for them too.
#include "stage/Stage.h"

struct TStageSnapshot {
    int32_t stageWidth = StageWidth, stageHeight = StageHeight;
    TChipLayer back = MapBack, fore = MapFore;
    THitLayer hit = MapHit;
    int32_t curMapChip = CurMapChip, curHitChip = CurHitChip;
    int32_t mouseX = MousePosX, mouseY = MousePosY, viewX = ViewPosX, viewY = ViewPosY;
    TPoint selStart = SelStart, selEnd = SelEnd;
    TRect selRect = SelRect;
    TChipLayer clip = ClipData;
    int32_t clipWidth = ClipWidth, clipHeight = ClipHeight;
    TLayerId clipLayer = ClipLayer;
    int32_t pasteX = PastePosX, pasteY = PastePosY;
    const TBitmap* mapChips = MapChipBmp.get();
    const TBitmap* hitChips = HitChipBmp.get();

    // This snapshot with the stage (size and layers) of another: what is left to compare once a
    // load has replaced the stage.
    TStageSnapshot WithStageOf(const TStageSnapshot& other) const
    {
        TStageSnapshot result = *this;
        result.stageWidth = other.stageWidth;
        result.stageHeight = other.stageHeight;
        result.back = other.back;
        result.fore = other.fore;
        result.hit = other.hit;
        return result;
    }
    // The same, with the view and mouse positions of the other as well (the version-3 import
    // moves them home).
    TStageSnapshot WithStageAndViewOf(const TStageSnapshot& other) const
    {
        TStageSnapshot result = WithStageOf(other);
        result.viewX = other.viewX;
        result.viewY = other.viewY;
        result.mouseX = other.mouseX;
        result.mouseY = other.mouseY;
        return result;
    }

    // The same stage (size and layers) and the same view and mouse positions: what a load that
    // follows a fresh start with another sheet object can be compared on.
    bool SameStageAndViewAs(const TStageSnapshot& other) const
    {
        return stageWidth == other.stageWidth && stageHeight == other.stageHeight && back == other.back &&
            fore == other.fore && hit == other.hit && viewX == other.viewX && viewY == other.viewY &&
            mouseX == other.mouseX && mouseY == other.mouseY;
    }

    friend bool operator==(const TStageSnapshot&, const TStageSnapshot&) = default;
};
