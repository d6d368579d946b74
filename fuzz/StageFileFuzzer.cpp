// Any bytes as a stage data file: a rejected file changes nothing, with the message the format
// asks for; an accepted one becomes exactly the stage it describes, and that stage draws, exports
// and saves within its pictures and layers.
#include "FuzzCheck.h"
#include "FuzzStage.h"
#include "support/StageSnapshot.h"
#include "files/DataFile.h"
#include "stage/Stage.h"

namespace {

// What the format's own length check decides, and whether the size is one the format's 32-bit
// arithmetic holds (a file of the right length is taken exactly then).
struct TExpected {
    bool idOk, lengthOk, ordinary;
};

TExpected Expect(const uint8_t* data, size_t size)
{
    const int32_t w = Le32(data, size, 4), h = Le32(data, size, 8);
    const int32_t length = Wrap32(int64_t(Wrap32(int64_t(Wrap32(int64_t(w) * h)) / 256)) * 5 + 12);
    const int64_t pixels = int64_t(w) * h;
    return {size >= 4 && Le32(data, size, 0) == StageFileId, size >= 12 && int64_t(size) == length,
        w >= 0 && h >= 0 && pixels <= INT32_MAX};
}

void CheckCells(const uint8_t* data, size_t size)
{
    const uint16_t chipCount = uint16_t(MapChipBmp->Width() * MapChipBmp->Height() / 256);
    const int32_t columns = MapBack.Columns(), rows = MapBack.Rows();
    const size_t cells = size_t(columns) * size_t(rows);
    FUZZ_CHECK(size >= 12 + 5 * cells, "an accepted file holds every cell");
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < columns; ++x) {
            const size_t i = size_t(y) * size_t(columns) + size_t(x);
            for (auto [layer, block] : {std::pair{&MapBack, size_t(12)}, std::pair{&MapFore, 12 + 2 * cells}}) {
                const uint16_t chip = Le16(data, size, block + 2 * i);
                const uint16_t expected = chip < chipCount || chip == ChipNone ? chip : ChipNone;
                FUZZ_CHECK((*layer)[x][y] == expected, "a chip loads as the file holds it, or empty off the sheet");
            }
            const uint8_t hit = data[12 + 4 * cells + i];
            FUZZ_CHECK(MapHit[x][y] == (hit > 15 ? 15 : hit), "a hit value loads as the file holds it, at most 15");
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetUpStartState();
    const TStageSnapshot before;
    TMemoryStream stream;
    stream.SetBytes(Bytes(data, size));
    const TLoadResult result = LoadStageData(stream, CurrentSheetChips());
    const TExpected expected = Expect(data, size);

    if (!expected.idOk)
        FUZZ_CHECK(result == TLoadResult::IdError, "a file without the identifier 4000 gives the identifier error");
    else if (!expected.lengthOk)
        FUZZ_CHECK(result == TLoadResult::SizeError, "a file of the wrong length gives the size error");
    else if (expected.ordinary)
        FUZZ_CHECK(result == TLoadResult::Ok, "a well-formed file of an ordinary size loads");
    else
        FUZZ_CHECK(result == TLoadResult::SizeError, "a size beyond the format's 32-bit pixel count is refused");
    if (result != TLoadResult::Ok) {
        FUZZ_CHECK(result == TLoadResult::IdError || result == TLoadResult::SizeError, "only the two messages");
        FUZZ_CHECK(TStageSnapshot() == before, "a rejected file changes nothing");
        return 0;
    }

    FUZZ_CHECK(
        StageWidth == Le32(data, size, 4) && StageHeight == Le32(data, size, 8), "the stage takes the file's size");
    FUZZ_CHECK(TStageSnapshot().WithStageOf(before) == before, "the load changes the stage and nothing else");
    CheckCells(data, size);
    CheckAcceptedStage();
    return 0;
}
