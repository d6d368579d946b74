// Each long command on the largest stage of whole screens the editor holds (256 x 146 screens,
// 65536 x 32704 pixels, every cell filled), its work on a thread of its own as the window runs it
// there, and on the direct path, all on the window's thread:
//   - the longest the window's event loop waits between two turns while the command runs, read
//     off a 5 ms timer (goal: at most 50 ms for every command);
//   - the command's time against the direct path's (goal: at most 1.1 times).
#include "FilledStage.h"
#include "Ratios.h"
#include "ShownWindow.h"
#include "editor/window/Dialogs.h"
#include "editor/window/Form.h"
#include "editor/window/Messages.h"
#include "stage/EditingState.h"
#include "stage/Stage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>

namespace {

using TClock = std::chrono::steady_clock;

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}
QString PathOf(const char* name) { return Folder().filePath(QString::fromLatin1(name)); }

// The longest wait of the window's event loop, over every run of a command.
std::map<std::string, double> longestWaitMs;

// Turns of the event loop, seen by a 5 ms timer: the longest time between two of them, counting
// from the start of the command to its end.
class TLoopWatch {
public:
    TLoopWatch()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Turn(); });
    }
    void Start()
    {
        last_ = TClock::now();
        timer_.start(5);
    }
    double StopMs()
    {
        Turn();
        timer_.stop();
        return longest_;
    }

private:
    void Turn()
    {
        const TClock::time_point now = TClock::now();
        longest_ = std::max(longest_, std::chrono::duration<double, std::milli>(now - last_).count());
        last_ = now;
    }
    QTimer timer_;
    TClock::time_point last_;
    double longest_ = 0;
};

// The version-3 file of the same size: every cell chip 3, hit 1.
void WriteOldDataFile(const QString& path)
{
    const int32_t columns = MapBack.Columns(), rows = MapBack.Rows();
    QByteArray file;
    const auto le32 = [&](int32_t value) {
        for (int i = 0; i < 4; ++i)
            file.append(char((value >> (8 * i)) & 0xff));
    };
    le32(StageWidth);
    le32(StageHeight);
    file.append(QByteArray(2 * int64_t(columns) * rows, '\x03'));
    file.append(QByteArray(int64_t(columns) * rows, '\x01'));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

struct TCommand {
    const char* name;
    // Run before each timed run, untimed: brings the stage back to where the command starts.
    std::function<void(TForm1&)> prepare;
    std::function<void(TForm1&)> run;
};

void Answer(const char* name)
{
    const QString path = PathOf(name);
    TFileDialog::ScriptedAnswer = [path](const TFileDialog&) { return std::optional<QString>(path); };
}

void Resize(TForm1& form, int across, int down)
{
    form.EditStageWidth->SetText(QString::number(across));
    form.EditStageHeight->SetText(QString::number(down));
    form.BtnChangeSizeClick();
}

constexpr int Across = LargestScreensAcross, Down = LargestScreensDown;

const std::vector<TCommand>& Commands()
{
    static const std::vector<TCommand> commands = {
        {"export", [](TForm1&) { Answer("layout.bmp"); }, [](TForm1& form) { form.BtnSaveMapClick(); }},
        {"save", [](TForm1&) { Answer("stage.dat"); }, [](TForm1& form) { form.BtnDataSaveClick(); }},
        {"load", [](TForm1&) { Answer("saved.dat"); }, [](TForm1& form) { form.BtnDataLoadClick(); }},
        {"import", [](TForm1&) { Answer("old.v3"); }, [](TForm1& form) { form.BtnOldDataLoadClick(); }},
        {"resize", [](TForm1& form) { Resize(form, Across, Down - 1); },
            [](TForm1& form) { Resize(form, Across, Down); }},
        {"add_row", [](TForm1& form) { form.BtnDelUpClick(); }, [](TForm1& form) { form.BtnAddUpClick(); }},
        // No column can be added to the largest stage: the one removed before comes back first.
        {"remove_column",
            [](TForm1& form) {
                if (StageWidth < Across * ScreenWidth)
                    form.BtnAddLeftClick();
            },
            [](TForm1& form) { form.BtnDelLeftClick(); }},
        {"fill",
            [](TForm1& form) {
                // The whole background one chip, filled with another by one click of the bucket.
                for (int32_t c = 0; c < MapBack.Columns(); ++c)
                    std::fill_n(MapBack[c], MapBack.Rows(), uint16_t(5));
                CurMapChip = 7;
                form.RadioEdit->SetItemIndex(int(TLayerId::Back));
                form.ChooseTool(2);
            },
            [](TForm1& form) {
                for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                    QMouseEvent event(type, QPointF(8, 8), form.ImgBack->mapToGlobal(QPointF(8, 8)), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                    QApplication::sendEvent(form.ImgBack, &event);
                }
            }},
    };
    return commands;
}

void BM_Command(benchmark::State& state, size_t which, bool onThread)
{
    const TCommand& command = Commands()[which];
    TShownWindow window;
    TForm1& form = window.form;
    FillStageForBench();
    ChangeStageSize(Across * ScreenWidth, Down * ScreenHeight);
    FillLayersForBench();
    MessageHook = [&state](const QString& text) { state.SkipWithError(qPrintable(text)); };
    Answer("saved.dat");
    form.BtnDataSaveClick();
    WriteOldDataFile(PathOf("old.v3"));

    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        form.LongWork.threshold = TLongWork::DefaultThreshold;
        command.prepare(form);
        QCoreApplication::processEvents(); // the repaints the preparation asked for
        form.LongWork.threshold = onThread ? 0 : INT64_MAX;
        TLoopWatch watch;
        state.ResumeTiming();
        watch.Start();
        command.run(form);
        // Both ways the command is done once the window has repainted what it changed.
        QCoreApplication::processEvents();
        longest = std::max(longest, watch.StopMs());
    }
    if (onThread)
        longestWaitMs[command.name] = longest;
    state.counters["longest_wait_ms"] = longest;
    MessageHook = nullptr;
    TFileDialog::ScriptedAnswer = nullptr;
}

void Register()
{
    for (size_t i = 0; i < Commands().size(); ++i)
        for (const bool onThread : {true, false})
            benchmark::RegisterBenchmark(
                (std::string("BM_") + Commands()[i].name + (onThread ? "/thread" : "/direct")).c_str(), BM_Command, i,
                onThread)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(i == 0 ? 2 : 8); // the layout picture of the largest stage is 2 GiB
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Register();
    std::vector<TRatioGoal> goals;
    for (const TCommand& command : Commands()) {
        const std::string name = std::string("BM_") + command.name;
        goals.push_back(
            {std::string(command.name) + " on its thread / direct", name + "/thread", name + "/direct", 1.1});
    }
    const int status = RunWithRatios(argc, argv, goals);
    for (const auto& [name, ms] : longestWaitMs)
        std::printf("%-55s %6.1f ms (goal <= 50 ms) %s\n", (name + ": longest wait of the event loop").c_str(), ms,
            ms <= 50 ? "met" : "MISSED");
    return status;
}
