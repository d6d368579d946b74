/*
 * Drives the editor's load, save, import and layout-picture buttons with scripted dialog answers,
 * then checks the files on disk, the global stage layers and the messages shown. Each test queues
 * its answer before the click, because the click runs the dialog and the file work to the end.
 * Input files are built byte by byte with the stream helper or spoiled on purpose. Refusals are
 * tested by marking the stage first and comparing it afterwards, so a load that fails halfway
 * would show.
 */
#include "EditorFixture.h"
#include "support/Files.h"
#include "support/StageSnapshot.h"

#include <sys/stat.h>

namespace {

// Builds a data file in memory: three 32-bit values (4000, width, height), two layers of 16-bit
// chips, then one byte of hit per cell. A cell is 16 pixels square, so 320 x 224 gives 20 x 14 =
// 280 cells and 12 + 5 * 280 = 1412 bytes. Values are written unchecked, which lets a test pass a
// hit above 15.
QByteArray StageFile(int32_t width, int32_t height, uint16_t chip, uint8_t hit)
{
    const int cells = (width / 16) * (height / 16);
    TMemoryStream s;
    s.WriteInt32(4000);
    s.WriteInt32(width);
    s.WriteInt32(height);
    for (int i = 0; i < 2 * cells; ++i)
        s.WriteUInt16(chip);
    for (int i = 0; i < cells; ++i)
        s.WriteUInt8(hit);
    return s.Bytes();
}

} // namespace

TEST_F(EditorTest, SavingTheStartupStageWritesTheEmptyFile)
{
    Answer(Path("start")); // typed without extension
    form->BtnDataSave->click();
    const QByteArray file = ReadFile("start.dat");
    // 512 x 448 pixels are 32 x 28 = 896 cells: a 12-byte header, 2 * 2 * 896 bytes of chips and
    // 896 of hits.
    ASSERT_EQ(file.size(), 4492);
    EXPECT_EQ(file.left(12),
        QByteArray::fromHex("a00f0000"
                            "00020000"
                            "c0010000"));
    // Both chip layers in one run: an empty cell is stored as 0xffff.
    EXPECT_EQ(file.mid(12, 3584), QByteArray(3584, '\xff'));
    EXPECT_EQ(file.mid(12 + 3584), QByteArray(896, '\x0f'));
    EXPECT_TRUE(messages.empty());
}

TEST_F(EditorTest, SaveDropsChipsOffTheBlankSheetAndClampsHitsInMemoryToo)
{
    // The layers are indexed column first, while the file runs row by row. Cell [1][0] is
    // therefore the second chip, at byte 12 + 2 = 14, and [0][1] is the 33rd, at byte 12 + 2 * 32
    // = 76.
    MapBack[1][0] = 448; // the blank start-up sheet holds chips 0 .. 447
    MapBack[0][1] = 447;
    MapHit[2][0] = 16;
    Answer(Path("s.dat"));
    form->BtnDataSave->click();
    const QByteArray file = ReadFile("s.dat");
    EXPECT_EQ(file.mid(14, 2), QByteArray("\xff\xff", 2));
    EXPECT_EQ(file.mid(76, 2), QByteArray("\xbf\x01", 2));
    EXPECT_EQ(file.at(12 + 4 * 896 + 2), '\x0f');
    // The save corrects the layers themselves as well as the bytes written, so the stage in memory
    // and the file agree afterwards.
    EXPECT_EQ(MapBack[1][0], ChipNone);
    EXPECT_EQ(MapHit[2][0], 15);
}

TEST_F(EditorTest, LoadReplacesTheStageUpdatesTheBoxesAndRedraws)
{
    // The hit of 20 is above the highest value kept, so the load has to bring it down to 15.
    WriteFile("small.dat", StageFile(320, 224, 5, 20));
    ViewPosX = 3;
    Answer(Path("small.dat"));
    form->BtnDataLoad->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(StageWidth, 320);
    EXPECT_EQ(StageHeight, 224);
    EXPECT_EQ(MapBack.Columns(), 20);
    EXPECT_EQ(MapFore[19][13], 5);
    EXPECT_EQ(MapHit[0][0], 15); // 20 in the file
    EXPECT_EQ(form->EditStageWidth->Text(), QStringLiteral("1"));
    EXPECT_EQ(form->EditStageHeight->Text(), QStringLiteral("1"));
    EXPECT_EQ(form->LblStageSize->Caption(), QStringLiteral("320 x 224"));
    EXPECT_EQ(ViewPosX, 3); // the load leaves the view where it was
    EXPECT_TRUE(form->ImgBack->HasPicture());
    EXPECT_EQ(form->LblMiniMap->Caption(), QStringLiteral("□\r\n"));
}

TEST_F(EditorTest, RejectedLoadsShowTheirMessageAndChangeNothing)
{
    // 256 x 224 is 224 cells, so the sound file has 1132 bytes. The size must match exactly: one
    // byte more or less is refused. A file too short to hold the ID gets the ID message instead.
    const QByteArray good = StageFile(256, 224, 1, 1);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    const Case cases[] = {
        {"swapped.dat", QByteArray::fromHex("00000fa0") + good.mid(4), "ＩＤ認識エラー"},
        {"short.dat", QByteArray::fromHex("a00f"), "ＩＤ認識エラー"},
        {"longer.dat", good + 'x', "サイズがずれています。"},
        {"shorter.dat", good.chopped(1), "サイズがずれています。"},
    };
    // A chip unlike the start-up stage, so that a load which reset the layer before refusing would
    // be noticed.
    MapBack[4][4] = 9;
    const TChipLayer back = MapBack;
    for (const Case& c : cases) {
        messages.clear();
        WriteFile(c.name, c.bytes);
        Answer(Path(c.name));
        form->BtnDataLoad->click();
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(messages[0], QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(StageWidth, 512);
        EXPECT_EQ(MapBack, back);
        EXPECT_EQ(form->LblStageSize->Caption(), QStringLiteral("512 x 448"));
        EXPECT_FALSE(form->ImgBack->HasPicture()); // no redraw
    }
}

TEST_F(EditorTest, FilesThatCannotBeOpenedOrCreatedShowThePlatformsMessage)
{
    Answer(Path("missing.dat"));
    form->BtnDataLoad->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("ファイル %1 は開けません").arg(Path("missing.dat")));

    Answer(Path("no/such/folder/stage.dat"));
    form->BtnDataSave->click();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1],
        QStringLiteral("ファイル %1 を作成できません（No such file or directory）")
            .arg(Path("no/such/folder/stage.dat")));
}

// Opening a pipe for reading normally blocks until a writer appears, and /dev/zero never ends, so
// a loader that simply opened and read these would hang or run out of memory.
TEST_F(EditorTest, PipesDevicesFoldersAndHugeFilesAreRefusedWithoutWaitingOrFillingMemory)
{
    // Names with the dialog's extension, as the user would choose them.
    const QString fifo = Path("pipe.dat"), device = Path("zero.dat"), folder = Path("folder.dat");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0); // nobody writes to it
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.dat")));
    {
        QFile huge(Path("huge.dat"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(qint64(3) << 30)); // 3 GiB of zeros that take no room
    }
    const QString cannotOpen = QStringLiteral("ファイル %1 は開けません");
    const QString v3Size = QStringLiteral("データのサイズがずれています。ver3データではありません。");
    struct Case {
        QString path;
        QString dataMessage, v3Message;
    };
    // The huge file can be opened, so it is refused for its size. Its leading zeros are no valid
    // ID either, yet the size message is the one expected from the data load.
    const Case cases[] = {
        {fifo, cannotOpen.arg(fifo), cannotOpen.arg(fifo)},
        {device, cannotOpen.arg(device), cannotOpen.arg(device)},
        {folder, cannotOpen.arg(folder), cannotOpen.arg(folder)},
        {Path("huge.dat"), QStringLiteral("サイズがずれています。"), v3Size},
    };
    MapBack[4][4] = 9;
    ViewPosX = 1;
    const TStageSnapshot before;
    for (const Case& c : cases)
        for (TButton* button : {form->BtnDataLoad, form->BtnOldDataLoad}) {
            SCOPED_TRACE(c.path.toStdString() + (button == form->BtnDataLoad ? " as data" : " as version 3"));
            messages.clear();
            Answer(c.path);
            button->click();
            EXPECT_EQ(messages, std::vector<QString>{button == form->BtnDataLoad ? c.dataMessage : c.v3Message});
            EXPECT_EQ(TStageSnapshot(), before);
            EXPECT_EQ(form->LblStageSize->Caption(), QStringLiteral("512 x 448"));
        }
}

TEST_F(EditorTest, AVersionThreeStageTooLargeForTheEditorSaysSo)
{
    // 31 x 69273667 pixels, one column of 4329604 cells: a sound file whose 2^31 + 30 pixels no
    // data file can describe.
    WriteFile("tall.dat", Le32(31) + Le32(69273667) + QByteArray(3 * 4329604, '\0'));
    // The file has the exact length its header asks for, 8 + 3 * 4329604 = 12988820 bytes, so the
    // refusal is for the stage's dimensions and has its own message, not the one for a wrong size.
    MapBack[4][4] = 9;
    ViewPosX = 1;
    const TStageSnapshot before;
    Answer(Path("tall.dat"));
    form->BtnOldDataLoad->click();
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("ステージが大きすぎてこのエディタでは扱えません。")});
    EXPECT_EQ(TStageSnapshot(), before);
    EXPECT_EQ(form->LblStageSize->Caption(), QStringLiteral("512 x 448"));
}

TEST_F(EditorTest, CancelledDialogsChangeNothing)
{
    Answer(std::nullopt);
    form->BtnDataSave->click();
    Answer(std::nullopt);
    form->BtnDataLoad->click();
    EXPECT_EQ(dialogsShown.size(), 2u);
    EXPECT_EQ(dialogsShown[0], &form->DlgDataSave);
    EXPECT_EQ(dialogsShown[1], &form->DlgDataLoad);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(EditorTest, SaveThenLoadRestoresTheStage)
{
    // The chips are below 448 and the hit below 16, so the save's own corrections leave them
    // alone. [31][27] is the last cell of the 32 x 28 stage.
    MapBack[3][5] = 17;
    MapFore[31][27] = 400;
    MapHit[0][27] = 4;
    const TChipLayer back = MapBack, fore = MapFore;
    const THitLayer hit = MapHit;
    Answer(Path("round.dat"));
    form->BtnDataSave->click();
    // Spoils the background so that only a real load can bring it back.
    MapBack.Fill(0);
    Answer(Path("round.dat"));
    form->BtnDataLoad->click();
    EXPECT_EQ(MapBack, back);
    EXPECT_EQ(MapFore, fore);
    EXPECT_EQ(MapHit, hit);
}

TEST_F(EditorTest, VersionThreeImportEmptiesTheForegroundAndMovesTheViewHome)
{
    // The version-3 layout has no ID and a single chip layer: 8 bytes of size, then 2 + 1 bytes
    // per cell, 8 + 3 * 896 = 2696 in all. Index 1 is column 1 of the top row; index 32 is column
    // 0 of the second row.
    TMemoryStream v3; // 512 x 448: 896 cells
    v3.WriteInt32(512);
    v3.WriteInt32(448);
    for (int i = 0; i < 896; ++i)
        v3.WriteUInt16(i == 1 ? 5 : 3000);
    for (int i = 0; i < 896; ++i)
        v3.WriteUInt8(i == 32 ? 20 : 15);
    ASSERT_EQ(v3.Size(), 2696);
    WriteFile("old.dat", v3.Bytes());
    ViewPosX = 3;
    ViewPosY = 2;
    MousePosX = 99;
    MapFore[0][0] = 7;
    form->EditStageWidth->SetText(QStringLiteral("9"));
    Answer(Path("old.dat"));
    form->BtnOldDataLoad->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(MapBack[1][0], 5);
    EXPECT_EQ(MapBack[0][0], 3000); // kept as it is, off the sheet or not
    // Unlike the data load, the import does not lower hits to 15; the save further down does.
    EXPECT_EQ(MapHit[0][1], 20);
    EXPECT_EQ(MapFore[0][0], ChipNone);
    EXPECT_EQ(ViewPosX, 0);
    EXPECT_EQ(ViewPosY, 0);
    EXPECT_EQ(MousePosX, 0);
    EXPECT_EQ(form->EditStageWidth->Text(), QStringLiteral("2"));
    EXPECT_EQ(form->LblStageSize->Caption(), QStringLiteral("512 x 448"));
    EXPECT_EQ(form->LblMiniMap->Caption(), QStringLiteral("■■\r\n■■\r\n"));
    EXPECT_TRUE(form->ImgBack->HasPicture());

    // A data file of the current format is no version-3 file.
    Answer(Path("new.dat"));
    // Read as version 3, this file's ID of 4000 becomes the width and its width of 512 the height:
    // 250 x 32 cells would need 24008 bytes, but the file has 4492.
    form->BtnDataSave->click();
    EXPECT_EQ(MapBack[0][0], ChipNone); // the save dropped chip 3000
    EXPECT_EQ(MapHit[0][1], 15);
    Answer(Path("new.dat"));
    form->BtnOldDataLoad->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("データのサイズがずれています。ver3データではありません。"));
    EXPECT_EQ(MapBack[1][0], 5);
}

TEST_F(EditorTest, LayoutPictureIsTheWholeStageWhateverTheViewShows)
{
    // Cell [20][20] starts at pixel 320, 320. Hiding the background and scrolling the view must
    // not affect the picture.
    MapBack[20][20] = 3;
    form->CheckBack->SetChecked(false);
    ViewPosX = 1;
    Answer(Path("map"));
    form->BtnSaveMap->click();
    TBitmap picture;
    picture.LoadFromFile(Path("map.bmp")); // the default extension was added
    EXPECT_EQ(picture.Width(), 512);
    EXPECT_EQ(picture.Height(), 448);
    // Chip 3 starts 3 * 16 = 48 pixels into the sheet's top row.
    EXPECT_EQ(picture.ScanLine(320)[320], MapChipBmp->ScanLine(0)[48]);
    EXPECT_EQ(picture.ScanLine(0)[0], 15);

    Answer(Path("no/folder/map.bmp"));
    form->BtnSaveMap->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
        QStringLiteral("ファイル %1 を作成できません（No such file or directory）").arg(Path("no/folder/map.bmp")));
}
