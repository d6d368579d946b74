// ruzev4-tool run as a process, against the same work done in-process through the core, and its
// Tiled maps drawn by Tiled's own renderer.
#include "BuildInfo.h"
#include "files/LayoutPicture.h"
#include "files/DataFile.h"
#include "files/ImportV3.h"
#include "files/RulesFile.h"
#include "platform/Bitmap.h"
#include "platform/MemoryStream.h"
#include "stage/Stage.h"
#include "stage/TileRules.h"
#include "core/Fixtures.h"
#include "support/Files.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Runs the command-line tool as a separate process on files in a temporary folder, then checks its
// exit code, its two output streams and the files it leaves. For output that has an in-process
// counterpart, the test repeats the work through the core functions and compares the bytes. That
// second path goes through module state such as MapChipBmp, MapBack, MapFore and MapHit, so a
// helper or test that uses it starts with FreshStage and puts its sheet in place before it loads
// or saves a stage. Exit code 2 stands for a refused command line, 1 for input or output that
// failed, 0 for success.
extern char** environ;

namespace {

// Goes through RunProgram, so a tool that crashes or hangs fails the test there, and callers need
// to look at nothing but the exit code and the text.
TRun Tool(const QStringList& arguments) { return RunProgram(RUZEV4_TOOL, arguments); }

// The tool with arguments as raw bytes, which QProcess cannot pass, under LC_ALL=C.UTF-8; its
// standard error goes to errFile. The exit code, -1 when it did not end normally.
int RunToolWithRawArguments(const QList<QByteArray>& arguments, const QString& errFile)
{
    // Both byte arrays must outlive the spawn call, because argv and the file actions are given
    // pointers into their data.
    const QByteArray program = RUZEV4_TOOL, errPath = QFile::encodeName(errFile);
    // posix_spawn takes pointers to non-const char although it does not change the strings, hence
    // the casts. The first entry is the program itself, as a main function expects in argv[0].
    std::vector<char*> argv{const_cast<char*>(program.constData())};
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    // The argument list has no length of its own: a null pointer ends it, and the same holds for
    // the environment below.
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // An inherited LC_ALL is left out, because with two entries of one name it would be open which
    // of them the child reads. The other variables pass through unchanged.
    for (char** entry = environ; *entry; ++entry)
        if (!QByteArray(*entry).startsWith("LC_ALL="))
            envp.push_back(*entry);
    // An array rather than a string literal, since envp holds pointers to non-const char. It lives
    // until the function returns, well past the spawn.
    char locale[] = "LC_ALL=C.UTF-8";
    envp.push_back(locale);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // O_TRUNC empties the file at the start of a run, so a test that calls this in a loop with one
    // errFile reads the messages of the latest run alone.
    posix_spawn_file_actions_addopen(&actions, 2, errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The order matters: pid is meaningful only after a successful spawn, and status only after
    // waitpid has returned that child. A child ended by a signal has no exit code and gives -1.
    // The wait has no time limit, unlike the one in RunProgram.
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A sheet of 64 chips whose palette gives every entry its own colour, so that colours tell
// indices apart and no entry shares the transparent entry's colour.
std::unique_ptr<TBitmap> DistinctColourSheet(int height = 64)
{
    auto sheet = MakeTestSheet(height);
    QList<QRgb> palette;
    // Red equals the index, which alone keeps the 256 colours apart. Index 100, for example,
    // becomes red 100, green 155 and blue 700 & 255 = 188.
    for (int i = 0; i < 256; ++i)
        palette.append(qRgb(i, 255 - i, (i * 7) & 255));
    sheet->SetPalette(palette);
    return sheet;
}

// A stage of 3 x 2 screens with both layers and the hits filled in a pattern; chips from 64 up
// lie off the 64-chip sheet. Written as a data file through the core.
QByteArray PatternStageFile()
{
    FreshStage();
    // At 16 x 16 pixels a chip, 256 x 2048 pixels hold 2048 chips. The highest chip of the pattern
    // is 69, so the whole pattern lies on the sheet that is current while the stage is saved, and
    // the file keeps chips that the 64-chip test sheet lacks.
    MapChipBmp = std::make_unique<TBitmap>(256, 2048);
    // 768 x 448 pixels are 48 x 28 cells. The resize comes before the loops, which take their
    // bounds from the layers.
    ResizeStage(768, 448);
    for (int c = 0; c < MapBack.Columns(); ++c)
        for (int r = 0; r < MapBack.Rows(); ++r) {
            // The background runs from 0 to 69, with gaps on the diagonals where c + r divides by
            // 9. Cell (8, 3) gets (56 + 9) % 70 = 65, a chip off the 64-chip sheet.
            MapBack[c][r] = (c + r) % 9 == 0 ? ChipNone : uint16_t((c * 7 + r * 3) % 70);
            // The foreground runs from 0 to 65 and is filled where c * r divides by 3, so the
            // first row and the first column are full. Cell (8, 3) gets 8 + 15 = 23.
            MapFore[c][r] = (c * r) % 3 == 0 ? uint16_t((c + r * 5) % 66) : ChipNone;
            MapHit[c][r] = uint8_t((c + 2 * r) % 16);
        }
    TMemoryStream stream;
    // With no sheet the count falls back to 0. Here the sheet set above gives a count, and a
    // failed save is reported to the test that is running while the function still returns what
    // the stream holds.
    EXPECT_TRUE(SaveStageData(stream, CurrentSheetChips().value_or(0)));
    return stream.Bytes();
}

// Hit chips of 256 x 16: value v is filled with index 100 + v in its left half and 255 (left
// out) in its right half; their own palette is all black, which the editor never shows.
TBitmap HitChips()
{
    TBitmap hit(256, 16);
    // Value 3 covers x from 48 to 63: columns 48 to 55 get index 103 and columns 56 to 63 get 255.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 256; ++x)
            hit.ScanLine(y)[x] = x % 16 < 8 ? uint8_t(100 + x / 16) : 255;
    // The black palette makes a copy that kept its own colours differ from one recoloured with the
    // sheet's palette, which the Tiled test checks at its end.
    hit.SetPalette(QList<QRgb>(256, qRgb(0, 0, 0)));
    return hit;
}

// What "見取り図出力" writes for this stage file and sheet, done in this process.
QByteArray InProcessLayoutPicture(const QString& stageFile, const QString& sheetFile)
{
    FreshStage();
    MapChipBmp = std::make_unique<TBitmap>();
    // The sheet has to be loaded before the stage, because LoadStageData is given the chip count
    // of the current sheet. Both replace the module state, so a caller cannot count on what it
    // held before.
    MapChipBmp->LoadFromFile(sheetFile);
    TMemoryStream stream;
    stream.LoadFromFile(stageFile);
    EXPECT_EQ(LoadStageData(stream, CurrentSheetChips()), TLoadResult::Ok);
    TBitmap picture;
    RenderLayoutPicture(picture);
    return picture.ToBmp();
}

// Gives a test its own folder with a valid stage and a matching 64-chip sheet, both deleted with
// the folder when the test ends. Building the stage file leaves the pattern stage and its
// 2048-chip sheet in the module state, so tests that work in-process set up their own state first.
class ToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here ends SetUp, and the test body is then skipped rather than run on
        // paths in a folder that does not exist.
        ASSERT_TRUE(dir.isValid());
        stage = Path("stage.dat");
        sheet = Path("sheet.bmp");
        WriteWholeFile(stage, PatternStageFile());
        // Saved after the stage file, so the file on disk has 64 chips while the module state
        // keeps the larger sheet that PatternStageFile made.
        DistinctColourSheet()->SaveToFile(sheet);
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QString stage, sheet;
};

} // namespace

TEST_F(ToolTest, RenderWritesWhatTheEditorWrites)
{
    // The generated sample stage when the build has made it, else the pattern stage.
    const QString sampleStage = RUZEV4_BINARY_DIR "/SampleStage.dat",
                  sampleSheet = RUZEV4_BINARY_DIR "/SampleChips.bmp";
    // The samples are used only as a pair. If either one is missing, both names fall back to the
    // fixture's files, so a stage is not drawn with a sheet made for another.
    const bool sample = QFileInfo::exists(sampleStage) && QFileInfo::exists(sampleSheet);
    const QString stageFile = sample ? sampleStage : stage, sheetFile = sample ? sampleSheet : sheet;
    SCOPED_TRACE(stageFile.toStdString());

    const TRun run = Tool({"render", stageFile, sheetFile, Path("out.bmp")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    const QByteArray written = ReadWholeFile(Path("out.bmp"));
    // An 8-bit BMP starts with 14 + 40 bytes of headers and 256 * 4 bytes of palette, 1078 in all,
    // so a larger file holds pixels too. This also rules out an unreadable file, which
    // ReadWholeFile returns as empty.
    EXPECT_GT(written.size(), 1078);
    // The comparison sits inside EXPECT_TRUE, so a mismatch does not print the bytes of two whole
    // pictures.
    EXPECT_TRUE(written == InProcessLayoutPicture(stageFile, sheetFile));
}

TEST_F(ToolTest, ConvertV3WritesWhatImportThenSaveWrite)
{
    constexpr int N = 32 * 28;
    // The layout is width and height, then two bytes a cell for one chip layer, then one byte a
    // cell for the hits: 8 + 1792 + 896 = 2696 bytes. The char casts keep QByteArray's fill
    // constructor on byte values.
    QByteArray old = Le32(512) + Le32(448) + QByteArray(2 * N, char(0xFF)) + QByteArray(N, char(15));
    for (int i = 0; i < 40; ++i) { // chips 0 to 117 and a few off any sheet, hit values up to 26
        const uint16_t chip = i % 10 == 9 ? uint16_t(3000 + i) : uint16_t(i * 3);
        // The low byte goes first. For i = 9 the chip is 3009, or 0x0BC1, in cell 153, so byte 314
        // becomes 0xC1 and byte 315 becomes 0x0B. The strides 17 and 13 end at cells 663 and 507,
        // inside the 896.
        old[8 + 2 * (i * 17)] = char(chip & 0xff);
        old[8 + 2 * (i * 17) + 1] = char(chip >> 8);
        old[8 + 2 * N + i * 13] = char(i % 27);
    }
    WriteWholeFile(Path("old.dat"), old);

    const TRun run = Tool({"convert-v3", Path("old.dat"), Path("new.dat"), "--sheet", sheet});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    FreshStage();
    MapChipBmp = std::make_unique<TBitmap>();
    MapChipBmp->LoadFromFile(sheet);
    TMemoryStream in, out;
    in.SetBytes(old);
    // Import first, then save with the chip count of the sheet loaded above: the two steps that
    // the tool's single command has to match byte for byte.
    ASSERT_EQ(ImportV3Data(in), TLoadResult::Ok);
    ASSERT_TRUE(SaveStageData(out, CurrentSheetChips().value_or(0)));
    const QByteArray converted = ReadWholeFile(Path("new.dat"));
    // Twelve bytes ahead of the layers, two chip layers of two bytes a cell and one hit layer of
    // one byte a cell: 12 + 5 * 896 = 4492.
    EXPECT_EQ(converted.size(), 4492);
    EXPECT_TRUE(converted == out.Bytes());
}

TEST_F(ToolTest, InfoTellsSizeCellsAndChipsOffASheet)
{
    FreshStage();
    // 256 x 448 pixels are 16 columns and 28 rows of chips, 448 in all.
    MapChipBmp = std::make_unique<TBitmap>(256, 448);
    TMemoryStream startup;
    ASSERT_TRUE(SaveStageData(startup, CurrentSheetChips().value_or(0)));
    WriteWholeFile(Path("startup.dat"), startup.Bytes());

    TRun run = Tool({"info", Path("startup.dat")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const char* line : {"identifier 4000, 4492 bytes", "size: 512 x 448 pixels, 2 x 2 screens, 32 x 28 cells",
             "background: 0 of 896 cells in use", "foreground: 0 of 896 cells in use", "hit: 0 of 896 cells in use",
             "highest chip: none"})
        EXPECT_TRUE(run.out.contains(line)) << line << "\n" << run.out.toStdString();

    // Chips far beyond any sheet are counted as they are in the file; the 448-chip sheet would
    // lose the three from 448 up.
    QByteArray file = startup.Bytes();
    // The background starts at byte 12 and takes two bytes for each of the 896 cells, so the
    // foreground starts at 12 + 1792 = 1804.
    const int fore = 12 + 2 * 896;
    // Two cells in each chip layer. Chip 447 is the last one on a 448-chip sheet, and 448 is the
    // first one off it, so the pair catches a count that is off by one. With 2047 and 60000 that
    // makes three cells off the sheet.
    const std::pair<int, int> chips[] = {{12, 447}, {14, 448}, {fore + 100, 2047}, {fore + 102, 60000}};
    for (const auto& [offset, chip] : chips) {
        // Written into the file's bytes directly, low byte first, so the chips do not pass through
        // a save that knows the size of a sheet.
        file[offset] = char(chip & 0xff);
        file[offset + 1] = char(chip >> 8);
    }
    // The hits follow both chip layers, at 12 + 3584, with one byte a cell. This sets the sixth
    // cell of that layer.
    file[12 + 4 * 896 + 5] = 3;
    WriteWholeFile(Path("chips.dat"), file);
    std::make_unique<TBitmap>(256, 448)->SaveToFile(Path("448.bmp"));
    run = Tool({"info", Path("chips.dat"), "--sheet", Path("448.bmp")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const char* line : {"background: 2 of 896", "foreground: 2 of 896", "hit: 1 of 896", "highest chip: 60000",
             "448 chips; 3 cells hold chips off it"})
        EXPECT_TRUE(run.out.contains(line)) << line << "\n" << run.out.toStdString();

    // A bad file: the editor's message on standard error.
    struct Case {
        QByteArray bytes;
        const char* message;
    };
    // The first case is one byte short. The second stores 4000, hexadecimal fa0, with its high
    // byte first, so the little-endian read gives another number although the length is right.
    for (const Case& c : {Case{startup.Bytes().chopped(1), "サイズがずれています。"},
             Case{QByteArray::fromHex("00000fa0") + startup.Bytes().mid(4), "ＩＤ認識エラー"}}) {
        WriteWholeFile(Path("bad.dat"), c.bytes);
        run = Tool({"info", Path("bad.dat")});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST_F(ToolTest, UsageErrorsExitWithTwoAndWriteNothing)
{
    // One output name serves the whole list. No case may create it, so finding it after a run
    // means that this run or an earlier one wrote before it had checked its arguments.
    const QString out = Path("out.file");
    const QList<QStringList> cases = {
        {},
        {"frobnicate", stage},
        {"render", stage, sheet},
        {"render", stage, sheet, out, Path("extra")},
        {"render", "--bogus", stage, sheet, out},
        {"convert-v3", stage, out}, // --sheet is required
        {"convert-v3", stage, out, "--sheet"}, // and needs a value
        {"export-tmx", stage, sheet, out, "--sheet", sheet},
        // An empty name is no file, not "no sheet" or "no hit chips".
        {"info", stage, "--sheet", ""},
        {"info", stage, "--sheet="},
        {"export-tmx", stage, sheet, out, "--hit-chips", ""},
        {"convert-v3", stage, out, "--sheet", ""},
        {"render", stage, "", out},
        {"render", stage, sheet, ""},
    };
    // The fixture's stage and sheet are valid, so a refusal comes from the command line itself.
    // Exit code 2 sets it apart from the 1 for input that fails.
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const TRun run = Tool(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.startsWith("ruzev4-tool: ")) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
    }
    // Help counts as success and goes to standard output, even for a command whose file names are
    // absent: it has to be handled before the arguments are counted.
    for (const QStringList& arguments : {QStringList{"--help"}, QStringList{"render", "--help"}}) {
        const TRun run = Tool(arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.startsWith("Usage: ")) << run.out.toStdString();
    }
    EXPECT_TRUE(Tool({"render", "--help"}).out.contains("STAGE.dat SHEET.bmp OUT.bmp"));
}

TEST_F(ToolTest, VersionIsTheProjects)
{
    const TRun run = Tool({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    // Compared as a whole, newline included, so extra text before or after the version fails the
    // test.
    EXPECT_EQ(run.out, QStringLiteral("ruzev4-tool " RUZEV4_VERSION "\n"));
}

TEST_F(ToolTest, BadInputExitsWithOneAndLeavesTheOutputAlone)
{
    WriteWholeFile(Path("short.dat"), ReadWholeFile(stage).chopped(1));
    // Stands for a file the user already has. A refused render must leave its content as it is, so
    // it is checked for its bytes, not for being absent.
    WriteWholeFile(Path("kept.bmp"), "the old content");
    struct Case {
        QStringList arguments;
        // Every string contains the empty one, so a case with an empty message checks the exit
        // code and the prefix but not the reason.
        const char* message;
        // Paths that must not exist after the run. Both export cases list the map and the hit
        // chips' copy, since a failure must leave neither of the two behind.
        QStringList outputs;
    };
    const Case cases[] = {
        {{"render", Path("short.dat"), sheet, Path("kept.bmp")}, "サイズがずれています。", {}}, // checked below
        {{"render", stage, Path("missing.bmp"), Path("out.bmp")}, "は開けません", {Path("out.bmp")}},
        {{"render", stage, sheet, Path("no/such/folder/out.bmp")}, "", {Path("no")}},
        {{"convert-v3", stage, Path("new.dat"), "--sheet", sheet},
            "データのサイズがずれています。ver3データではありません。", {Path("new.dat")}},
        {{"export-tmx", Path("short.dat"), sheet, Path("map.tmx"), "--hit-chips", sheet}, "サイズがずれています。",
            {Path("map.tmx"), Path("map-hit.bmp")}},
        {{"export-tmx", stage, sheet, Path("map.tmx"), "--hit-chips", Path("missing.bmp")}, "は開けません",
            {Path("map.tmx"), Path("map-hit.bmp")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const TRun run = Tool(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.startsWith("ruzev4-tool: ")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        for (const QString& output : c.outputs) {
            EXPECT_FALSE(QFileInfo::exists(output)) << output.toStdString();
        }
    }
    EXPECT_EQ(ReadWholeFile(Path("kept.bmp")), "the old content");
}

// Covers files that exist but cannot be used: no permission, a folder, or content that is no
// picture. As root the tool is started through setpriv, because a program started by root gets
// back only those capabilities that the bounding set still holds. It can then still write to its
// own folder but not read the locked file.
TEST_F(ToolTest, InputsThatCannotBeReadSayWhy)
{
    QFile::copy(sheet, Path("locked.bmp"));
    // No permission bits at all, so that even the owner is refused.
    ASSERT_TRUE(QFile::setPermissions(Path("locked.bmp"), {}));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.bmp"));
    WriteWholeFile(Path("text.bmp"), "not a picture");
    struct Case {
        QStringList arguments;
        const char* reason;
    };
    const Case cases[] = {
        {{"render", stage, Path("locked.bmp"), Path("out.bmp")}, "Permission denied"},
        {{"info", stage, "--sheet", Path("locked.bmp")}, "Permission denied"},
        {{"render", stage, Path("folder.bmp"), Path("out.bmp")}, "directory"},
        {{"render", Path("folder.bmp"), sheet, Path("out.bmp")}, "directory"},
        {{"render", stage, Path("text.bmp"), Path("out.bmp")}, "Unsupported image format"},
        {{"export-tmx", stage, sheet, Path("map.tmx"), "--hit-chips", Path("locked.bmp")}, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // Root reads any file: without the capabilities that let it, the locked file is locked.
        const TRun run = geteuid() == 0
            ? RunProgram(
                  "setpriv", QStringList{"--bounding-set=-dac_override,-dac_read_search", RUZEV4_TOOL} + c.arguments)
            : Tool(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.startsWith("ruzev4-tool: ファイル ")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
        // The locked, folder and text files are all there, so a message that calls one of them
        // missing would mislead the user.
        EXPECT_FALSE(run.err.contains("File not found")) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(Path("out.bmp")));
        EXPECT_FALSE(QFileInfo::exists(Path("map.tmx")));
    }
}

TEST_F(ToolTest, ArgumentsThatAreNotTextInTheLocaleAreRefused)
{
    // The error text goes to a folder of its own. In the fixture's folder it would show up in the
    // listings compared below.
    QTemporaryDir errDir;
    const QString err = errDir.filePath("err.txt");
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // None of these names is valid UTF-8: 0xff and 0xfe do not occur in it, and 0xc3 opens a
    // two-byte character but is followed by a dot. They stand for an output picture, an output map
    // and an option's value.
    const QList<QList<QByteArray>> cases = {
        {"render", stage.toUtf8(), sheet.toUtf8(), folder + "\xff.bmp"},
        {"export-tmx", stage.toUtf8(), sheet.toUtf8(), folder + "map\xc3.tmx"},
        {"info", stage.toUtf8(), "--sheet", folder + "\xfe\xfe.bmp"},
    };
    for (const QList<QByteArray>& arguments : cases) {
        // Shown as hexadecimal, because the names cannot be printed as text.
        SCOPED_TRACE(arguments.join(' ').toHex(' ').toStdString());
        EXPECT_EQ(RunToolWithRawArguments(arguments, err), 2);
        EXPECT_TRUE(ReadWholeFile(err).startsWith("ruzev4-tool: ")) << ReadWholeFile(err).toStdString();
        // The whole listing is compared, not one name, so a file written under a name with
        // replaced characters would be noticed too.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }
    // A name that is text in UTF-8 is taken as it is.
    const QByteArray japanese = folder + "見取り図.bmp";
    EXPECT_EQ(RunToolWithRawArguments({"render", stage.toUtf8(), sheet.toUtf8(), japanese}, err), 0)
        << ReadWholeFile(err).toStdString();
    EXPECT_TRUE(QFileInfo::exists(QFile::decodeName(japanese)));
}

TEST_F(ToolTest, AStandardOutputThatCannotBeWrittenExitsWithOne)
{
    for (const QStringList& arguments : {QStringList{"info", stage}, QStringList{"info", stage, "--sheet", sheet},
             QStringList{"--help"}, QStringList{"--version"}, QStringList{"export-tmx", "--help"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        // /dev/full accepts the open and fails the writes for lack of space. The shell receives
        // the tool as $0 and its arguments as "$@", so no quoting is needed, and exec puts the
        // tool in the shell's place, so the exit code is the tool's own.
        const TRun run = RunProgram("sh", QStringList{"-c", R"(exec "$0" "$@" >/dev/full)", RUZEV4_TOOL} + arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.startsWith("ruzev4-tool: Cannot write to standard output")) << run.err.toStdString();
    }
}

// An export with --hit-chips writes two files, the map and a copy named after it with "-hit.bmp".
// Either one could land on a file being read, by the same name, another spelling of the path, a
// symbolic link or a hard link. Such a command counts as a usage error, exit code 2.
TEST_F(ToolTest, ExportTmxRefusesOutputsThatAreItsInputs)
{
    HitChips().SaveToFile(Path("HitChip.bmp"));
    // For map.tmx the copy is named map-hit.bmp, so using this file as the sheet makes the second
    // output collide with it, not the map. The chips-hit.bmp below does the same for the hit
    // chips.
    QFile::copy(sheet, Path("map-hit.bmp"));
    QFile::copy(Path("HitChip.bmp"), Path("chips-hit.bmp"));
    ASSERT_TRUE(QFile::link(sheet, Path("alias-hit.bmp")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    // A hard link has a path of its own and nothing to resolve, so comparing path names cannot
    // show that both names are one file.
    ASSERT_EQ(::link(QFile::encodeName(stage).constData(), QFile::encodeName(Path("hard.tmx")).constData()), 0);
    const QString hit = Path("HitChip.bmp");
    const QList<QStringList> cases = {
        {"export-tmx", stage, Path("map-hit.bmp"), Path("map.tmx"), "--hit-chips", hit}, // the sheet
        {"export-tmx", stage, sheet, Path("chips.tmx"), "--hit-chips", Path("chips-hit.bmp")}, // the hit chips
        {"export-tmx", stage, sheet, Path("alias.tmx"), "--hit-chips", hit}, // a link to the sheet
        {"export-tmx", stage, sheet, stage, "--hit-chips", hit}, // the map on the stage
        {"export-tmx", stage, sheet, dir.path() + "/./sub/../sheet.bmp"}, // the map on the sheet
        {"export-tmx", stage, sheet, Path("hard.tmx")}, // a hard link of the stage
    };
    // Names and contents from before the runs. Comparing the maps finds a changed, an added and a
    // removed file alike.
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
        files[name] = ReadWholeFile(Path(name));
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const TRun run = Tool(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.startsWith("ruzev4-tool: ")) << run.err.toStdString();
        QMap<QString, QByteArray> after;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            after[name] = ReadWholeFile(Path(name));
        EXPECT_TRUE(after == files) << "a file was written or changed";
    }
    // Outputs beside inputs of other names are fine.
    EXPECT_EQ(Tool({"export-tmx", stage, sheet, Path("map2.tmx"), "--hit-chips", hit}).exitCode, 0);
}

TEST_F(ToolTest, AFailedExportLeavesTheMapAndItsHitChipsAsTheyWere)
{
    HitChips().SaveToFile(Path("HitChip.bmp"));
    // The map cannot be written (its name is a folder): the old hit chips' copy stays. And the
    // other way round: an old map stays when the copy cannot be written.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.tmx"));
    // Named as the copy that belongs to folder.tmx, so it is what the first run would overwrite if
    // it saved the copy before finding that the map cannot be written.
    WriteWholeFile(Path("folder-hit.bmp"), "old hit chips");
    ASSERT_TRUE(QDir(dir.path()).mkdir("kept-hit.bmp"));
    WriteWholeFile(Path("kept.tmx"), "old map");
    for (const char* map : {"folder.tmx", "kept.tmx"}) {
        SCOPED_TRACE(map);
        const TRun run = Tool({"export-tmx", stage, sheet, Path(map), "--hit-chips", Path("HitChip.bmp")});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.startsWith("ruzev4-tool: ファイル ")) << run.err.toStdString();
    }
    EXPECT_EQ(ReadWholeFile(Path("folder-hit.bmp")), "old hit chips");
    EXPECT_EQ(ReadWholeFile(Path("kept.tmx")), "old map");
    // Hidden files are listed so that a leftover temporary file with a leading dot shows as well.
    // The two folders made above are not files and do not appear.
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left.join(' ').toStdString(), "HitChip.bmp folder-hit.bmp kept.tmx sheet.bmp stage.dat")
        << "no temporary file is left";
}

TEST_F(ToolTest, ExportTmxWritesIntoAPipeAndInfoRefusesToReadOne)
{
    // Encoded once to the bytes the system calls take. The tool is given the same name as a
    // QString.
    const QByteArray fifo = QFile::encodeName(Path("pipe"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // Both ends held here: the tool's open does not wait, and what it writes stays to be read.
    const int fd = ::open(fifo.constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    const TRun run = Tool({"export-tmx", stage, sheet, Path("pipe")});
    // RunProgram returns after the tool has ended, and nobody reads meanwhile, so the map has to
    // fit in the pipe's buffer, by default 65536 bytes on Linux. This array has that size, and one
    // read takes what is there.
    QByteArray piped(1 << 16, '\0');
    // With O_NONBLOCK an empty pipe gives -1 at once. A blocking read would wait forever here,
    // since fd itself keeps a write end open.
    const ssize_t count = ::read(fd, piped.data(), piped.size());
    ::close(fd);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    struct stat after;
    ASSERT_EQ(::stat(fifo.constData(), &after), 0);
    EXPECT_TRUE(S_ISFIFO(after.st_mode)) << "the pipe was replaced by a plain file";
    // The same export into a plain file in the same folder, so the relative picture path in both
    // maps is the same and the bytes can be compared.
    ASSERT_EQ(Tool({"export-tmx", stage, sheet, Path("map.tmx")}).exitCode, 0);
    EXPECT_TRUE(piped.left(count) == ReadWholeFile(Path("map.tmx")));

    // A stage is read only from a regular file: a pipe with no writer must not hold the tool.
    const TRun info = Tool({"info", Path("pipe")});
    // The descriptor was closed above, so the pipe has no writer left and a plain open for reading
    // would block. Ending with code 1 shows that the tool turned it down without waiting.
    EXPECT_EQ(info.exitCode, 1);
    EXPECT_TRUE(info.err.contains("は開けません")) << info.err.toStdString();
}

// XML 1.0 allows tab, line feed and carriage return but no other character below 0x20, not even
// escaped, while 0x7f is allowed. A name with a forbidden character must stop the export before
// either output exists.
TEST_F(ToolTest, PictureNamesXmlCannotCarryAreRefused)
{
    HitChips().SaveToFile(Path("HitChip.bmp"));
    struct Case {
        QString sheetName, mapName;
        bool written;
    };
    const Case cases[] = {
        {"tab\t.bmp", "tab.tmx", true}, // escaped in the attribute, read back as a tab
        {"line\n\r.bmp", "line.tmx", true},
        {"bell\a.bmp", "bell.tmx", false},
        {"sheet.bmp", "escape\x1b.tmx", false}, // the hit chips' copy is named after the map
        {"del\x7f.bmp", "del.tmx", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheetName.toStdString() + " " + c.mapName.toStdString());
        // The case with the bad map name uses the fixture's own sheet, which is already there, and
        // QFile::copy refuses to overwrite.
        if (!QFileInfo::exists(Path(c.sheetName))) {
            ASSERT_TRUE(QFile::copy(sheet, Path(c.sheetName)));
        }
        const TRun run =
            Tool({"export-tmx", stage, Path(c.sheetName), Path(c.mapName), "--hit-chips", Path("HitChip.bmp")});
        EXPECT_EQ(run.exitCode, c.written ? 0 : 1) << run.err.toStdString();
        EXPECT_EQ(QFileInfo::exists(Path(c.mapName)), c.written);
        // The copy takes the map's name without its last extension, so a control character in the
        // map's name also ends up in a picture name inside the XML.
        const QString hitCopy = Path(QFileInfo(c.mapName).completeBaseName() + "-hit.bmp");
        EXPECT_EQ(QFileInfo::exists(hitCopy), c.written);
        if (!c.written) {
            EXPECT_TRUE(run.err.contains("cannot carry")) << run.err.toStdString();
            continue;
        }
        // A parser turns a raw tab or line break in an attribute into a space. Reading the names
        // back unchanged therefore shows that they were written as character references.
        QXmlStreamReader xml(ReadWholeFile(Path(c.mapName)));
        QStringList sources;
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"image")
                sources << xml.attributes().value("source").toString();
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        // One image for each tileset: the sheet for the background, the sheet again for the
        // foreground, then the hit chips' copy. Map and pictures share a folder, so the names
        // carry no path.
        EXPECT_EQ(sources, (QStringList{c.sheetName, c.sheetName, QFileInfo(hitCopy).fileName()}));
    }
}

TEST_F(ToolTest, TiledDrawsTheMapAsTheLayoutPicture)
{
    // The map in a folder of its own, so that its picture paths must be relative to it.
    ASSERT_TRUE(QDir(dir.path()).mkdir("maps"));
    const QString map = Path("maps/stage.tmx");
    HitChips().SaveToFile(Path("HitChip.bmp"));
    TRun run = Tool({"export-tmx", stage, sheet, map, "--hit-chips", Path("HitChip.bmp")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(Tool({"render", stage, sheet, Path("layout.bmp")}).exitCode, 0);

    // Tiled's renderer leaves the map's background transparent: put it on the map's own
    // background colour, as Tiled shows it, then compare RGB pixels.
    run = RunProgram("tmxrasterizer", {"--no-smoothing", map, Path("tiled.png")}, true);
    ASSERT_EQ(run.exitCode, 0) << "tmxrasterizer (package tiled, see scripts/install-deps.sh): "
                               << run.err.toStdString();
    const QString document = QString::fromUtf8(ReadWholeFile(map));
    // The colour is taken from the map itself, so the flattened picture below uses what the export
    // wrote. Without a match it is empty, and the next check fails.
    const QString background =
        QRegularExpression(R"re(backgroundcolor="(#[0-9a-f]{6})")re").match(document).captured(1);
    // Entry 15 of the test palette is red 15, green 240, blue 105, which QColor names "#0ff069",
    // in the lower-case form the pattern above expects.
    EXPECT_EQ(background, QColor(DistinctColourSheet()->Palette()[15]).name());
    // Flattening puts the transparent picture on the background colour. Without compression the
    // PPM is plain text, so it comes through TRun's strings intact, and dropping alpha and fixing
    // the depth at 8 bits leaves RGB values as the only possible difference.
    const TRun tiled = RunProgram("convert",
        {Path("tiled.png"), "-background", background, "-flatten", "-alpha", "off", "-depth", "8", "-compress", "none",
            "ppm:-"});
    const TRun layout =
        RunProgram("convert", {Path("layout.bmp"), "-alpha", "off", "-depth", "8", "-compress", "none", "ppm:-"});
    ASSERT_EQ(tiled.exitCode, 0) << tiled.err.toStdString();
    ASSERT_EQ(layout.exitCode, 0) << layout.err.toStdString();
    // Checked before the two are compared, so that two equally empty or wrongly sized pictures
    // cannot pass.
    EXPECT_TRUE(layout.out.startsWith("P3\n768 448\n"));
    EXPECT_TRUE(tiled.out == layout.out) << "Tiled's picture differs from the layout picture";

    // The tile ids: chip + first id of the layer's tileset, 0 for an empty cell; the hit layer
    // over the copy of the hit chips in the sheet's colours.
    FreshStage();
    // Set before the load, which takes its chip count from this sheet. It is also where the
    // expected palette of the hit chips' copy comes from at the end.
    MapChipBmp = DistinctColourSheet();
    TMemoryStream stream;
    stream.SetBytes(ReadWholeFile(stage));
    ASSERT_EQ(LoadStageData(stream, CurrentSheetChips()), TLoadResult::Ok);
    QXmlStreamReader xml(document);
    // Both lists grow as the document is read. The tile check below looks up the first id by layer
    // number, so the tilesets must come before the layers in the file.
    QList<int> firstGids;
    QStringList layers;
    int dataBlocks = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"tileset")
            firstGids << xml.attributes().value("firstgid").toInt();
        if (xml.name() == u"image") {
            // An image lies inside its tileset, whose id is already in the list, so with three ids
            // this is the hit tileset's picture. The sheet is one folder up from the map, and the
            // copy lies beside it.
            EXPECT_EQ(xml.attributes().value("source").toString().toStdString(),
                firstGids.size() == 3 ? "stage-hit.bmp" : "../sheet.bmp");
        }
        if (xml.name() == u"layer")
            layers << xml.attributes().value("name").toString();
        if (xml.name() == u"data") {
            // Strips the line breaks between the rows, so that one split gives the ids of the
            // whole layer.
            const QStringList ids = xml.readElementText().simplified().remove(' ').split(',');
            ASSERT_EQ(ids.size(), 48 * 28);
            // The layer's start tag comes before its data, so the last name in the list belongs to
            // this block.
            const int layer = int(layers.size()) - 1;
            ++dataBlocks;
            for (int i = 0; i < ids.size(); ++i) {
                // The ids run along the rows, while the stage's layers are indexed by column
                // first. Id 50 is column 2, row 1.
                const int c = i % 48, r = i / 48, id = ids[i].toInt();
                const int value = layer == 0 ? MapBack[c][r] : layer == 1 ? MapFore[c][r] : MapHit[c][r];
                const int empty = layer == 2 ? HitNone : ChipNone;
                // Foreground chip 5 becomes 5 + 65 = 70 and hit value 3 becomes 3 + 129 = 132. Id
                // 0 means no tile in Tiled, which is why the first tileset starts at 1 and chip 0
                // can still be told from an empty cell.
                ASSERT_EQ(id, value == empty ? 0 : value + firstGids[layer]) << layers.last().toStdString() << " " << i;
            }
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The checks inside the loop do not run for a block that is missing, so the number of blocks
    // is checked as well.
    EXPECT_EQ(dataBlocks, 3);
    // Each sheet tileset takes up 64 ids: 1 + 64 = 65 and 65 + 64 = 129.
    EXPECT_EQ(firstGids, (QList<int>{1, 65, 129}));
    EXPECT_EQ(layers, (QStringList{"background", "foreground", "hit"}));
    EXPECT_TRUE(document.contains(R"(name="hit" width="48" height="28" visible="0")"));

    TBitmap hitCopy;
    hitCopy.LoadFromFile(Path("maps/stage-hit.bmp"));
    TBitmap expected = HitChips();
    // The pixels must stay as they were in the hit chips while the palette becomes the sheet's, so
    // the expected picture is built in just that way.
    expected.SetPalette(MapChipBmp->Palette());
    EXPECT_TRUE(hitCopy.ToBmp() == expected.ToBmp());
}

TEST_F(ToolTest, ExportTmxCountsChipsWithoutAWholeTile)
{
    // A sheet of 40 rows: chips 32 to 39 lie in its part row, on the sheet but not whole tiles.
    DistinctColourSheet(40)->SaveToFile(sheet);
    FreshStage();
    // The stage is saved with a larger sheet in place, so that chips 35 and 39 get into the file
    // whatever the small sheet holds.
    MapChipBmp = std::make_unique<TBitmap>(256, 448);
    MapBack[0][0] = 35;
    MapFore[1][0] = 31;
    MapFore[2][0] = 39;
    TMemoryStream stream;
    ASSERT_TRUE(SaveStageData(stream, CurrentSheetChips().value_or(0)));
    WriteWholeFile(stage, stream.Bytes());

    const TRun run = Tool({"export-tmx", stage, sheet, Path("map.tmx")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The two cells are background chip 35 and foreground chip 39. Chip 31 is the last whole tile
    // and must not be counted.
    EXPECT_TRUE(run.err.contains("warning: 2 cells")) << run.err.toStdString();
    const QString document = QString::fromUtf8(ReadWholeFile(Path("map.tmx")));
    EXPECT_TRUE(document.contains("tilecount=\"32\""));
    // Background cell (0, 0) held chip 35 and is written as empty, because the tileset has no tile
    // for it.
    EXPECT_TRUE(document.contains("<data encoding=\"csv\">\n0,0,0,")) << "background";
    EXPECT_TRUE(document.contains("<data encoding=\"csv\">\n0,64,0,")) << "foreground: chip 31 is tile 32 + 31 + 1";
    // No hit chips were given, so the map has no hit layer.
    EXPECT_FALSE(document.contains("name=\"hit\""));
}

int main(int argc, char** argv)
{
    // Made before the tests run and alive until they have ended, as Qt expects of its application
    // object. The tests defined below main run too, because TEST_F registers them during static
    // initialisation, before main starts.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

TEST_F(ToolTest, ApplyRulesWritesTheStageTheRulesMake)
{
    // Both layers, patterns of 1 and 3, weights, and chips of the rules the stage already holds.
    const QByteArray rules = R"({"format": "ruzev4-rules", "version": 1, "rules": [
        {"name": "top", "layer": "background", "pattern": ["* !3 *", "* 3 *", "* * *"], "chips": [5, 7],
         "weights": [3, 1]},
        {"name": "inside", "layer": "background", "pattern": ["3"], "chips": [6]},
        {"name": "wall", "layer": "foreground", "pattern": ["0 * 0", "* !0 *", "0 * 0"], "chips": [60, 61, 62]}],
      "chipHits": {"5": 3}})";
    WriteWholeFile(Path("sheet.rules.json"), rules);
    const TRun run = Tool({"apply-rules", stage, sheet, Path("sheet.rules.json"), Path("out.dat")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The rules file fits the sheet, so the run must pass without even a warning.
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();

    // The same in this process: loaded with the sheet, the rules over the whole stage, saved.
    FreshStage();
    MapChipBmp = std::make_unique<TBitmap>();
    MapChipBmp->LoadFromFile(sheet);
    TMemoryStream in;
    in.LoadFromFile(stage);
    ASSERT_EQ(LoadStageData(in, CurrentSheetChips()), TLoadResult::Ok);
    // The chip count is taken out of its optional directly, which needs the sheet loaded above.
    // The parser uses it to tell chips that lie off the sheet.
    const TRulesRead read = ParseRulesFile(rules, "sheet.rules.json", *CurrentSheetChips());
    ASSERT_TRUE(read.rules) << read.error.toStdString();
    TStageLayers layers = TStageLayers::OfStage();
    // The first rule picks between chips 5 and 7 by weight. The final comparison holds only if
    // that choice comes out the same in the tool's process and in this one.
    ASSERT_TRUE(ApplyTileRulesToAll(*read.rules, layers));
    // Guards the final comparison: with rules that matched nothing, a tool that merely copied the
    // stage would pass.
    EXPECT_NE(layers.back, MapBack) << "the rules change the stage";
    // The save writes the module's stage, so the result has to be moved there first, or the file
    // would hold the stage as it was loaded.
    layers.SwapWithStage();
    TMemoryStream out;
    ASSERT_TRUE(SaveStageData(out, *CurrentSheetChips()));
    EXPECT_EQ(ReadWholeFile(Path("out.dat")), out.Bytes());
}

TEST_F(ToolTest, ApplyRulesRefusesABadRulesFileAndWritesNothing)
{
    // Chip 64 lies off the 64 chips of the sheet.
    WriteWholeFile(Path("bad.rules.json"), R"({"format": "ruzev4-rules", "version": 1, "rules": [
        {"layer": "background", "pattern": ["0"], "chips": [1]},
        {"layer": "foreground", "pattern": ["0"], "chips": [63, 64]}]})");
    WriteWholeFile(Path("kept.dat"), "the old content");
    TRun run = Tool({"apply-rules", stage, sheet, Path("bad.rules.json"), Path("kept.dat")});
    EXPECT_EQ(run.exitCode, 1);
    // The message names the file and the second rule, counted from 1. The first rule is valid, and
    // so is chip 63, the last on the sheet, so the number shows that the fault was found in the
    // right place.
    EXPECT_TRUE(run.err.startsWith("ruzev4-tool: ルールファイル " + Path("bad.rules.json")) &&
        run.err.contains("ルール 2: チップ 64"))
        << run.err.toStdString();
    EXPECT_EQ(ReadWholeFile(Path("kept.dat")), "the old content");

    // The stage and the sheet are valid here, so the missing rules file alone has to stop the run
    // before the output is created.
    run = Tool({"apply-rules", stage, sheet, Path("missing.rules.json"), Path("new.dat")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(Path("missing.rules.json"))) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path("new.dat")));
}
