// The data file, the version-3 import and the layout picture, from their buttons and the menu;
// the current file, the title that names it, the recent files, drops, and the file changed by
// another program.
#include "editor/Form.h"
#include "editor/Messages.h"
#include "files/DataFile.h"
#include "files/ImportV3.h"
#include "files/LayoutPicture.h"
#include "platform/MemoryStream.h"
#include "platform/Progress.h"
#include "stage/History.h"
#include "stage/Stage.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <new>

void TForm1::BtnDataSaveClick()
{
    if (DlgDataSave.Execute())
        SaveStageTo(DlgDataSave.FileName);
}

void TForm1::SaveCurrentFile()
{
    if (currentFile_.isEmpty())
        BtnDataSaveClick();
    else
        SaveStageTo(currentFile_);
}

void TForm1::SaveStageTo(const QString& fileName)
{
    const uint16_t sheetChips = CurrentSheetChips().value_or(0);
    // The cells the save empties, known before it does, so that it can be taken back; none when
    // there is no memory for the record (the history then forgets).
    std::optional<TCellChanges> emptied;
    bool written = false;
    const bool done = LongWork.Run(StepName::Save, StageCells() * TLongWork::Cost::Save, [&] {
        {
            const TProgressPart part(0, 3);
            try {
                emptied = CellsASaveEmpties(sheetChips);
            } catch (const std::bad_alloc&) {
                emptied.reset();
            }
        }
        TMemoryStream stream;
        {
            const TProgressPart part(1, 3);
            written = WriteStageData(stream, TStageRef::OfStage(), sheetChips);
        }
        if (!written)
            return;
        const TProgressPart part(2, 3);
        stream.SaveToFile(fileName);
    });
    if (!done)
        return;
    if (!written) {
        ShowMessage(WindowMessage::StageTooLargeForDataFile);
        return;
    }
    // The file is written: the layers now hold what it holds.
    if (emptied) {
        for (const TCellChange& change : *emptied)
            WriteLayerCell(change.layer, change.cell, change.after);
        StageHistory().RecordCells(std::move(*emptied), StepName::Save);
    } else {
        EmptyWhatASaveEmpties(sheetChips);
        StageHistory().Forget();
    }
    SetCurrentFile(fileName);
    StageHistory().MarkSaved();
    SnapshotMayBeWrittenAgain();
}

void TForm1::BtnDataLoadClick()
{
    if (RestoredWorkMayGo() && DlgDataLoad.Execute())
        OpenStageFile(DlgDataLoad.FileName, StepName::Load);
}

bool TForm1::OpenStageFile(const QString& fileName, const QString& step)
{
    const std::optional<uint16_t> sheetChips = CurrentSheetChips();
    const auto read = [sheetChips](TMemoryStream& stream, TStageLayers& stage) {
        return ReadStageData(stream, sheetChips, stage);
    };
    if (!LoadStageFile(fileName, read, StageFileMessage, step))
        return false;
    StageHistory().MarkSaved();
    SetCurrentFile(fileName);
    return true;
}

void TForm1::BtnOldDataLoadClick()
{
    if (!RestoredWorkMayGo() || !DlgDataLoad.Execute() ||
        !LoadStageFile(DlgDataLoad.FileName, ReadImportV3, ImportV3Message, StepName::Import))
        return;
    // The stage is in no file of the current format yet: it counts as changed, and the next
    // 上書き保存 asks for a name.
    SetCurrentFile({});
}

bool TForm1::LoadStageFile(
    const QString& fileName, const TStageReader& read, QString (*message)(TLoadResult), const QString& step)
{
    TLoadResult result = TLoadResult::Ok;
    TStageLayers loaded;
    const int64_t bytes = QFileInfo(fileName).size();
    const bool done = LongWork.Run(step, bytes * TLongWork::Cost::ReadFileByte, [&] {
        TMemoryStream stream;
        {
            const TProgressPart part(0, 2);
            stream.LoadFromFile(fileName);
        }
        const TProgressPart part(1, 2);
        result = read(stream, loaded);
        ReportProgress(1, 1); // read whole: the last moment a cancel is heard
    });
    if (!done)
        return false;
    if (result != TLoadResult::Ok) {
        ShowMessage(message(result));
        return false;
    }
    // The stage the load replaces becomes its step, moved aside rather than copied.
    StageHistory().RecordLoad(
        [&] {
            loaded.SwapWithStage();
            return true;
        },
        step);
    if (step == StepName::Import) {
        // An imported stage is seen from its top left.
        MousePosX = MousePosY = 0;
        PutViewAtScreen(0, 0);
    }
    ShowNewStage();
    return true;
}

void TForm1::BtnSaveMapClick()
{
    if (!DlgSaveMap.Execute())
        return;
    const QString fileName = DlgSaveMap.FileName;
    if (LongWork.Run(
            ExportCommand, StageCells() * TLongWork::Cost::LayoutPicture, [&] { ExportLayoutPicture(fileName); }))
        SnapshotMayBeWrittenAgain();
}

void TForm1::SetCurrentFile(const QString& fileName)
{
    currentFile_ = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
    changedFileWaits_ = false;
    fileWatch_.Watch(currentFile_);
    if (!currentFile_.isEmpty())
        recentFiles_.Add(currentFile_);
    UpdateTitle();
}

void TForm1::UpdateTitle()
{
    const QString changed = StageHistory().Changed() ? QStringLiteral("*") : QString();
    setWindowTitle(currentFile_.isEmpty()
            ? QStringLiteral("ruzev４") + changed
            : QStringLiteral("%1%2 - ruzev４").arg(QFileInfo(currentFile_).fileName(), changed));
}

void TForm1::OpenRecentFile(const QString& fileName)
{
    if (!QFileInfo::exists(fileName)) {
        recentFiles_.Remove(fileName);
        ShowMessage(WindowMessage::RecentFileMissing(fileName));
        return;
    }
    if (RestoredWorkMayGo())
        OpenStageFile(fileName, StepName::Load);
}

void TForm1::CurrentFileChangedOnDisk()
{
    changedFileWaits_ = true;
    // Asked from the event loop, never from inside whatever the watcher interrupted.
    QTimer::singleShot(0, this, [this] { AskAboutChangedFile(); });
}

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, [this] { AskAboutChangedFile(); });
    // Space let go in another window never comes here: the pan's key ends with the activation.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && spaceHeld_)
        SpaceKey(false);
}

void TForm1::AskAboutChangedFile()
{
    if (changedFileWaits_ && LongWork.Running()) {
        // Not in the middle of a command: asked once it is done.
        QTimer::singleShot(100, this, [this] { AskAboutChangedFile(); });
        return;
    }
    if (!changedFileWaits_ || !isActiveWindow() || QApplication::activeModalWidget())
        return;
    changedFileWaits_ = false;
    const QString name = QFileInfo(currentFile_).fileName();
    if (!fileWatch_.Exists()) {
        // Ctrl+S writes it again.
        StageHistory().MarkUnsaved();
        ShowMessage(WindowMessage::FileRemovedOnDisk(name));
        return;
    }
    if (AskYesNo(WindowMessage::FileChangedOnDisk(name)) == TAnswer::Yes) {
        bool loaded = false;
        RunHandler([&] { loaded = OpenStageFile(currentFile_, StepName::Reload); });
        if (loaded)
            return;
    }
    StageHistory().MarkUnsaved();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    const QPoint at = event->position().toPoint();
    const bool onPalette = ScrollMapChip->geometry().contains(Client->mapFrom(this, at));
    // The drop's own event ends before any box or question opens.
    QTimer::singleShot(0, this, [this, urls, onPalette] {
        RunHandler([&] {
            if (urls.size() != 1) {
                ShowMessage(WindowMessage::DropOneFile);
                return;
            }
            const QUrl& url = urls.front();
            DropFile(url.isLocalFile() ? url.toLocalFile() : url.toString(), url.isLocalFile() && onPalette);
        });
    });
}

void TForm1::DropFile(const QString& fileName, bool onPalette)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    const bool local = QFileInfo(fileName).isAbsolute();
    if (local && suffix == u"dat") {
        if (UnsavedWorkMayGo())
            OpenStageFile(fileName, StepName::Load);
    } else if (local && onPalette && (suffix == u"bmp" || suffix == u"png")) {
        LoadMapChipFile(fileName);
    } else {
        ShowMessage(WindowMessage::DropRefused(QFileInfo(fileName).fileName()));
    }
}
