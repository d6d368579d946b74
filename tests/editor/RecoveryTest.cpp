// Work kept for recovery: the snapshot's timing, the offer at the next start and what it brings
// back, which sessions count as dead, when a snapshot goes, and what the keeper tells its window.
#include "EditorFixture.h"
#include "Mouse.h"
#include "TestFiles.h"
#include "support/AvailableMemoryFigure.h"
#include "editor/session/Recovery.h"
#include "editor/session/RecoveryKeeper.h"
#include "stage/EditingState.h"
#include "stage/History.h"
#include "stage/StageEdit.h"
#include "stage/StageLayers.h"
#include "stage/StepNames.h"

#include <QDateTime>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>

TEST(SnapshotSchedule, DueTwoSecondsAfterTheLastChangeAndTenAfterTheFirstUnsaved)
{
    struct Case {
        const char* what;
        std::vector<int64_t> changes; // times of the changes, in ms
        std::optional<int64_t> due;
    };
    const Case cases[] = {
        {"nothing changed", {}, std::nullopt},
        {"one change", {1000}, 3000},
        {"changes closer than 2 s move it on", {0, 1500, 3000}, 5000},
        {"a change every second: due 10 s after the first", {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000},
            10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSnapshotSchedule schedule;
        for (const int64_t at : c.changes)
            schedule.Changed(at);
        EXPECT_EQ(schedule.Due(), c.due);
    }
    // Once taken, the ten seconds count from the next change.
    TSnapshotSchedule schedule;
    schedule.Changed(0);
    schedule.Taken();
    EXPECT_EQ(schedule.Due(), std::nullopt);
    for (int64_t at = 20000; at <= 29000; at += 1000)
        schedule.Changed(at);
    EXPECT_EQ(schedule.Due(), 30000);

    // A snapshot that failed is pending again, ten seconds on whatever changes meanwhile, and
    // at once when a file was written.
    schedule.Taken();
    schedule.Failed(40000);
    EXPECT_EQ(schedule.Due(), 50000);
    schedule.Changed(41000);
    EXPECT_EQ(schedule.Due(), 50000);
    schedule.MayWriteAgain();
    EXPECT_EQ(schedule.Due(), 43000);
}

class RecoveryTest : public EditorTest {
protected:
    void SetUp() override
    {
        QDir(RecoveryFolder()).removeRecursively();
        EditorTest::SetUp();
        QuestionHook = [this](const QString& text) {
            questions.push_back(text);
            return answer;
        };
        WriteFile("a.dat", StageFileOf(5));
    }
    void TearDown() override
    {
        QuestionHook = nullptr;
        ChoiceHook = nullptr;
        EditorTest::TearDown();
        QDir(RecoveryFolder()).removeRecursively();
    }

    // Edited work as an editor would have it when it is killed: a.dat opened and changed (chips
    // off the sheet, hit values a save would cut), another sheet, the view moved, the foreground
    // edited, and its snapshot written.
    TSnapshot WorkSnapshotted()
    {
        GreySheet(256, 64).SaveToFile(Path("sheet.bmp"));
        Answer(Path("sheet.bmp"));
        form->BtnMapChipLoad->click();
        Answer(Path("a.dat"));
        form->BtnDataLoad->click();
        form->BtnAddLeft->click();
        MapBack[1][2] = 4000; // off the sheet of 64 chips
        MapHit[3][4] = 200;
        ViewPosX = 1;
        ViewPosY = -1;
        form->RadioEdit->SetItemIndex(int(TLayerId::Fore));
        form->TakeSnapshot();
        form->FinishSnapshot();
        EXPECT_TRUE(QFile::exists(SnapshotFileIn(form->RecoverySession().Folder())));
        return {TStageLayers::OfStage(), *MapChipBmp, Path("a.dat"), ViewPosX, ViewPosY, int(TLayerId::Fore), 0, {}};
    }
    // The editor ends without cleaning up: its folder stays, and nobody holds its lock any more.
    // (Here the folder is copied aside before the window goes; its name keeps this process's
    // number, which a dead session's may well share with a live process.)
    QString Killed()
    {
        const QString folder = form->RecoverySession().Folder();
        const QString dead = folder + QStringLiteral("-dead");
        EXPECT_TRUE(QDir().mkdir(dead));
        EXPECT_TRUE(QFile::copy(SnapshotFileIn(folder), SnapshotFileIn(dead)));
        QFile(dead + QStringLiteral("/lock")).open(QIODevice::WriteOnly);
        Restart();
        return dead;
    }

    std::vector<QString> questions;
    TAnswer answer = TAnswer::Yes;
};

TEST_F(RecoveryTest, TheOfferBringsTheWorkBackExactlyAsAChangedStageAndLeavesTheFileAlone)
{
    const TSnapshot work = WorkSnapshotted();
    const QString dead = Killed();
    EXPECT_EQ(MapBack[1][2], ChipNone); // the start-up stage

    form->OfferRecovery();
    EXPECT_EQ(questions, (std::vector<QString>{WindowMessage::OfferRecovery()}));
    EXPECT_EQ(TStageLayers::OfStage(), work.stage);
    EXPECT_EQ(MapChipBmp->ToBmp(), work.sheet.ToBmp());
    EXPECT_EQ(ViewPosX, 1);
    EXPECT_EQ(ViewPosY, -1);
    EXPECT_EQ(form->RadioEdit->ItemIndex(), int(TLayerId::Fore));
    EXPECT_EQ(form->CurrentFile(), Path("a.dat"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("a.dat* - ruzev４"));
    EXPECT_EQ(form->LblStageSize->Caption(), QStringLiteral("768 x 448"));
    EXPECT_EQ(ReadFile("a.dat"), StageFileOf(5));
    EXPECT_TRUE(messages.empty());
    // The restore is one step: undo gives the start-up stage back.
    EXPECT_EQ(StageHistory().UndoName(), StepName::Restore);

    // The dead session goes once this editor's own snapshot holds the work.
    EXPECT_TRUE(QFile::exists(dead));
    form->TakeSnapshot();
    form->FinishSnapshot();
    EXPECT_FALSE(QFile::exists(dead));
}

TEST_F(RecoveryTest, NoKeepsTheWorkForTheMenuWhichListsAndRestoresIt)
{
    WorkSnapshotted();
    Killed();
    answer = TAnswer::No;
    form->OfferRecovery();
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(MapBack[1][2], ChipNone);
    EXPECT_FALSE(StageHistory().Changed());

    QStringList listed;
    ChoiceHook = [&](const QStringList& items) -> std::optional<int> {
        listed = items;
        return 0;
    };
    form->MenuRestore->trigger();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed[0].contains(QStringLiteral("a.dat  (768 x 448)"))) << listed[0].toStdString();
    EXPECT_EQ(MapBack[1][2], 4000);
    EXPECT_TRUE(StageHistory().Changed());

    // Nothing left to restore is said so.
    form->MenuRestore->trigger();
    EXPECT_EQ(messages, (std::vector<QString>{WindowMessage::NothingToRestore()}));
}

TEST_F(RecoveryTest, ALiveSessionIsNeverOfferedAndADeadOneWhateverItsNumber)
{
    WorkSnapshotted();
    const QString dead = Killed();
    {
        const TSessionLock running(dead, false); // another editor that still runs holds it
        ASSERT_TRUE(running.Held());
        form->OfferRecovery();
        EXPECT_TRUE(questions.empty());
        EXPECT_TRUE(form->DeadSessions().empty());
        EXPECT_TRUE(QFile::exists(dead));
    }
    answer = TAnswer::No;
    form->OfferRecovery();
    EXPECT_EQ(questions.size(), 1u);

    // While this editor holds the dead session, another one started beside it does not offer it.
    questions.clear();
    TForm1 other;
    other.OfferRecovery();
    EXPECT_TRUE(questions.empty());
}

TEST_F(RecoveryTest, SessionsThatCannotBeReadOrAreOldAreRemovedQuietly)
{
    WorkSnapshotted();
    const QString good = Killed();
    const QByteArray whole = ReadWholeFile(SnapshotFileIn(good));
    QByteArray newer = whole;
    newer[8] = 3;
    struct Case {
        const char* name;
        std::optional<QByteArray> snapshot; // none: no snapshot file
        int ageDays = 0;
    };
    const Case cases[] = {
        {"torn", whole.left(whole.size() / 2)},
        {"empty", QByteArray()},
        {"foreign", StageFileOf(5)},
        {"newer", newer},
        {"none", std::nullopt},
        {"old", whole, 8},
    };
    for (const Case& c : cases) {
        const QString folder = RecoveryFolder() + u'/' + QString::fromLatin1(c.name);
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile(folder + QStringLiteral("/lock")).open(QIODevice::WriteOnly);
        if (c.snapshot)
            WriteWholeFile(SnapshotFileIn(folder), *c.snapshot);
        if (c.ageDays) {
            const time_t then = time(nullptr) - c.ageDays * 24 * 3600;
            const utimbuf times{then, then};
            ASSERT_EQ(::utime(QFile::encodeName(SnapshotFileIn(folder)).constData(), &times), 0);
        }
    }
    QDir(good).removeRecursively();
    form->OfferRecovery();
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(QDir(RecoveryFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(RecoveryTest, ASaveOrAnUndoBackToTheSaveRemovesTheSnapshotAndACleanEndTheFolder)
{
    Answer(Path("a.dat"));
    form->BtnDataLoad->click();
    const auto snapshotted = [&] {
        form->TakeSnapshot();
        form->FinishSnapshot();
        return QFile::exists(SnapshotFileIn(form->RecoverySession().Folder()));
    };
    form->BtnAddUp->click();
    ASSERT_TRUE(snapshotted());
    form->MenuSave->trigger();
    EXPECT_FALSE(QFile::exists(SnapshotFileIn(form->RecoverySession().Folder())));

    form->BtnAddUp->click();
    ASSERT_TRUE(snapshotted());
    form->UndoStep();
    EXPECT_FALSE(QFile::exists(SnapshotFileIn(form->RecoverySession().Folder())));

    // A snapshot that was being written as the stage became saved goes once it is written.
    form->BtnAddUp->click();
    form->TakeSnapshot();
    form->UndoStep();
    form->FinishSnapshot();
    EXPECT_FALSE(QFile::exists(SnapshotFileIn(form->RecoverySession().Folder())));

    const QString folder = form->RecoverySession().Folder();
    ASSERT_TRUE(QFile::exists(folder));
    form->BtnAddUp->click();
    ASSERT_TRUE(snapshotted());
    form.reset(); // the window closes, No at the question
    Form1 = nullptr;
    EXPECT_FALSE(QFile::exists(folder));
}

TEST_F(RecoveryTest, ASnapshotBetweenTheMovesOfAStrokeLosesNone)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Mouse::Press(form->ImgBack, Qt::LeftButton, {8, 8});
    for (int column = 1; column < 20; ++column) {
        form->TakeSnapshot();
        Mouse::Move(form->ImgBack, {column * 16 + 8, 8}, Qt::LeftButton);
        QCoreApplication::processEvents(); // the writer's end comes back among the moves
    }
    Mouse::Release(form->ImgBack, Qt::LeftButton, {19 * 16 + 8, 8});
    form->FinishSnapshot();
    for (int column = 0; column < 20; ++column)
        EXPECT_EQ(MapBack[column][0], 0) << column;
    EXPECT_EQ(StageHistory().Count(), 1);
}

namespace {

// While it lives, no file of the process may grow past `bytes`: a write beyond fails as on a
// full disk (EFBIG), whoever runs the test, with no disk to fill.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        signal_ = ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, before_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        ::signal(SIGXFSZ, signal_);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit before_{};
    sighandler_t signal_;
};

} // namespace

// The keeper without a window, over a changed start-up stage; its host records what it is told.
class RecoveryKeeperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(RecoveryFolder()).removeRecursively();
        ResetModule();
        InitStartupStage();
        StageHistory().MarkUnsaved();
    }
    void TearDown() override
    {
        ResetModule();
        QDir(RecoveryFolder()).removeRecursively();
    }

    struct THost final : TRecoveryHost {
        QString StageFileToKeep() const override { return {}; }
        int EditLayerToKeep() const override { return int(TLayerId::Back); }
        QByteArray RulesToKeep() const override { return {}; }
        void TellSnapshotFailed(const QString& reason) override { told.push_back(reason); }
        void ShowSnapshotsFailing(bool failing) override { failingShown = failing; }
        void RunSnapshotHandler(const std::function<void()>& handler) override { handler(); }

        std::vector<QString> told;
        std::optional<bool> failingShown;
    };
    THost host;
};

TEST_F(RecoveryKeeperTest, EachKindOfFailureIsToldOnceAndTheLineShowsWhileTheyLast)
{
    TRecoveryKeeper keeper(host);
    const auto snapshot = [&] {
        keeper.TakeSnapshot();
        keeper.FinishSnapshot();
    };
    {
        const TFileSizeLimit full(1024);
        snapshot();
        snapshot();
    }
    EXPECT_EQ(host.told, (std::vector<QString>{qt_error_string(EFBIG)}));
    EXPECT_EQ(host.failingShown, true);
    // A folder where the snapshot goes: another kind, told too.
    const QString file = SnapshotFileIn(keeper.Session().Folder());
    ASSERT_TRUE(QDir().mkdir(file));
    snapshot();
    snapshot();
    ASSERT_EQ(host.told.size(), 2u);
    EXPECT_NE(host.told[1], host.told[0]);
    ASSERT_TRUE(QDir().rmdir(file));
    snapshot();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(host.failingShown, false);
    EXPECT_EQ(host.told.size(), 2u);
}

TEST_F(RecoveryKeeperTest, AFailureAsTheProcessEndsShowsNothing)
{
    TRecoveryKeeper keeper(host);
    const TFileSizeLimit full(1024);
    keeper.SnapshotBeforeExit(); // the display may be gone
    const QString folder = keeper.Session().Folder();
    ASSERT_FALSE(folder.isEmpty()); // it was tried
    EXPECT_FALSE(QFile::exists(SnapshotFileIn(folder)));
    EXPECT_TRUE(host.told.empty());
    EXPECT_EQ(host.failingShown, std::nullopt);
}

TEST_F(RecoveryTest, RestoredWorkStaysUntilASnapshotHoldsItAndAFailedSnapshotIsTriedAgain)
{
    WorkSnapshotted();
    const QString dead = Killed();
    form->OfferRecovery();
    ASSERT_EQ(MapBack[1][2], 4000);
    {
        const TFileSizeLimit full(1024);
        form->TakeSnapshot();
        form->FinishSnapshot();
        EXPECT_TRUE(QFile::exists(SnapshotFileIn(dead))); // no snapshot of this editor holds it
        EXPECT_EQ(messages, (std::vector<QString>{WindowMessage::AutosaveFailed(qt_error_string(EFBIG))}));
        EXPECT_TRUE(form->MenuAutosaveFailed->isVisible());
        EXPECT_EQ(form->MenuAutosaveFailed->text(), QStringLiteral("自動保存: 失敗"));
        // The same failure again is told by the menu's line alone.
        form->TakeSnapshot();
        form->FinishSnapshot();
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_TRUE(QFile::exists(SnapshotFileIn(dead)));
    }
    // A file written means space may be back: the snapshot is tried at once, and once it holds
    // the work the restored session goes.
    Answer(Path("map.bmp"));
    form->BtnSaveMap->click();
    ASSERT_TRUE(QFile::exists(Path("map.bmp")));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        form->FinishSnapshot();
        return !QFile::exists(dead);
    }));
    EXPECT_TRUE(QFile::exists(SnapshotFileIn(form->RecoverySession().Folder())));
    EXPECT_FALSE(form->MenuAutosaveFailed->isVisible());
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(RecoveryTest, EveryLoadOverRestoredWorkAsksFirst)
{
    WriteFile("b.dat", StageFileOf(7));
    struct Case {
        const char* how;
        std::function<void()> load;
    };
    const Case cases[] = {
        {"the command line", [this] { form->OpenStartupFiles(Path("b.dat"), {}); }},
        {"データ入力",
            [this] {
                Answer(Path("b.dat"));
                form->BtnDataLoad->click();
            }},
        {"a recent file", [this] { form->OpenRecentFile(Path("b.dat")); }},
        {"旧データ入力",
            [this] {
                Answer(Path("b.dat"));
                form->BtnOldDataLoad->click();
            }},
    };
    WorkSnapshotted();
    const QString dead = Killed();
    form->OfferRecovery();
    ASSERT_EQ(form->windowTitle(), QStringLiteral("a.dat* - ruzev４"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        questions.clear();
        answers.clear();
        answer = TAnswer::Cancel;
        c.load();
        EXPECT_EQ(questions, (std::vector<QString>{AskSaveChanges()}));
        EXPECT_EQ(MapBack[1][2], 4000);
        EXPECT_TRUE(StageHistory().Changed());
        EXPECT_TRUE(QFile::exists(dead));
    }
    // No lets the work go: the file loads as unchanged, and the restored session goes with it.
    answer = TAnswer::No;
    form->OpenStartupFiles(Path("b.dat"), {});
    EXPECT_EQ(MapBack[0][0], 7);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("b.dat - ruzev４"));
    EXPECT_FALSE(QFile::exists(dead));
}

TEST_F(RecoveryTest, TooLittleMemoryKeepsTheWorkForLaterAndSaysSo)
{
    WorkSnapshotted();
    const QString dead = Killed();
    {
        const TAvailableMemoryFigure memory(1000);
        form->OfferRecovery();
        EXPECT_TRUE(questions.empty());
        EXPECT_EQ(messages, (std::vector<QString>{WindowMessage::RecoveryNeedsMemory()}));
        // The menu's restore, too short of memory, keeps it as well.
        ChoiceHook = [](const QStringList&) -> std::optional<int> { return 0; };
        form->MenuRestore->trigger();
        EXPECT_EQ(messages.size(), 2u);
        EXPECT_EQ(MapBack[1][2], ChipNone);
        EXPECT_TRUE(QFile::exists(SnapshotFileIn(dead)));
    }
    form->MenuRestore->trigger();
    EXPECT_EQ(MapBack[1][2], 4000);
}

TEST_F(RecoveryTest, TheNewestWorkIsTheLastWrittenWhateverTheClockAndSeveralAreListed)
{
    WorkSnapshotted();
    const QString older = Killed();
    // The clock was set back an hour before the next editor wrote its snapshot.
    const int64_t takenAt = QDateTime::currentMSecsSinceEpoch() - 3600 * 1000;
    MapBack[1][2] = 1234; // so that the two differ
    const QString newer = RecoveryFolder() + QStringLiteral("/newer");
    ASSERT_TRUE(QDir().mkdir(newer));
    TSnapshot work{TStageLayers::OfStage(), TBitmap(256, 64), {}, 0, 0, 0, takenAt, {}};
    SaveSnapshotFile(SnapshotFileIn(newer), work);
    QFile(newer + QStringLiteral("/lock")).open(QIODevice::WriteOnly);
    ::chmod(QFile::encodeName(newer).constData(), 0700);
    SetSnapshotSequenceIn(older, NextSnapshotSequence());
    SetSnapshotSequenceIn(newer, NextSnapshotSequence());
    ResetModule();

    QStringList listed;
    ChoiceHook = [&](const QStringList& items) -> std::optional<int> {
        listed = items;
        return 0;
    };
    form->OfferRecovery();
    EXPECT_TRUE(questions.empty()); // a list, not the question of one
    ASSERT_EQ(listed.size(), 2);
    EXPECT_TRUE(listed[0].contains(QStringLiteral("（名前なし）"))) << listed[0].toStdString();
    EXPECT_TRUE(listed[1].contains(QStringLiteral("a.dat"))) << listed[1].toStdString();
    EXPECT_EQ(MapBack[1][2], 1234);
}

TEST_F(RecoveryTest, WhatIsNotTheUsersAloneIsNeitherOfferedNorRemoved)
{
    WorkSnapshotted();
    const QString dead = Killed();
    const QByteArray folder = QFile::encodeName(dead);
    const QByteArray lock = QFile::encodeName(dead + QStringLiteral("/lock"));
    const QByteArray snapshot = QFile::encodeName(SnapshotFileIn(dead));
    ::chmod(folder.constData(), 0700);
    ::chmod(lock.constData(), 0600);
    ::chmod(snapshot.constData(), 0600);
    struct Case {
        const char* what;
        const QByteArray& path;
        mode_t mode;
    };
    const Case cases[] = {
        {"a folder others may write", folder, 0777},
        {"a lock others may write", lock, 0666},
        {"a snapshot others may write", snapshot, 0622},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        struct stat before { };
        ASSERT_EQ(::stat(c.path.constData(), &before), 0);
        ASSERT_EQ(::chmod(c.path.constData(), c.mode), 0);
        form->OfferRecovery();
        EXPECT_TRUE(questions.empty());
        EXPECT_TRUE(QFile::exists(SnapshotFileIn(dead)));
        ASSERT_EQ(::chmod(c.path.constData(), before.st_mode & 07777), 0);
    }
    // Another user's: only the superuser can make one here.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(lock.constData(), 65534, 65534), 0);
        form->OfferRecovery();
        EXPECT_TRUE(questions.empty());
        EXPECT_TRUE(QFile::exists(SnapshotFileIn(dead)));
        ASSERT_EQ(::chown(lock.constData(), 0, 0), 0);
    }
    form->OfferRecovery();
    EXPECT_EQ(questions, (std::vector<QString>{WindowMessage::OfferRecovery()}));
}

TEST_F(RecoveryTest, TheWindowGoingWhileASnapshotIsWrittenStartsNoOtherAndWaitsForIt)
{
    // A stage large enough that its write is still under way as the window goes.
    form->BtnAddUp->click();
    ChangeStageSize(64 * ScreenWidth, 64 * ScreenHeight);
    form->TakeSnapshot();
    form->FinishSnapshot();
    const QString folder = form->RecoverySession().Folder();
    ASSERT_TRUE(QFile::exists(SnapshotFileIn(folder)));
    for (int i = 0; i < 3; ++i) {
        form->BtnAddUp->click();
        form->TakeSnapshot(); // the first is written, the others wait for it
    }
    form.reset(); // under the sanitizers: no use of the copy after it is freed
    Form1 = nullptr;
    EXPECT_FALSE(QFile::exists(folder));
}

TEST_F(RecoveryTest, RestoredWorkKeepsTheRulesInForce)
{
    WorkSnapshotted();
    TTileRules rules;
    rules.rules.push_back({QStringLiteral("inside"), TLayerId::Back, 1, {{TPatternToken::TKind::Is, 0}}, {6}, {}});
    rules.chipHits = {{6, 0}};
    form->UseRules(rules);
    form->TakeSnapshot();
    form->FinishSnapshot();
    Killed();
    EXPECT_TRUE(form->TileRules().Empty());
    form->OfferRecovery();
    EXPECT_EQ(form->TileRules(), rules);
    EXPECT_TRUE(form->AutoTiling());
}
