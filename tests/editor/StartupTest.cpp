/*
 * Checks the window as the fixture hands it over, before any input: its captions, control states,
 * icons and chip sheets. The first two tests only read that state. The last one rebuilds the
 * window around a changed file on disk. State sits both in the form and in globals such as
 * HitChipBmp, so a restart drops the form, calls ResetModule and only then constructs a new one.
 */
#include "EditorFixture.h"
#include "editor/session/AppFolders.h"

#include <QCoreApplication>
#include <QPainter>

TEST_F(EditorTest, StartsWithTheLayoutsStateAndNoPictureInTheView)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ruzev４"));
    EXPECT_EQ(form->Client->size(), QSize(845, 672)); // the window adds the menu bar above it
    EXPECT_EQ(form->LblMousePos->Caption(), QStringLiteral("(0, 0)"));
    EXPECT_EQ(form->LblMousePosP->Caption(), QStringLiteral("(0個目, 0個目)"));
    EXPECT_EQ(form->LblChipNum->Caption(), QStringLiteral("チップ：$0"));
    EXPECT_EQ(form->LblStageSize->Caption(), QStringLiteral("512 x 448"));
    EXPECT_EQ(form->EditStageWidth->Text(), QStringLiteral("2"));
    EXPECT_EQ(form->EditStageHeight->Text(), QStringLiteral("2"));
    EXPECT_TRUE(form->CheckBack->Checked());
    EXPECT_FALSE(form->CheckFore->Checked());
    EXPECT_FALSE(form->CheckHit->Checked());
    EXPECT_FALSE(form->CheckGrid->Checked());
    EXPECT_TRUE(form->CheckSpGrid->Checked());
    EXPECT_TRUE(form->ToolButton1->Down());
    EXPECT_FALSE(form->ToolButton2->Down());
    EXPECT_EQ(form->RadioEdit->ItemIndex(), 0);
    // One square a screen of 256 x 224: 512 x 448 gives two rows of two, each row ended by CR LF.
    EXPECT_EQ(form->LblMiniMap->Caption(), QStringLiteral("■■\r\n■■\r\n"));
    EXPECT_FALSE(form->ImgBack->HasPicture()); // the first MapDraw found no sheet yet
    ASSERT_TRUE(MapChipBmp);
    // At 16 pixels a chip this is 16 columns by 28 rows, chips 0 to 447.
    EXPECT_EQ(MapChipBmp->Width(), 256);
    EXPECT_EQ(MapChipBmp->Height(), 448);
    EXPECT_FALSE(HitChipBmp); // no HitChip.bmp in the current directory
    // Row 2000 lies far below the sheet's 448 rows, where the palette's canvas is still white.
    EXPECT_EQ(form->ImgMapChip->Canvas().pixel(100, 2000), qRgb(255, 255, 255));
    // Nothing copied yet; copying an empty selection gives 0 instead.
    EXPECT_EQ(ClipWidth, -1);

    const QString startFolder = DialogStartFolder(QCoreApplication::applicationDirPath());
    for (const TFileDialog* dialog : {&form->DlgDataLoad, &form->DlgDataSave, &form->DlgMapChip, &form->DlgSaveMap})
        EXPECT_EQ(dialog->InitialDir, startFolder);
}

TEST_F(EditorTest, ToolButtonsShowTheirOwnIcons)
{
    // The icons come from the editor's compiled-in resources: a missing one leaves a blank button.
    QList<QImage> icons;
    for (const TToolButton* button : {form->ToolButton1, form->ToolButton2}) {
        const QImage icon = button->icon().pixmap(16, 16).toImage();
        ASSERT_EQ(icon.size(), QSize(16, 16));
        int opaque = 0, clear = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Partly transparent pixels fall in neither count.
                opaque += qAlpha(icon.pixel(x, y)) == 255;
                clear += qAlpha(icon.pixel(x, y)) == 0;
            }
        EXPECT_GT(opaque, 0);
        EXPECT_GT(clear, 0);
        icons.append(icon);
    }
    EXPECT_NE(icons[0], icons[1]);
}

TEST_F(EditorTest, HitChipsAreReadFromTheCurrentDirectory)
{
    TBitmap hits(256, 16);
    // Fills with palette index 7, not a colour; the canvas check below looks it up in the default
    // palette.
    hits.Fill(7);
    hits.SaveToFile(Path("HitChip.bmp"));
    form.reset();
    ResetModule();
    form = std::make_unique<TForm1>();
    ASSERT_TRUE(HitChipBmp);
    EXPECT_EQ(HitChipBmp->ScanLine(3)[200], 7);
    EXPECT_EQ(form->ImgHitChip->Canvas().pixel(200, 3), TBitmap::DefaultPalette()[7]);

    // An unreadable file must end like a missing one: no bitmap, and no message shown.
    WriteFile("HitChip.bmp", "not a picture");
    form.reset();
    ResetModule();
    form = std::make_unique<TForm1>();
    EXPECT_FALSE(HitChipBmp);
    EXPECT_TRUE(messages.empty());
}
