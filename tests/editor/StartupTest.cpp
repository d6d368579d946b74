#include "EditorFixture.h"
#include "editor/AppFolders.h"

#include <QCoreApplication>
#include <QPainter>

TEST_F(EditorTest, StartsWithTheLayoutsStateAndNoPictureInTheView)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ruzev４"));
    EXPECT_EQ(form->size(), QSize(845, 672));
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
    EXPECT_EQ(form->LblMiniMap->Caption(), QStringLiteral("■■\r\n■■\r\n"));
    EXPECT_FALSE(form->ImgBack->HasPicture()); // the first MapDraw found no sheet yet
    ASSERT_TRUE(MapChipBmp);
    EXPECT_EQ(MapChipBmp->Width(), 256);
    EXPECT_EQ(MapChipBmp->Height(), 448);
    EXPECT_FALSE(HitChipBmp); // no HitChip.bmp in the current directory
    EXPECT_EQ(form->ImgMapChip->Canvas().pixel(100, 2000), qRgb(255, 255, 255));
    EXPECT_EQ(ClipWidth, -1);

    const QString startFolder = DialogStartFolder(QCoreApplication::applicationDirPath());
    for (const TFileDialog* dialog : {&form->DlgDataLoad, &form->DlgDataSave, &form->DlgMapChip, &form->DlgSaveMap})
        EXPECT_EQ(dialog->InitialDir, startFolder);
    EXPECT_EQ(form->DlgDataSave.Filter, QStringLiteral("datファイル(*.dat)|*.dat"));
    EXPECT_EQ(form->DlgSaveMap.Filter, QStringLiteral("ビットマップ (*.bmp)|*.bmp"));
    EXPECT_EQ(form->DlgSaveMap.DefaultExt, QStringLiteral("bmp"));
}

TEST_F(EditorTest, ControlsSitAtTheirPlaces)
{
    struct Case {
        QWidget* control;
        QRect bounds;
    };
    for (const Case& c : {Case{form->LblMiniMap, {4, 492, 521, 169}}, Case{form->GroupLayer, {665, 448, 176, 105}},
             Case{form->CheckSpGrid, {12, 80, 157, 17}}, Case{form->EditStageHeight, {76, 29, 49, 20}},
             Case{form->BtnOldDataLoad, {92, 52, 75, 25}}, Case{form->ScrollImgBack, {4, 4, 522, 457}},
             Case{form->ImgBack, {1, 1, 512, 448}}, Case{form->ImgMapChip, {0, 1, 256, 2048}},
             Case{form->BtnMapChipLoad, {673, 276, 137, 25}}, Case{form->BtnDelLeft, {92, 48, 21, 25}},
             Case{form->ToolButton2, {23, 2, 23, 23}}, Case{form->RadioEdit, {536, 488, 121, 69}}})
        EXPECT_EQ(c.control->geometry(), c.bounds) << c.control->metaObject()->className();
    EXPECT_EQ(form->EditStageWidth->EditLabel->text(), QStringLiteral("横画面"));
    EXPECT_EQ(form->EditStageWidth->EditLabel->geometry(), QRect(12, 14, 36, 12));
    EXPECT_EQ(form->PopupSelect->actions().size(), 5);
    EXPECT_EQ(form->PopupSelect->Item(2)->text(), QStringLiteral("貼り付け(&P)"));
    EXPECT_TRUE(form->PopupSelect->Item(3)->isSeparator());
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
                opaque += qAlpha(icon.pixel(x, y)) == 255;
                clear += qAlpha(icon.pixel(x, y)) == 0;
            }
        EXPECT_GT(opaque, 0);
        EXPECT_GT(clear, 0);
        icons.append(icon);
    }
    EXPECT_NE(icons[0], icons[1]);
}

TEST_F(EditorTest, WideningTheWindowKeepsRightAnchoredControlsAtTheirDistance)
{
    form->show();
    form->resize(945, 700);
    EXPECT_EQ(form->GroupLayer->geometry(), QRect(765, 448, 176, 105));
    EXPECT_EQ(form->BtnMapChipLoad->geometry(), QRect(773, 276, 137, 25));
    EXPECT_EQ(form->ScrollImgBack->geometry(), QRect(4, 4, 622, 457));
    EXPECT_EQ(form->LblMousePos->geometry(), QRect(4, 468, 105, 17));
    EXPECT_EQ(form->LblMiniMap->geometry(), QRect(4, 492, 521, 169));
}

TEST_F(EditorTest, HitChipsAreReadFromTheCurrentDirectory)
{
    TBitmap hits(256, 16);
    hits.Fill(7);
    hits.SaveToFile(Path("HitChip.bmp"));
    form.reset();
    ResetModule();
    form = std::make_unique<TForm1>();
    ASSERT_TRUE(HitChipBmp);
    EXPECT_EQ(HitChipBmp->ScanLine(3)[200], 7);
    EXPECT_EQ(form->ImgHitChip->Canvas().pixel(200, 3), TBitmap::DefaultPalette()[7]);

    WriteFile("HitChip.bmp", "not a picture");
    form.reset();
    ResetModule();
    form = std::make_unique<TForm1>();
    EXPECT_FALSE(HitChipBmp);
    EXPECT_TRUE(messages.empty());
}
