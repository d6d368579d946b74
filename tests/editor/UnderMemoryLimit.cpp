// The editor's window in a control group with a memory limit, run by MemoryLimitTest. Once the
// window is up it sets the group's limit to what the group uses then plus a budget, so that what
// the libraries take at start-up does not matter; then it inserts columns of screens until the
// window refuses one, and asks for the largest stage. It prints what the window said and, after
// each insertion, what the stage, the history and the memory still available came to.
//
// Usage: editor_under_memory_limit LIMIT_FILE USAGE_FILE (the group's memory files)
#include "editor/window/Fonts.h"
#include "editor/window/Form.h"
#include "editor/window/Messages.h"
#include "platform/AvailableMemory.h"
#include "stage/History.h"
#include "stage/Stage.h"

#include <QApplication>
#include <cstdio>
#include <fstream>

namespace {

// Room for the history to keep a few insertions of the small stage beside it, too little for
// the largest stage (41.9 MB), and too little for the history's default 256 MiB: without the
// group's figure the kernel would end the program.
constexpr long long Budget = 64LL << 20;

void SetStageSize(TForm1& form, const char* across, const char* down)
{
    form.EditStageWidth->SetText(QString::fromLatin1(across));
    form.EditStageHeight->SetText(QString::fromLatin1(down));
    form.BtnChangeSize->click();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SubstituteWindowFonts();
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LIMIT_FILE USAGE_FILE\n", argv[0]);
        return 2;
    }
    int shown = 0;
    MessageHook = [&](const QString& text) {
        ++shown;
        std::printf("message %s\n", text.toUtf8().constData());
    };
    TForm1 form;
    Form1 = &form;
    // 6.7 MB of layers; each column inserted adds 2,000 screens, 2.2 MB.
    SetStageSize(form, "3", "2000");

    long long usage = 0;
    if (!(std::ifstream(argv[2]) >> usage)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 3;
    }
    std::ofstream limit(argv[1]);
    limit << usage + Budget;
    limit.close();
    if (!limit) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 3;
    }
    std::printf("limit %lld\n", usage + Budget);

    for (int i = 0; i < 40 && shown == 0; ++i) {
        form.BtnAddLeft->click();
        if (shown == 0)
            std::printf("step stage %lld history %zu steps %d available %lld\n",
                static_cast<long long>(StageLayerBytes(StageWidth, StageHeight)), StageHistory().Bytes(),
                StageHistory().Count(), static_cast<long long>(AvailableMemory().value_or(-1)));
    }
    SetStageSize(form, "3", "12483");
    std::fflush(stdout);
    Form1 = nullptr;
    return 0;
}
