// The four file dialogs as the user meets them: each filter shown as its description, once; the
// list filtered by the pattern behind it; the default extension given to a name typed without
// one; the folder they open in; and saving over a file without a question.
#include "EditorFixture.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImageReader>

namespace {

// What a Qt file dialog set up by one of ours offers: the text of each entry of its type list,
// and the patterns the list of files is filtered by while that entry is chosen.
struct TOffered {
    QStringList shown;
    QList<QStringList> patterns;
};

TOffered OfferedBy(const TFileDialog& ours)
{
    QFileDialog dialog;
    ours.SetUp(dialog);
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* files = dialog.findChild<QFileSystemModel*>();
    TOffered offered;
    if (!types || !files) {
        ADD_FAILURE() << "no type list or file model in the dialog";
        return offered;
    }
    for (int i = 0; i < types->count(); ++i)
        offered.shown << types->itemText(i);
    for (const QString& filter : dialog.nameFilters()) {
        dialog.selectNameFilter(filter);
        offered.patterns << files->nameFilters();
    }
    return offered;
}

} // namespace

TEST_F(EditorTest, EachFilterShowsItsDescriptionOnceAndFiltersByItsPattern)
{
    struct Case {
        const char* name;
        const TFileDialog* dialog;
        QStringList shown;
        QStringList patterns;
        QString defaultExt;
        bool saving;
    };
    const QString dat = QStringLiteral("datファイル(*.dat)");
    const Case cases[] = {
        {"DlgDataLoad", &form->DlgDataLoad, {dat}, {"*.dat"}, "dat", false},
        {"DlgDataSave", &form->DlgDataSave, {dat}, {"*.dat"}, "dat", true},
        {"DlgSaveMap", &form->DlgSaveMap, {QStringLiteral("ビットマップ (*.bmp)")}, {"*.bmp"}, "bmp", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TOffered offered = OfferedBy(*c.dialog);
        EXPECT_EQ(offered.shown, c.shown);
        ASSERT_EQ(offered.patterns.size(), 1);
        EXPECT_EQ(offered.patterns[0], c.patterns);
        EXPECT_EQ(c.dialog->DefaultExt, c.defaultExt);

        QFileDialog dialog;
        c.dialog->SetUp(dialog);
        EXPECT_EQ(dialog.defaultSuffix(), c.defaultExt);
        EXPECT_EQ(dialog.acceptMode(), c.saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(QDir(dialog.directory()), QDir(c.dialog->InitialDir));
    }
}

TEST_F(EditorTest, ThePictureDialogOffersEveryReadableTypeEachNamedOnce)
{
    EXPECT_TRUE(form->DlgMapChip.Filter.isEmpty());
    EXPECT_TRUE(form->DlgMapChip.DefaultExt.isEmpty());
    const TOffered offered = OfferedBy(form->DlgMapChip);
    QStringList every;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        every << QStringLiteral("*.%1").arg(QString::fromLatin1(format));
    ASSERT_TRUE(every.contains(QStringLiteral("*.bmp")));
    ASSERT_TRUE(every.contains(QStringLiteral("*.png")));

    ASSERT_EQ(offered.shown.size(), every.size() + 1);
    ASSERT_EQ(offered.patterns.size(), every.size() + 1);
    EXPECT_EQ(offered.shown[0], QStringLiteral("すべての画像 (%1)").arg(every.join(u' ')));
    EXPECT_EQ(offered.patterns[0], every);
    for (qsizetype i = 0; i < every.size(); ++i) {
        EXPECT_EQ(offered.shown[i + 1], QStringLiteral("%1 (%2)").arg(every[i].mid(2).toUpper(), every[i]));
        EXPECT_EQ(offered.patterns[i + 1], QStringList{every[i]});
    }
    QFileDialog dialog;
    form->DlgMapChip.SetUp(dialog);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_TRUE(dialog.defaultSuffix().isEmpty());
}

TEST_F(EditorTest, TheDataDialogListsOnlyDatFiles)
{
    WriteFile("stage.dat", "x");
    WriteFile("notes.txt", "x");
    WriteFile("chips.bmp", "x");
    TFileDialog ours = form->DlgDataLoad;
    ours.InitialDir = dir.path();
    QFileDialog dialog;
    ours.SetUp(dialog);
    dialog.show();
    auto* files = dialog.findChild<QFileSystemModel*>();
    ASSERT_TRUE(files);
    const QModelIndex folder = files->index(dir.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->rowCount(folder) > 0; }, 5000));
    QStringList listed;
    for (int r = 0; r < files->rowCount(folder); ++r) {
        const QModelIndex entry = files->index(r, 0, folder);
        if (entry.flags() & Qt::ItemIsEnabled) // a file the filter leaves out is hidden or greyed
            listed << entry.data().toString();
    }
    EXPECT_EQ(listed, QStringList{QStringLiteral("stage.dat")});
}

TEST_F(EditorTest, EachButtonUsesItsDialogAndItsDefaultExtension)
{
    WriteFile("stage.dat", "old");
    Answer(Path("stage"));
    form->BtnDataSave->click();
    EXPECT_EQ(dialogsShown.back(), &form->DlgDataSave);
    EXPECT_EQ(ReadFile("stage.dat").size(), 4492); // saved over the empty file without a question

    Answer(Path("stage"));
    form->BtnDataLoad->click();
    EXPECT_EQ(dialogsShown.back(), &form->DlgDataLoad);
    EXPECT_TRUE(messages.empty());

    Answer(Path("plan"));
    form->BtnSaveMap->click();
    EXPECT_EQ(dialogsShown.back(), &form->DlgSaveMap);
    EXPECT_EQ(ReadFile("plan.bmp").left(2), "BM");

    Answer(Path("stage"));
    form->BtnOldDataLoad->click();
    EXPECT_EQ(dialogsShown.back(), &form->DlgDataLoad);
    EXPECT_EQ(
        messages, std::vector<QString>{QStringLiteral("データのサイズがずれています。ver3データではありません。")});

    // The picture dialog adds nothing: "plan" is not "plan.bmp".
    messages.clear();
    Answer(Path("plan"));
    form->BtnMapChipLoad->click();
    EXPECT_EQ(dialogsShown.back(), &form->DlgMapChip);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(Path("plan") + u' ')) << messages[0].toStdString();
}
