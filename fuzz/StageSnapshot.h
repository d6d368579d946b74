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
    int32_t clipWidth = ClipWidth, clipHeight = ClipHeight, clipLayer = ClipLayer;
    int32_t pasteX = PastePosX, pasteY = PastePosY;
    const TBitmap* mapChips = MapChipBmp.get();
    const TBitmap* hitChips = HitChipBmp.get();

    friend bool operator==(const TStageSnapshot&, const TStageSnapshot&) = default;
};
