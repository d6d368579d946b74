// The layout picture export against one plain write of the same bytes:
//   - the largest stage the editor makes (64 x 64 screens, 16384 x 14336 pixels, every cell of
//     both layers filled);
//   - a stage 16 pixels wide and 2^20 tall, where a writer that makes a system call per row
//     pays for it.
// Each goal is printed as a ratio of two benchmarks of the same run.
//
//   bench_export                          the timings and the ratios
//   bench_export --export-once FILE       one export of 64 x 64 screens and nothing else, for its
//                                         peak memory (/usr/bin/time -v bench_export --export-once x.bmp)
//   bench_export --export-largest FILE    the same for the largest stage a data file holds,
//                                         46340 x 46340 pixels (a 2 GiB file)
//   bench_export --write-stage STAGE.dat SHEET.bmp
//                                         the 64 x 64 screens stage and its sheet as files, for
//                                         bench/tool-vs-tmxrasterizer.sh
#include "FilledStage.h"
#include "Ratios.h"
#include "files/DataFile.h"
#include "files/LayoutPicture.h"
#include "stage/Stage.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const ExportPath = "/tmp/ruzev4-bench-export.bmp";
const char* const PlainPath = "/tmp/ruzev4-bench-plain.bmp";

// A stage of the given size with every cell of both layers holding a chip of a sheet of 2048.
void FillStage(int32_t width, int32_t height)
{
    FillStageForBench();
    ResizeStage(width, height);
    FillLayersForBench();
}

void FillLargeStage() { FillStage(64 * ScreenWidth, 64 * ScreenHeight); }
void FillTallNarrowStage() { FillStage(16, 1 << 20); }

// Header, colour table and rows of the BMP.
int64_t FileSize(int32_t width, int32_t height) { return 14 + 40 + 4 * 256 + int64_t(BmpRowSize(width)) * height; }

void Export(benchmark::State& state, void (*fill)())
{
    fill();
    for (auto _ : state)
        ExportLayoutPicture(QString::fromUtf8(ExportPath));
    state.SetBytesProcessed(state.iterations() * FileSize(StageWidth, StageHeight));
    ::unlink(ExportPath);
}

// Baseline: a buffer of the file's size, already in memory, written with one write.
void PlainWrite(benchmark::State& state, int64_t size)
{
    std::vector<char> bytes(size_t(size), 15);
    for (auto _ : state) {
        const int fd = ::open(PlainPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || ::close(fd) != 0) {
            state.SkipWithError("cannot write the plain file");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * size);
    ::unlink(PlainPath);
}

void BM_ExportLayoutPicture(benchmark::State& state) { Export(state, FillLargeStage); }
BENCHMARK(BM_ExportLayoutPicture)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

void BM_PlainWriteOfTheSameSize(benchmark::State& state)
{
    PlainWrite(state, FileSize(64 * ScreenWidth, 64 * ScreenHeight));
}
BENCHMARK(BM_PlainWriteOfTheSameSize)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

void BM_ExportTallNarrow(benchmark::State& state) { Export(state, FillTallNarrowStage); }
BENCHMARK(BM_ExportTallNarrow)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

void BM_PlainWriteTallNarrow(benchmark::State& state) { PlainWrite(state, FileSize(16, 1 << 20)); }
BENCHMARK(BM_PlainWriteTallNarrow)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

// The whole picture in memory, as the in-memory rendering still builds it, for comparison.
void BM_RenderWholePictureInMemory(benchmark::State& state)
{
    FillLargeStage();
    for (auto _ : state) {
        TBitmap picture;
        RenderLayoutPicture(picture);
        benchmark::DoNotOptimize(picture.ScanLine(0));
    }
}
BENCHMARK(BM_RenderWholePictureInMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--export-once") == 0) {
        FillLargeStage();
        ExportLayoutPicture(QString::fromUtf8(argv[2]));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--export-largest") == 0) {
        FillStage(46340, 46340);
        ExportLayoutPicture(QString::fromUtf8(argv[2]));
        return 0;
    }
    if (argc == 4 && (std::strcmp(argv[1], "--write-stage") == 0 || std::strcmp(argv[1], "--write-largest") == 0)) {
        if (std::strcmp(argv[1], "--write-stage") == 0)
            FillLargeStage();
        else
            FillStage(46340, 46340);
        TMemoryStream stream;
        if (!SaveStageData(stream, CurrentSheetChips().value_or(0)))
            return 1;
        stream.SaveToFile(QString::fromUtf8(argv[2]));
        MapChipBmp->SaveToFile(QString::fromUtf8(argv[3]));
        return 0;
    }
    return RunWithRatios(argc, argv,
        {{"export of 64 x 64 screens / plain write of its bytes", "BM_ExportLayoutPicture",
             "BM_PlainWriteOfTheSameSize", 2},
            {"export of 16 x 2^20 pixels / plain write of its bytes", "BM_ExportTallNarrow", "BM_PlainWriteTallNarrow",
                2}});
}
