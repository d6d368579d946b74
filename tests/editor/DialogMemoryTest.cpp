// The real file dialogs opened and cancelled again and again, as in a long day's session: each
// kind costs its memory once, not once for every opening.
#include "EditorFixture.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTimer>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

// The process's resident memory, in bytes.
long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Waits until the dialog lists the files of its folder and paints them, icons and all, as the
// user sees it.
bool ShowFiles(QFileDialog& dialog)
{
    auto* files = dialog.findChild<QFileSystemModel*>();
    if (!files || !QTest::qWaitForWindowExposed(&dialog))
        return false;
    const QModelIndex folder = files->index(dialog.directory().absolutePath());
    if (!QTest::qWaitFor([&] { return files->rowCount(folder) > 0; }, 5000))
        return false;
    dialog.repaint();
    return true;
}

// Clicks the button and, once the file dialog it opens shows its files, does what the user does
// there. Returns whether a file dialog was shown and closed.
bool OpenAndDo(QAbstractButton* button, const std::function<void(QFileDialog&)>& user)
{
    bool shown = false;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            closer.stop();
            shown = ShowFiles(*dialog);
            user(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        }
    });
    closer.start();
    button->click();
    return shown && !QApplication::activeModalWidget();
}

bool OpenAndCancel(QAbstractButton* button)
{
    return OpenAndDo(button, [](QFileDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
}

} // namespace

TEST_F(ShownEditorTest, OpeningAndCancellingEveryFileDialogKeepsNoMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine: every opening adds to the resident memory";
#endif
    TFileDialog::ScriptedAnswer = nullptr; // the real dialogs
    WriteFile("stage.dat", "x");
    WriteFile("chips.bmp", "x");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    for (TFileDialog* dialog : {&form->DlgDataLoad, &form->DlgDataSave, &form->DlgMapChip, &form->DlgSaveMap})
        dialog->InitialDir = dir.path();
    // Stage open, stage save, old data, chip sheet and layout picture.
    QAbstractButton* const buttons[] = {
        form->BtnDataLoad, form->BtnDataSave, form->BtnOldDataLoad, form->BtnMapChipLoad, form->BtnSaveMap};
    const auto openEach = [&](int times) {
        for (int i = 0; i < times; ++i) {
            for (QAbstractButton* button : buttons)
                ASSERT_TRUE(OpenAndCancel(button)) << button->text().toStdString() << ", opening " << i;
        }
    };
    openEach(30);
    ASSERT_FALSE(HasFailure());
    const long warm = ResidentBytes();
    openEach(300);
    ASSERT_FALSE(HasFailure());
    const long grown = ResidentBytes() - warm;
    EXPECT_LE(grown, 1024 * 1024) << "resident memory grew by " << grown / 1024 << " kB over "
                                  << 300 * std::size(buttons) << " openings";
    EXPECT_TRUE(messages.empty());
}

// The dialog shown again is the one shown before, but it opens as a new one would: in its folder,
// on its first filter, no name typed, and the name typed then is the file chosen.
TEST_F(ShownEditorTest, AFileDialogOpenedAgainStartsAfresh)
{
    TFileDialog::ScriptedAnswer = nullptr;
    WriteFile("stage.dat", "x");
    WriteFile("notes.txt", "x");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    form->DlgDataSave.InitialDir = dir.path();
    QString typed, folder, filter;
    QStringList listed;
    const auto look = [&](QFileDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        typed = name ? name->text() : QStringLiteral("(no name field)");
        folder = dialog.directory().absolutePath();
        filter = dialog.selectedNameFilter();
        auto* files = dialog.findChild<QFileSystemModel*>();
        listed.clear();
        const QModelIndex root = files->index(folder);
        for (int r = 0; r < files->rowCount(root); ++r) {
            if (files->index(r, 0, root).flags() & Qt::ItemIsEnabled)
                listed << files->index(r, 0, root).data().toString();
        }
    };
    ASSERT_TRUE(OpenAndDo(form->BtnDataSave, [&](QFileDialog& dialog) {
        dialog.setDirectory(dir.filePath(QStringLiteral("folder")));
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), QStringLiteral("first"));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }));
    ASSERT_TRUE(OpenAndDo(form->BtnDataSave, [&](QFileDialog& dialog) {
        look(dialog);
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), QStringLiteral("second"));
        QTest::keyClick(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
    }));
    EXPECT_EQ(typed, QString());
    EXPECT_EQ(QDir(folder), QDir(dir.path()));
    EXPECT_EQ(filter, QStringLiteral("datファイル(*.dat)"));
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("folder"), QStringLiteral("stage.dat")}));
    EXPECT_EQ(ReadFile("second.dat").size(), 4492);
    EXPECT_TRUE(messages.empty());
}
