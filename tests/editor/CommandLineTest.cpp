// The command line: what it asks for, and the files it names opened through the window's own
// loaders, with their checks and message boxes.
#include "EditorFixture.h"
#include "BuildInfo.h"
#include "editor/session/AppFolders.h"
#include "editor/session/CommandLine.h"
#include "platform/CommandLineChecks.h"
#include "platform/MemoryStream.h"

#include <QStandardPaths>
#include <QTranslator>

namespace {

// A stage of one screen whose every cell holds the chip and the hit value.
QByteArray OneScreenStage(uint16_t chip, uint8_t hit)
{
    // The fields go out in the order the loader expects them: three 32-bit values, two chip layers
    // of 16 x 14 cells, then one hit layer. That makes 12 + 896 + 224 = 1132 bytes, and the tests
    // for damaged files depend on this layout.
    TMemoryStream s;
    s.WriteInt32(4000);
    s.WriteInt32(256);
    s.WriteInt32(224);
    for (int i = 0; i < 2 * 16 * 14; ++i)
        s.WriteUInt16(chip);
    for (int i = 0; i < 16 * 14; ++i)
        s.WriteUInt8(hit);
    return s.Bytes();
}

// Brackets every text of the command line but one, which it leaves to the source text.
class TBracketingTranslator : public QTranslator {
public:
    // A QTranslator with no catalogue loaded reports itself empty, and code that asks first would
    // pass it over. This one answers from translate() alone.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // A null string is Qt's sign for "no translation", so the caller falls back to the source
        // text. Texts looked up under another context get the same answer and would show without
        // brackets.
        if (QByteArray(context) != "CommandLine" || QByteArray(source) == "A stage data file to open.")
            return {};
        // Only the template's own mark is filled here. A %1 inside the source text stays as it is
        // within the brackets, ready for the caller's values.
        return QStringLiteral("[%1]").arg(QString::fromUtf8(source));
    }
};

} // namespace

TEST(CommandLineTest, ArgumentsGiveFilesOrAnAnswerWithoutAWindow)
{
    struct Case {
        // Raw bytes rather than QString, because some rows hold sequences that are not valid UTF-8
        // and a QString could not carry them unchanged.
        QList<QByteArray> arguments;
        bool run;
        int exitCode;
        // outputHas is a part of the output, not the whole. Left empty, as in the rows that run,
        // it matches whatever the output is.
        QString stage, sheet, outputHas;
    };
    const QString version = QStringLiteral("ruzev4 " RUZEV4_VERSION "\n");
    const QString notText = QStringLiteral("is not text in the locale's encoding");
    // A row that runs has exit code 0 and its file names; a row that answers has no names, even
    // when a stage was given, as with -v a.dat. The last row shows that undecodable bytes win over
    // --help.
    for (const Case& c : {
             Case{{}, true, 0, {}, {}, {}}, Case{{"a.dat"}, true, 0, "a.dat", {}, {}},
             Case{{"a.dat", "--sheet", "s.bmp"}, true, 0, "a.dat", "s.bmp", {}},
             Case{{"--sheet=s.bmp"}, true, 0, {}, "s.bmp", {}},
             Case{{"見取り図.dat", "--sheet", "チップ.bmp"}, true, 0, "見取り図.dat", "チップ.bmp", {}},
             Case{{"-platform", "offscreen", "a.dat"}, true, 0, "a.dat", {}, {}}, // Qt's own, passed on
             Case{{"--help"}, false, 0, {}, {}, "--sheet <SHEET.bmp>"}, Case{{"-h"}, false, 0, {}, {}, "[STAGE.dat]"},
             Case{{"--version"}, false, 0, {}, {}, version}, Case{{"-v", "a.dat"}, false, 0, {}, {}, version},
             Case{{"--bogus"}, false, ExitUsage, {}, {}, "Unknown option 'bogus'"},
             Case{{"a.dat", "b.dat"}, false, ExitUsage, {}, {}, "Unexpected argument 'b.dat'"},
             Case{{"a.dat", "--sheet"}, false, ExitUsage, {}, {}, "Missing value after '--sheet'"},
             // An empty name is no file, not "no sheet" or "no stage".
             Case{{"a.dat", "--sheet="}, false, ExitUsage, {}, {}, "Option '--sheet' is empty"},
             Case{{"--sheet", "", "a.dat"}, false, ExitUsage, {}, {}, "Option '--sheet' is empty"},
             Case{{"", "--sheet", "s.bmp"}, false, ExitUsage, {}, {}, "Argument STAGE.dat is empty"},
             // Bytes that are not UTF-8 would come back as other bytes and name another file.
             Case{{"\xff\xfe.dat"}, false, ExitUsage, {}, {}, "Argument 1 ('\uFFFD\uFFFD.dat') " + notText},
             Case{{"a.dat", "--sheet", "s\xc3.bmp"}, false, ExitUsage, {}, {}, "Argument 3 ('s\uFFFD.bmp') " + notText},
             Case{{"--sheet=\xed\xa0\x80.bmp", "--help"}, false, ExitUsage, {}, {}, notText}, // a UTF-16 surrogate
         }) {
        // In hex, so that a failing row with unprintable bytes can still be told apart in the log.
        SCOPED_TRACE(c.arguments.join(' ').toHex(' ').toStdString());
        // The program's path takes place 0, so the numbers in the messages count from the first
        // real argument: in a.dat --sheet s\xc3.bmp the bad one is argument 3.
        const TCommandLine line = ParseCommandLine(QList<QByteArray>{"/opt/x/ruzev4"} + c.arguments);
        EXPECT_EQ(line.run, c.run);
        EXPECT_EQ(line.exitCode, c.exitCode);
        EXPECT_EQ(line.stageFile, c.stage);
        EXPECT_EQ(line.sheetFile, c.sheet);
        // Help and version texts are ordinary output with exit code 0; only usage errors are
        // marked as errors.
        EXPECT_EQ(line.outputIsError, c.exitCode != 0);
        EXPECT_TRUE(line.output.contains(c.outputHas)) << line.output.toStdString();
    }
    const QString help = ParseCommandLine({"/opt/x/ruzev4", "--help"}).output;
    EXPECT_TRUE(help.startsWith("Usage: ") && help.contains(" [options] [STAGE.dat]\n")) << help.toStdString();
    EXPECT_FALSE(help.contains("platform")); // Qt's options stay out of the help
}

TEST(CommandLineTest, WithoutATranslationTheHelpIsAsItAlwaysWas)
{
    // The usage line names the program, here the test's own application object.
    const QString help = ParseCommandLine({"/opt/x/ruzev4", "--help"}, nullptr).output;
    EXPECT_TRUE(help.startsWith("Usage: ")) << help.toStdString();
    // Everything up to the first line break is cut off, since the program name there depends on
    // the test binary. The rest is compared exactly, column spacing included.
    EXPECT_EQ(help.mid(help.indexOf(u'\n') + 1).toStdString(),
        "An editor for the stages of 2-D tile-based games.\n"
        "\n"
        "Options:\n"
        "  --sheet <SHEET.bmp>  The map chip sheet to load first.\n"
        "  -h, --help, -?       Displays help on commandline options.\n"
        "  -v, --version        Displays version information.\n"
        "\n"
        "Arguments:\n"
        "  STAGE.dat            A stage data file to open.\n");
    EXPECT_EQ(ParseCommandLine({"/opt/x/ruzev4", "a.dat", "b.dat"}, nullptr).output.toStdString(),
        "ruzev4: Unexpected argument 'b.dat'.\nSee 'ruzev4 --help'.\n");
}

TEST(CommandLineTest, TheHelpAndTheErrorsTakeTheCataloguesTextsAndFallBackToTheSource)
{
    const TBracketingTranslator translator;
    const QString help = ParseCommandLine({"/opt/x/ruzev4", "--help"}, &translator).output;
    // The help option's description must also be looked up under the CommandLine context, or it
    // would come back without brackets. The last text is the one the translator declines, so it
    // must appear in its source form.
    for (const char* text :
        {"[An editor for the stages of 2-D tile-based games.]", "[The map chip sheet to load first.]",
            "[Displays help on commandline options.]", "  STAGE.dat            A stage data file to open.\n"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(text))) << text << "\n" << help.toStdString();
    // The brackets nest because two texts are translated: first the message, then the frame it is
    // put into. The frame's line breaks belong to its text, so the outer bracket closes after the
    // last one.
    EXPECT_EQ(ParseCommandLine({"/opt/x/ruzev4", "a.dat", "b.dat"}, &translator).output,
        "[ruzev4: [Unexpected argument 'b.dat'.]\nSee 'ruzev4 --help'.\n]");
    EXPECT_EQ(ParseCommandLine({"/opt/x/ruzev4", ""}, &translator).output,
        "[ruzev4: [Argument STAGE.dat is empty.]\nSee 'ruzev4 --help'.\n]");
    EXPECT_TRUE(ParseCommandLine({"/opt/x/ruzev4", "a.dat"}, &translator).run);
}

TEST(AppFoldersTest, HitChipsComeFromTheCurrentFolderThenTheDataFolder)
{
    // The last folder of the program's path gives way to share/ruzev4 beside it.
    EXPECT_EQ(DataFolder("/opt/r/bin"), "/opt/r/share/ruzev4");
    EXPECT_EQ(HitChipCandidates("/opt/r/bin"), (QStringList{"HitChip.bmp", "/opt/r/share/ruzev4/HitChip.bmp"}));
}

TEST(AppFoldersTest, DialogsOpenBesideTheSamplesElseInTheDocuments)
{
    QTemporaryDir folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt may name a documents folder that doesn't exist, so the expected value falls back to the
    // home folder in that case. Both forms end in a slash.
    const QString elsewhere = QFileInfo(documents).isDir() ? documents + u'/' : QDir::homePath() + u'/';
    EXPECT_EQ(DialogStartFolder(folder.path()), elsewhere);
    for (const char* sample : {"SampleChips.bmp", "SampleStage.dat"}) {
        // A new folder for each sample, so that the file from the first pass can't satisfy the
        // second: either sample alone must be enough.
        QTemporaryDir beside;
        QFile file(QDir(beside.path()).filePath(sample));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        EXPECT_EQ(DialogStartFolder(beside.path()), beside.path() + u'/') << sample;
    }
}

class StartupFilesTest : public EditorTest {
protected:
    // The sheet with 2048 chips, so that chip 1000 of the stage survives only when it was read
    // after the sheet.
    QString TallSheet()
    {
        // Chips are 16 x 16 pixels, so this gives 16 columns of 128 rows, 2048 chips in all.
        TBitmap sheet(256, 2048);
        sheet.Fill(9);
        sheet.SaveToFile(Path("tall.bmp"));
        return Path("tall.bmp");
    }
    void ExpectStartupStage()
    {
        EXPECT_EQ(StageWidth, 512);
        EXPECT_EQ(StageHeight, 448);
        // 512 x 448 pixels are 32 x 28 cells, so this is the last cell of the stage.
        EXPECT_EQ(MapBack[31][27], ChipNone);
        EXPECT_EQ(MapHit[0][0], 15);
        EXPECT_EQ(form->LblStageSize->Caption(), QStringLiteral("512 x 448"));
        // A stage that was loaded and drawn would leave a picture here, so its absence shows that
        // no load got that far.
        EXPECT_FALSE(form->ImgBack->HasPicture());
    }
    void ExpectStartupSheet()
    {
        // Stops before the pointer is used. An ASSERT leaves only this helper, and the calling
        // test goes on.
        ASSERT_TRUE(MapChipBmp);
        EXPECT_EQ(MapChipBmp->Width(), 256);
        EXPECT_EQ(MapChipBmp->Height(), 448);
        EXPECT_EQ(form->ImgMapChip->Canvas().pixel(10, 10), qRgb(255, 255, 255));
    }
};

TEST_F(StartupFilesTest, SheetThenStageAreShown)
{
    // Chip 1000 lies beyond the 448 chips of the start-up sheet, so reading the stage first would
    // lose it.
    WriteFile("one.dat", OneScreenStage(1000, 3));
    form->OpenStartupFiles(Path("one.dat"), TallSheet());
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(dialogsShown.empty());
    EXPECT_EQ(MapChipBmp->Height(), 2048);
    EXPECT_EQ(form->ImgMapChip->height(), 2048);
    EXPECT_EQ(form->ImgMapChip->Canvas().pixel(10, 10), TBitmap::DefaultPalette()[9]);
    EXPECT_EQ(StageWidth, 256);
    // The last cell of a 16 x 14 stage. Its value shows that the layer was read to its end with
    // nothing shifted.
    EXPECT_EQ(MapBack[15][13], 1000);
    EXPECT_EQ(MapHit[15][13], 3);
    EXPECT_EQ(form->LblStageSize->Caption(), QStringLiteral("256 x 224"));
    EXPECT_TRUE(form->ImgBack->HasPicture());
}

TEST_F(StartupFilesTest, EitherFileAloneIsOpened)
{
    WriteFile("one.dat", OneScreenStage(7, 1));
    form->OpenStartupFiles(Path("one.dat"), {});
    EXPECT_EQ(MapBack[0][0], 7); // on the start-up sheet of 448 chips
    ExpectStartupSheet();

    // The second call runs on the same window, and the check on messages below covers both calls.
    form->OpenStartupFiles({}, TallSheet());
    EXPECT_EQ(MapChipBmp->Height(), 2048);
    EXPECT_TRUE(messages.empty());
}

TEST_F(StartupFilesTest, ABadStageShowsItsMessageAndLeavesTheStartupStage)
{
    QByteArray wrongId = OneScreenStage(1, 1);
    // Spoils only the first value of the header; the length stays right, so the message must come
    // from the ID check.
    wrongId[0] = 0;
    WriteFile("id.dat", wrongId);
    // One byte short, 1131 instead of 1132, with a valid header, so only the size check can
    // object.
    WriteFile("short.dat", OneScreenStage(1, 1).chopped(1));
    struct Case {
        QString file;
        QString message;
    };
    // All rows use one window, so the start-up stage and sheet must also outlast the failures
    // before them.
    for (const Case& c : {Case{Path("id.dat"), QStringLiteral("ＩＤ認識エラー")},
             Case{Path("short.dat"), QStringLiteral("サイズがずれています。")},
             Case{Path("missing.dat"), QStringLiteral("ファイル %1 は開けません").arg(Path("missing.dat"))}}) {
        SCOPED_TRACE(c.file.toStdString());
        messages.clear();
        form->OpenStartupFiles(c.file, {});
        // Exactly one message per failure; the ASSERT also guards the access to messages[0].
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].contains(c.message)) << messages[0].toStdString();
        ExpectStartupStage();
        ExpectStartupSheet();
    }
}

TEST_F(StartupFilesTest, ASheetThatFailsLeavesTheStartupSheetAndTheStageUnread)
{
    WriteFile("one.dat", OneScreenStage(7, 1));
    TBitmap narrow(128, 64);
    narrow.SaveToFile(Path("narrow.bmp"));
    struct Case {
        QString sheet;
        QString message;
    };
    // For the missing sheet only the path is required in the message, not its wording.
    for (const Case& c : {Case{Path("narrow.bmp"), QStringLiteral("マップチップ画像の横サイズは256固定です")},
             Case{Path("missing.bmp"), Path("missing.bmp")}}) {
        SCOPED_TRACE(c.sheet.toStdString());
        messages.clear();
        // The stage file is valid here. Had it been read despite the failed sheet, the width would
        // be 256 and ExpectStartupStage would fail.
        form->OpenStartupFiles(Path("one.dat"), c.sheet);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].contains(c.message)) << messages[0].toStdString();
        ExpectStartupSheet();
        ExpectStartupStage();
    }
}
