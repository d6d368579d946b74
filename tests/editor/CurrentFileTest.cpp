// The current file beyond the title: the recent files across a restart, the file changed,
// replaced or removed by another program while it is open, and files dropped on the window.
#include "EditorFixture.h"
#include "TestFiles.h"
#include "stage/History.h"

#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <deque>
#include <functional>
#include <utility>

class CurrentFileTest : public ShownEditorTest {
protected:
    void SetUp() override
    {
        ShownEditorTest::SetUp();
        QuestionHook = [this](const QString& text) {
            questions.push_back(text);
            return nextAnswer;
        };
        for (const char* name : {"a.dat", "b.dat"})
            WriteFile(QString::fromLatin1(name), StageFileOf(name[0] == 'a' ? 5 : 7));
    }
    void TearDown() override
    {
        QuestionHook = nullptr;
        ShownEditorTest::TearDown();
    }

    void Open(const QString& name)
    {
        Answer(Path(name));
        form->MenuOpen->trigger();
        ASSERT_EQ(form->CurrentFile(), Path(name));
    }
    uint16_t FirstChip() const { return MapBack[0][0]; }
    // The recent files as the menu shows them, opened the way a user opens it.
    QStringList RecentShown() const
    {
        emit form->MenuRecent->aboutToShow();
        QStringList shown;
        for (const QAction* item : form->MenuRecent->actions())
            if (!item->isSeparator())
                shown << item->text();
        return shown;
    }
    // A recent file's item as the menu names it.
    QString Item(int key, const QString& name) const { return QStringLiteral("&%1 %2").arg(key).arg(Path(name)); }
    // Another program's file of `chip` renamed over `name`, as many editors save.
    void ReplaceOnDisk(const QString& name, uint16_t chip)
    {
        WriteFile("new.dat", StageFileOf(chip));
        ASSERT_EQ(::rename(QFile::encodeName(Path("new.dat")), QFile::encodeName(Path(name))), 0);
    }
    // The next load of a.dat runs on its thread, where another program replaces the file with one
    // of `chip` at the load's last report: read and parsed, the stage not yet in place.
    void ReplaceAtTheNextLoadsEnd(uint16_t chip)
    {
        form->LongWork.threshold = 0;
        form->LongWork.onReport = [this, chip, done = false](double share) mutable {
            if (share < 1 || std::exchange(done, true))
                return;
            ReplaceOnDisk("a.dat", chip);
        };
    }
    // Waits until the question comes, or the message of a removed file.
    bool WaitForWord() const
    {
        return QTest::qWaitFor([&] { return !questions.empty() || !messages.empty(); }, 5000);
    }

    std::vector<QString> questions;
    TAnswer nextAnswer = TAnswer::Yes;
};

TEST_F(CurrentFileTest, RecentFilesAreKeptAcrossARestartNewestFirstAndTenAtMost)
{
    ASSERT_NO_FATAL_FAILURE(Open("a.dat"));
    Answer(Path("saved.dat"));
    form->MenuSaveAs->trigger();
    Restart();
    EXPECT_EQ(RecentShown(), (QStringList{Item(1, "saved.dat"), Item(2, "a.dat"), QStringLiteral("一覧を消去(&C)")}));

    // An item loads its file and makes it current.
    form->MenuRecent->actions()[1]->trigger();
    EXPECT_EQ(form->CurrentFile(), Path("a.dat"));
    EXPECT_EQ(FirstChip(), 5);
    EXPECT_EQ(RecentShown().first(), Item(1, "a.dat"));

    // A file that is gone is taken off the list with a message, and nothing else changes.
    QFile::remove(Path("saved.dat"));
    RecentShown();
    form->MenuRecent->actions()[1]->trigger();
    EXPECT_EQ(messages, (std::vector<QString>{WindowMessage::RecentFileMissing(Path("saved.dat"))}));
    EXPECT_EQ(form->CurrentFile(), Path("a.dat"));
    EXPECT_EQ(RecentShown(), (QStringList{Item(1, "a.dat"), QStringLiteral("一覧を消去(&C)")}));

    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("f%1.dat").arg(i);
        Answer(Path(name));
        form->MenuSaveAs->trigger();
    }
    const QStringList shown = RecentShown();
    ASSERT_EQ(shown.size(), 11);
    EXPECT_EQ(shown[0], Item(1, "f11.dat"));
    EXPECT_EQ(shown[9], Item(0, "f2.dat"));
}

TEST_F(CurrentFileTest, AFileChangedByAnotherProgramAsksOnceAndOurOwnSavesNever)
{
    struct Case {
        const char* how;
        std::function<void()> change;
        TAnswer answer;
        uint16_t chipAfter; // the stage's first chip once answered
    };
    const Case cases[] = {
        {"a new file renamed over it, reloaded",
            [this] {
                WriteFile("new.dat", StageFileOf(9));
                ASSERT_EQ(::rename(QFile::encodeName(Path("new.dat")), QFile::encodeName(Path("a.dat"))), 0);
            },
            TAnswer::Yes, 9},
        {"rewritten in place, kept",
            [this] {
                QFile file(Path("a.dat"));
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                file.write(StageFileOf(11));
            },
            TAnswer::No, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        WriteFile("a.dat", StageFileOf(5));
        ASSERT_NO_FATAL_FAILURE(Open("a.dat"));
        questions.clear();
        // Our own save, by key, is never taken for another program's.
        Key(Qt::Key_S, Qt::ControlModifier);
        QTest::qWait(300);
        ASSERT_TRUE(questions.empty());

        nextAnswer = c.answer;
        c.change();
        ASSERT_TRUE(WaitForWord());
        QTest::qWait(300); // a second question would come now
        EXPECT_EQ(questions,
            (std::vector<QString>{
                QStringLiteral("ファイル a.dat は他のプログラムによって変更されました。読み込み直しますか？")}));
        EXPECT_EQ(FirstChip(), c.chipAfter);
        if (c.answer == TAnswer::Yes) {
            EXPECT_FALSE(StageHistory().Changed());
            form->UndoStep(); // the reload is a step like any load
            EXPECT_EQ(FirstChip(), 5);
        } else {
            EXPECT_TRUE(StageHistory().Changed()); // the stage no longer is what the file holds
        }
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(CurrentFileTest, AFileRemovedByAnotherProgramIsSaidAndTheStageCountsAsChanged)
{
    ASSERT_NO_FATAL_FAILURE(Open("a.dat"));
    ASSERT_TRUE(QFile::remove(Path("a.dat")));
    ASSERT_TRUE(WaitForWord());
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(messages, (std::vector<QString>{WindowMessage::FileRemovedOnDisk(QStringLiteral("a.dat"))}));
    EXPECT_TRUE(StageHistory().Changed());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("a.dat* - ruzev４"));
    // 上書き保存 writes it again, with no dialog and no question.
    form->MenuSave->trigger();
    EXPECT_EQ(ReadFile("a.dat"), StageFileOf(5));
    EXPECT_TRUE(dialogsShown.size() == 1); // only the open's
    EXPECT_TRUE(questions.empty());
}

TEST_F(CurrentFileTest, AFileReplacedAsItLoadsIsAskedAboutAndSavedOverOnceAnswered)
{
    const QString changed =
        QStringLiteral("ファイル a.dat は他のプログラムによって変更されました。読み込み直しますか？");
    struct Case {
        const char* how;
        bool reload; // a.dat opened, then replaced (9), and Yes to the question reloads it
        uint16_t shown; // the stage's first chip: what the load read
        std::vector<QString> asked;
    };
    const Case cases[] = {
        {"opened", false, 5, {changed}},
        {"reloaded", true, 9, {changed, changed}},
    };
    // The answers to the questions in turn, No once they run out.
    std::deque<TAnswer> replies;
    QuestionHook = [&](const QString& text) {
        questions.push_back(text);
        if (replies.empty())
            return TAnswer::No;
        const TAnswer reply = replies.front();
        replies.pop_front();
        return reply;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        WriteFile("a.dat", StageFileOf(5));
        questions.clear();
        if (c.reload) {
            ASSERT_NO_FATAL_FAILURE(Open("a.dat"));
            replies = {TAnswer::Yes};
            ReplaceAtTheNextLoadsEnd(11);
            ASSERT_NO_FATAL_FAILURE(ReplaceOnDisk("a.dat", 9));
        } else {
            ReplaceAtTheNextLoadsEnd(11);
            ASSERT_NO_FATAL_FAILURE(Open("a.dat"));
        }
        // The file on disk is not what was read: the question comes, once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return questions.size() == c.asked.size(); }, 5000));
        QTest::qWait(300);
        EXPECT_EQ(questions, c.asked);
        EXPECT_EQ(FirstChip(), c.shown);
        EXPECT_TRUE(StageHistory().Changed()); // No: the stage no longer is what the file holds
        EXPECT_EQ(ReadFile("a.dat"), StageFileOf(11));

        // That No answered for this change: 上書き保存 writes over it without asking again.
        Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(questions, c.asked);
        EXPECT_EQ(ReadFile("a.dat"), StageFileOf(c.shown));
        EXPECT_FALSE(StageHistory().Changed());
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(CurrentFileTest, SavingOverAFileReplacedAsItLoadedAsksFirstAndNoKeepsBoth)
{
    const std::vector<QString> overwrite{
        QStringLiteral("ファイル a.dat は他のプログラムによって変更されています。上書きしますか？")};
    for (const TAnswer answer : {TAnswer::No, TAnswer::Yes}) {
        SCOPED_TRACE(answer == TAnswer::Yes ? "Yes" : "No");
        WriteFile("a.dat", StageFileOf(5));
        ReplaceAtTheNextLoadsEnd(9);
        ASSERT_NO_FATAL_FAILURE(Open("a.dat"));
        questions.clear();
        nextAnswer = answer;
        // Ctrl+S before the window has asked about the change.
        Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(questions, overwrite);
        QTest::qWait(300); // the question of the change would come now: it is answered
        EXPECT_EQ(questions, overwrite);
        if (answer == TAnswer::Yes) {
            EXPECT_EQ(ReadFile("a.dat"), StageFileOf(5));
            EXPECT_FALSE(StageHistory().Changed());
            continue;
        }
        // No keeps both as they are, and is not asked again for the same change.
        EXPECT_EQ(ReadFile("a.dat"), StageFileOf(9));
        EXPECT_EQ(FirstChip(), 5);
        EXPECT_TRUE(StageHistory().Changed());
        EXPECT_EQ(form->windowTitle(), QStringLiteral("a.dat* - ruzev４"));
        Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(questions, overwrite);
        EXPECT_EQ(ReadFile("a.dat"), StageFileOf(5));
    }
}

TEST_F(CurrentFileTest, DropsLoadStagesAndSheetsAndRefuseTheRest)
{
    GreySheet(256, 64).SaveToFile(Path("sheet.bmp"));
    WriteFile("notes.txt", "text");
    const auto drop = [&](const QStringList& names, QWidget* on) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& name : names)
            urls << QUrl::fromLocalFile(Path(name));
        data.setUrls(urls);
        const QPointF at = on->mapTo(form.get(), on->rect().center());
        // The drag enters first: the application hands the drop to the widget that took it.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(form.get(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(form.get(), &event);
        QCoreApplication::processEvents(); // the drop's work runs once its event is over
    };
    struct Case {
        const char* what;
        QStringList files;
        QWidget* on;
        const char* current; // the current file afterwards ("" none)
        QString message;
    };
    const Case cases[] = {
        {"a stage file on the view", {"a.dat"}, form->ImgBack, "a.dat", {}},
        {"a stage file on the palette", {"b.dat"}, form->ScrollMapChip, "b.dat", {}},
        {"a picture on the view", {"sheet.bmp"}, form->ImgBack, "b.dat",
            WindowMessage::DropRefused(QStringLiteral("sheet.bmp"))},
        {"some other file", {"notes.txt"}, form->ScrollMapChip, "b.dat",
            WindowMessage::DropRefused(QStringLiteral("notes.txt"))},
        {"two files", {"a.dat", "b.dat"}, form->ImgBack, "b.dat", WindowMessage::DropOneFile()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        drop(c.files, c.on);
        EXPECT_EQ(form->CurrentFile(), Path(QString::fromLatin1(c.current)));
        EXPECT_EQ(messages, c.message.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.message});
    }
    EXPECT_EQ(FirstChip(), 7);

    // A picture dropped on the palette is the chip sheet.
    drop({QStringLiteral("sheet.bmp")}, form->ScrollMapChip);
    EXPECT_EQ(MapChipBmp->Height(), 64);

    // Over unsaved work the question comes first: Cancel keeps all, No loads, Yes saves and loads.
    form->BtnAddUp->click();
    for (const TAnswer answer : {TAnswer::Cancel, TAnswer::No, TAnswer::Yes}) {
        form->BtnAddLeft->click();
        questions.clear();
        nextAnswer = answer;
        const TStageLayers before = TStageLayers::OfStage();
        // The current file is b.dat until No loads a.dat.
        drop({answer == TAnswer::Cancel ? QStringLiteral("b.dat") : QStringLiteral("a.dat")}, form->ImgBack);
        EXPECT_EQ(questions, (std::vector<QString>{AskSaveChanges()}));
        if (answer == TAnswer::Cancel) {
            EXPECT_EQ(TStageLayers::OfStage(), before);
            continue;
        }
        EXPECT_FALSE(StageHistory().Changed());
        if (answer == TAnswer::No) {
            EXPECT_EQ(FirstChip(), 5);
        } else { // a.dat was current: saved there, then loaded from it
            EXPECT_EQ(TStageLayers::OfStage(), before);
            EXPECT_EQ(ReadFile("a.dat").size(), 12 + 5 * (48 * 28)); // a.dat with a column added
        }
    }
}
