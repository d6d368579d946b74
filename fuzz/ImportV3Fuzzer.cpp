// Any bytes as a version-3 file: a rejected file changes nothing; an accepted one becomes the
// stage it describes (chips and hit values as they are, an empty foreground, the view at the top
// left), and that stage draws, exports and saves within its pictures and layers.
#include "FuzzCheck.h"
#include "FuzzStage.h"
#include "support/StageSnapshot.h"
#include "files/ImportV3.h"
#include "stage/Stage.h"

namespace {

void CheckCells(const uint8_t* data, size_t size)
{
    const int32_t columns = MapBack.Columns(), rows = MapBack.Rows();
    const size_t cells = size_t(columns) * size_t(rows);
    FUZZ_CHECK(size >= 8 + 3 * cells, "an accepted file holds every cell");
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < columns; ++x) {
            const size_t i = size_t(y) * size_t(columns) + size_t(x);
            FUZZ_CHECK(MapBack[x][y] == Le16(data, size, 8 + 2 * i), "a background chip is taken as it is");
            FUZZ_CHECK(MapFore[x][y] == ChipNone, "the foreground is empty");
            FUZZ_CHECK(MapHit[x][y] == data[8 + 2 * cells + i], "a hit value is taken as it is");
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetUpStartState();
    const TStageSnapshot before;
    TMemoryStream stream;
    stream.SetBytes(Bytes(data, size));
    const TLoadResult result = ImportV3Data(stream);

    const int32_t w = Le32(data, size, 0), h = Le32(data, size, 4);
    const int32_t length = Wrap32(int64_t(Wrap32(int64_t(w / 16) * (h / 16))) * 3 + 8);
    const bool wellFormed = size >= 8 && int64_t(size) == length && int64_t(size) <= ImportV3MaxLength && w >= 0 &&
        h >= 0 && int64_t(size) >= int64_t(w / 16) * (h / 16) * 3 + 8;
    if (!wellFormed)
        FUZZ_CHECK(result == TLoadResult::SizeError, "a file of the wrong length gives the size error");
    else if (int64_t(w) * h > INT32_MAX)
        FUZZ_CHECK(result == TLoadResult::TooLarge, "a sound file of more than 2^31 - 1 pixels is too large");
    else
        FUZZ_CHECK(result == TLoadResult::Ok, "a well-formed file of an ordinary size loads");
    if (result != TLoadResult::Ok) {
        FUZZ_CHECK(TStageSnapshot() == before, "a rejected file changes nothing");
        return 0;
    }

    FUZZ_CHECK(StageWidth == w && StageHeight == h, "the stage takes the file's size");
    FUZZ_CHECK(ViewPosX == 0 && ViewPosY == 0 && MousePosX == 0 && MousePosY == 0, "the view goes to the top left");
    FUZZ_CHECK(TStageSnapshot().WithStageAndViewOf(before) == before,
        "the import changes the stage and the view position and nothing else");
    CheckCells(data, size);
    CheckAcceptedStage();
    return 0;
}
