// The data file, the version-3 import and the layout picture, from their buttons and the menu;
// the current file, the title that names it, the recent files, drops, and the file changed by
// another program.
#include "editor/window/Form.h"
#include "editor/window/Messages.h"
#include "files/DataFile.h"
#include "files/ImportV3.h"
#include "files/LayoutPicture.h"
#include "platform/MemoryStream.h"
#include "platform/Progress.h"
#include "stage/History.h"
#include "stage/Stage.h"
#include "stage/StepNames.h"
#include "stage/WorkCost.h"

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
    if (currentFile_.isEmpty()) {
        BtnDataSaveClick();
        return;
    }
    // Another program's change is not written over unasked. Either answer is the user's word on
    // that change, so the question of the changed file is not asked after it.
    if (const std::optional<TFileIdentity> change = fileWatch_.UnansweredChange()) {
        fileWatch_.Answered(*change);
        changedFileWaits_ = false;
        if (AskYesNo(WindowMessage::OverwriteChangedFile(QFileInfo(currentFile_).fileName())) != TAnswer::Yes) {
            // Both stay as they are: the stage is not what the file holds.
            StageHistory().MarkUnsaved();
            return;
        }
    }
    SaveStageTo(currentFile_);
}

void TForm1::SaveStageTo(const QString& fileName)
{
    const uint16_t sheetChips = CurrentSheetChips().value_or(0);
    // The cells the save empties, known before it does, so that it can be taken back; none when
    // there is no memory for the record (the history then forgets).
    std::optional<TCellChanges> emptied;
    bool written = false;
    TFileIdentity identity;
    const bool done = LongWork.Run(StepName::Save, StageCells() * WorkCost::Save, [&] {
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
        identity = stream.SaveToFile(fileName);
    });
    if (!done)
        return;
    if (!written) {
        ShowMessage(WindowMessage::StageTooLargeForDataFile());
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
    SetCurrentFile(fileName, identity);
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
    const std::optional<TFileIdentity> identity = LoadStageFile(fileName, read, StageFileMessage, step);
    if (!identity)
        return false;
    StageHistory().MarkSaved();
    SetCurrentFile(fileName, *identity);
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

std::optional<TFileIdentity> TForm1::LoadStageFile(
    const QString& fileName, const TStageReader& read, QString (*message)(TLoadResult), const QString& step)
{
    TLoadResult result = TLoadResult::Ok;
    TStageLayers loaded;
    // Of the file whose bytes were read, wherever they were read: the name may lead to another
    // file by the time the stage is in place.
    TFileIdentity identity;
    const int64_t bytes = QFileInfo(fileName).size();
    const bool done = LongWork.Run(step, bytes * WorkCost::ReadFileByte, [&] {
        TMemoryStream stream;
        {
            const TProgressPart part(0, 2);
            identity = stream.LoadFromFile(fileName);
        }
        const TProgressPart part(1, 2);
        result = read(stream, loaded);
        ReportProgress(1, 1); // read whole: the last moment a cancel is heard
    });
    if (!done)
        return std::nullopt;
    if (result != TLoadResult::Ok) {
        ShowMessage(message(result));
        return std::nullopt;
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
    return identity;
}

void TForm1::BtnSaveMapClick()
{
    if (!DlgSaveMap.Execute())
        return;
    const QString fileName = DlgSaveMap.FileName;
    if (LongWork.Run(ExportCommand, StageCells() * WorkCost::LayoutPicture, [&] { ExportLayoutPicture(fileName); }))
        SnapshotMayBeWrittenAgain();
}

void TForm1::SetCurrentFile(const QString& fileName) { SetCurrentFile(fileName, TFileIdentity::OfName(fileName)); }

void TForm1::SetCurrentFile(const QString& fileName, const TFileIdentity& ours)
{
    currentFile_ = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
    // A change that waits is the previous file's; the new one's shows at once.
    changedFileWaits_ = false;
    fileWatch_.Watch(currentFile_, currentFile_.isEmpty() ? TFileIdentity() : ours);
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
    const TFileIdentity change = fileWatch_.Seen();
    if (AskYesNo(WindowMessage::FileChangedOnDisk(name)) == TAnswer::Yes) {
        bool loaded = false;
        RunHandler([&] { loaded = OpenStageFile(currentFile_, StepName::Reload); });
        if (loaded)
            return;
    }
    // The stage is kept over that change: 上書き保存 may write over it without asking again.
    fileWatch_.Answered(change);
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
                ShowMessage(WindowMessage::DropOneFile());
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
