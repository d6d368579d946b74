// Long commands on their own thread: whatever the moment of a cancel, the stage, the history, the
// files and the current file stay exactly as they were; a failure on the thread gives the message
// the direct path gives; what the thread makes is what the direct path makes; and no click or key
// reaches the window while a command runs.
#include "EditorFixture.h"
#include "Mouse.h"
#include "TestFiles.h"
#include "editor/session/Recovery.h"
#include "stage/History.h"
#include "stage/LayerCell.h"
#include "stage/StageEdit.h"
#include "stage/StageLayers.h"

#include <QDirIterator>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <map>
#include <thread>

class LongWorkTest;

namespace {

// Everything a command may change, to compare before and after.
struct TEditorState {
    TStageLayers stage;
    int steps;
    QString undoName;
    bool changed;
    QString currentFile;
    std::map<QString, QByteArray> files;
    friend bool operator==(const TEditorState&, const TEditorState&) = default;
};

// What a failure shows of a state: enough to tell which part differs.
void PrintTo(const TEditorState& state, std::ostream* out)
{
    *out << state.stage.width << " x " << state.stage.height << " pixels, layers' hash "
         << qHash(QByteArray::fromRawData(reinterpret_cast<const char*>(state.stage.back[0]),
                2 * qsizetype(state.stage.back.Columns()) * state.stage.back.Rows()))
         << ", " << state.steps << " steps, undo \"" << state.undoName.toStdString() << "\", "
         << (state.changed ? "changed" : "unchanged") << ", file \"" << state.currentFile.toStdString() << "\"";
    for (const auto& [name, bytes] : state.files)
        *out << ", " << name.toStdString() << ": " << bytes.size() << " bytes hash " << qHash(bytes);
}

struct TCommand {
    const char* name;
    // Answers its dialog, then runs its handler.
    std::function<void(LongWorkTest&)> run;
};

} // namespace

class LongWorkTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Prepare();
    }
    // A new window, and the stage and files of the start again.
    void Fresh()
    {
        Restart();
        Prepare();
    }
    void Prepare()
    {
        // A stage of 3 x 3 screens with chips on and off the sheet and hit values above 15 (a
        // save empties both), an old picture and an old stage file to be replaced, and files to
        // load.
        ChangeStageSize(3 * ScreenWidth, 3 * ScreenHeight);
        for (int32_t c = 0; c < MapBack.Columns(); c += 3)
            for (int32_t r = 0; r < MapBack.Rows(); r += 2) {
                WriteLayerCell(TLayerId::Back, {c, r}, uint16_t((c * 7 + r) % 500));
                WriteLayerCell(TLayerId::Fore, {c, r}, uint16_t(5000 + c));
                WriteLayerCell(TLayerId::Hit, {c, r}, uint16_t((c + r) % 40));
            }
        WriteFile("map.bmp", "the old picture");
        WriteFile("stage.dat", "the old stage file");
        WriteFile("other.dat", StageFileOf(7));
        WriteFile("old.v3", OldDataFileOfOneScreen());
        form->LongWork.threshold = 0; // every command goes to its thread
    }
    void TearDown() override
    {
        form->LongWork.onReport = nullptr;
        EditorTest::TearDown();
    }

    TEditorState State() const
    {
        TEditorState state{TStageLayers::OfStage(), StageHistory().Count(), StageHistory().UndoName(),
            StageHistory().Changed(), form->CurrentFile(), {}};
        for (QDirIterator it(dir.path(), QDir::Files | QDir::Hidden); it.hasNext();) {
            const QString file = it.next();
            state.files[QFileInfo(file).fileName()] = ReadWholeFile(file);
        }
        return state;
    }

    // Runs a command's handler as the window does (what it throws becomes a message), then lets
    // the window take what was queued meanwhile.
    void Run(const TCommand& command)
    {
        RunHandler([&] { command.run(*this); });
        QCoreApplication::processEvents();
    }

public:
    static std::vector<TCommand> Commands()
    {
        const auto sized = [](const char* across, const char* down) {
            return [=](LongWorkTest& t) {
                t.form->EditStageWidth->SetText(QString::fromLatin1(across));
                t.form->EditStageHeight->SetText(QString::fromLatin1(down));
                t.form->BtnChangeSizeClick();
            };
        };
        return {
            {"見取り図出力",
                [](LongWorkTest& t) {
                    t.Answer(t.Path("map.bmp"));
                    t.form->BtnSaveMapClick();
                }},
            {"データ出力",
                [](LongWorkTest& t) {
                    t.Answer(t.Path("stage.dat"));
                    t.form->BtnDataSaveClick();
                }},
            {"データ入力",
                [](LongWorkTest& t) {
                    t.Answer(t.Path("other.dat"));
                    t.form->BtnDataLoadClick();
                }},
            {"旧データ入力",
                [](LongWorkTest& t) {
                    t.Answer(t.Path("old.v3"));
                    t.form->BtnOldDataLoadClick();
                }},
            {"サイズ変更 (larger)", sized("5", "4")},
            {"サイズ変更 (smaller)", sized("2", "2")},
            {"上に一行追加", [](LongWorkTest& t) { t.form->BtnAddUpClick(); }},
            {"左に一列追加", [](LongWorkTest& t) { t.form->BtnAddLeftClick(); }},
            {"上の一行を削除", [](LongWorkTest& t) { t.form->BtnDelUpClick(); }},
            {"左の一列を削除", [](LongWorkTest& t) { t.form->BtnDelLeftClick(); }},
            {"塗りつぶし",
                [](LongWorkTest& t) {
                    t.form->ChooseTool(2);
                    Mouse::Click(t.form->ImgBack, Qt::LeftButton, {24, 8}); // cell (1, 0), empty
                }},
        };
    }
};

TEST_F(LongWorkTest, OnItsThreadEveryCommandMakesWhatTheDirectPathMakes)
{
    for (const TCommand& command : Commands()) {
        SCOPED_TRACE(command.name);
        const TEditorState before = State();
        form->LongWork.threshold = TLongWork::DefaultThreshold; // this small stage: the direct path
        Run(command);
        const TEditorState direct = State();
        ASSERT_NE(direct, before);
        ASSERT_TRUE(messages.empty()) << messages[0].toStdString();
        // Back where it began, files included: run it again on its thread.
        Fresh();
        form->LongWork.threshold = 0;
        Run(command);
        TEditorState threaded = State();
        EXPECT_EQ(threaded, direct);
        EXPECT_TRUE(messages.empty());
        Fresh();
    }
}

TEST_F(LongWorkTest, ACancelAtTheStartTheMiddleOrTheEndLeavesEverythingAsItWas)
{
    for (const TCommand& command : Commands())
        for (const double at : {0.0, 0.5, 1.0 - 1e-9}) {
            SCOPED_TRACE(std::string(command.name) + " cancelled at " + std::to_string(at));
            const TEditorState before = State();
            bool asked = false;
            form->LongWork.onReport = [&](double share) {
                if (share >= at && !asked) {
                    asked = true;
                    form->LongWork.Cancel();
                }
            };
            Run(command);
            EXPECT_TRUE(asked);
            EXPECT_EQ(State(), before);
            EXPECT_TRUE(messages.empty());
        }
}

TEST_F(LongWorkTest, AFailureOnTheThreadGivesTheDirectPathsMessageAndChangesNothing)
{
    for (const TCommand& command : Commands()) {
        SCOPED_TRACE(command.name);
        const TEditorState before = State();
        form->LongWork.onReport = [](double share) {
            if (share >= 0.5)
                throw std::bad_alloc();
        };
        messages.clear();
        Run(command);
        EXPECT_EQ(messages, std::vector<QString>{WindowMessage::OutOfMemory()});
        EXPECT_EQ(State(), before);
    }
    // A write the system refuses: the message of the file writer, as on the direct path.
    form->LongWork.onReport = nullptr;
    messages.clear();
    Answer(Path("no such folder/stage.dat"));
    RunHandler([&] { form->BtnDataSaveClick(); });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("ファイル "))) << messages[0].toStdString();
}

TEST_F(LongWorkTest, NoClickOrKeyReachesTheWindowWhileACommandRuns)
{
    const TCommand addRow = Commands()[6];
    form->LongWork.threshold = TLongWork::DefaultThreshold;
    Run(addRow);
    const TEditorState alone = State();
    Fresh();
    // Shown and active, as a user's window: keys and clicks go where they would.
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    // A click on the view (the pen paints) and Ctrl+Z, both waiting in the event queue as the
    // command begins; the work takes its time.
    QCoreApplication::postEvent(form->ImgBack,
        new QMouseEvent(QEvent::MouseButtonPress, QPointF(40, 40), form->ImgBack->mapToGlobal(QPointF(40, 40)),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(form.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier));
    bool slowed = false;
    form->LongWork.onReport = [&](double) {
        if (!std::exchange(slowed, true))
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    };
    Run(addRow);
    EXPECT_TRUE(slowed);
    EXPECT_EQ(State(), alone);
}

TEST_F(LongWorkTest, TheProgressBoxComesAfterHalfASecondAndItsCancelStopsTheWork)
{
    const TEditorState before = State();
    std::atomic<bool> stop = false;
    // The work goes on until it is told to stop.
    form->LongWork.onReport = [&](double) {
        while (!stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    QString title, label;
    bool shownEarly = true;
    QTimer::singleShot(300, [&] { shownEarly = form->findChild<QProgressDialog*>() != nullptr; });
    QTimer::singleShot(900, [&] {
        auto* box = form->findChild<QProgressDialog*>();
        if (box) {
            title = box->windowTitle();
            label = box->labelText();
            auto* cancel = box->findChild<QPushButton*>();
            if (cancel && cancel->text() == QStringLiteral("キャンセル"))
                cancel->click();
        }
        stop = true;
    });
    Run(Commands()[0]); // 見取り図出力
    EXPECT_FALSE(shownEarly);
    EXPECT_EQ(title, QStringLiteral("見取り図出力"));
    EXPECT_EQ(label, QStringLiteral("見取り図出力"));
    EXPECT_EQ(State(), before);
    EXPECT_EQ(form->findChild<QProgressDialog*>(), nullptr);
}

// The display's connection lost in the middle of a command: Qt ends the process with exit() from
// the command's event loop, and the window's handler for it runs before the stage is destroyed.
TEST_F(LongWorkTest, TheProcessEndingDuringACommandStopsItsThreadAndKeepsTheChangesInASnapshot)
{
    form->LongWork.threshold = TLongWork::DefaultThreshold;
    Run(Commands()[6]); // 上に一行追加, a change no snapshot holds yet
    const TStageLayers changed = TStageLayers::OfStage();
    const auto snapshotFile = [&] { return SnapshotFileIn(form->RecoverySession().Folder()); };
    ASSERT_FALSE(QFile::exists(snapshotFile()));

    form->LongWork.threshold = 0;
    std::atomic<bool> halfWay = false, released = false, threadEnded = false;
    form->LongWork.onReport = [&](double share) {
        // Destroyed as the work's thread ends.
        thread_local struct TThreadEnd {
            std::atomic<bool>& ended;
            ~TThreadEnd() { ended = true; }
        } end{threadEnded};
        if (share < 0.5)
            return;
        halfWay = true;
        while (!released) // the work is still reading the stage
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    bool endedBeforeReturn = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!halfWay)
            return;
        poll.stop();
        // The cancel comes before the release here, so that the work cannot end on its own.
        form->LongWork.Cancel();
        released = true;
        form->BeforeExit();
        endedBeforeReturn = threadEnded;
    });
    poll.start(1);
    Run(Commands()[0]); // 見取り図出力
    EXPECT_TRUE(endedBeforeReturn);
    EXPECT_EQ(ReadFile("map.bmp"), "the old picture");
    const std::optional<TSnapshot> kept = LoadSnapshotFile(snapshotFile());
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->stage, changed);
}
