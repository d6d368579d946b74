// The layout picture of the largest stage the editor makes (64 x 64 screens, 16384 x 14336
// pixels, every cell of both layers filled), rendered and written as a BMP, against writing a
// file of the same size with one write.
//
//   bench_export                       the timings
//   bench_export --export-once FILE    one export and nothing else, for measuring its peak memory
//                                      (/usr/bin/time -v bench_export --export-once /tmp/x.bmp)
//   bench_export --write-stage STAGE.dat SHEET.bmp
//                                      the same stage and sheet as files, for bench/tool-vs-tmxrasterizer.sh
#include "files/LayoutPicture.h"
#include "files/DataFile.h"
#include "stage/Stage.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t Screens = 64;
const char* const ExportPath = "/tmp/ruzev4-bench-export.bmp";
const char* const PlainPath = "/tmp/ruzev4-bench-plain.bmp";

void FillLargeStage()
{
    ResetModule();
    InitStartupStage();
    MapChipBmp = std::make_unique<TBitmap>(256, 2048);
    for (int y = 0; y < 2048; ++y)
        for (int x = 0; x < 256; ++x)
            MapChipBmp->ScanLine(y)[x] = uint8_t((x * 7 + y * 3) % 256); // index 255 here and there
    ResizeStage(Screens * ScreenWidth, Screens * ScreenHeight);
    for (int c = 0; c < MapBack.Columns(); ++c)
        for (int r = 0; r < MapBack.Rows(); ++r) {
            MapBack[c][r] = uint16_t((c * 31 + r) % 2048);
            MapFore[c][r] = uint16_t((c + r * 17) % 2048);
            MapHit[c][r] = uint8_t((c + r) % 15);
        }
}

void Export(const char* path)
{
    TBitmap picture;
    RenderLayoutPicture(picture);
    picture.SaveToFile(QString::fromUtf8(path));
}

int64_t PictureFileSize() { return 14 + 40 + 4 * 256 + int64_t(Screens * ScreenWidth) * (Screens * ScreenHeight); }

void BM_ExportLayoutPicture(benchmark::State& state)
{
    FillLargeStage();
    for (auto _ : state)
        Export(ExportPath);
    state.SetBytesProcessed(state.iterations() * PictureFileSize());
    ::unlink(ExportPath);
}
BENCHMARK(BM_ExportLayoutPicture)->Unit(benchmark::kMillisecond)->Iterations(5);

// The two halves of the export on their own, to see where the time goes.
void BM_RenderLayoutPictureOnly(benchmark::State& state)
{
    FillLargeStage();
    for (auto _ : state) {
        TBitmap picture;
        RenderLayoutPicture(picture);
        benchmark::DoNotOptimize(picture.ScanLine(0));
    }
}
BENCHMARK(BM_RenderLayoutPictureOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveToFileOnly(benchmark::State& state)
{
    FillLargeStage();
    TBitmap picture;
    RenderLayoutPicture(picture);
    for (auto _ : state)
        picture.SaveToFile(QString::fromUtf8(ExportPath));
    ::unlink(ExportPath);
}
BENCHMARK(BM_SaveToFileOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

// Baseline: a buffer of the file's size, already in memory, written with one write.
void BM_PlainWriteOfTheSameSize(benchmark::State& state)
{
    std::vector<char> bytes(size_t(PictureFileSize()), 15);
    for (auto _ : state) {
        const int fd = ::open(PlainPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || ::close(fd) != 0) {
            state.SkipWithError("cannot write the plain file");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * PictureFileSize());
    ::unlink(PlainPath);
}
BENCHMARK(BM_PlainWriteOfTheSameSize)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--export-once") == 0) {
        FillLargeStage();
        Export(argv[2]);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--write-stage") == 0) {
        FillLargeStage();
        TMemoryStream stream;
        if (!SaveStageData(stream, CurrentSheetChips().value_or(0)))
            return 1;
        stream.SaveToFile(QString::fromUtf8(argv[2]));
        MapChipBmp->SaveToFile(QString::fromUtf8(argv[3]));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
