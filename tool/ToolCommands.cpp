/*
 * Carries out the commands on the editor's global state: a command loads its files into the stage
 * layers, and mostly a sheet into MapChipBmp, works on them there and writes the result from them.
 * The sheet comes before the stage, since its chip count decides which chips survive loading.
 * Loaders and savers that report by return value have their failures turned into exceptions here,
 * with the file's name in front. Saving reads the global layers and also changes them, so anything
 * needed from the earlier state must be copied beforehand.
 */
#include "ToolCommands.h"
#include "TerminalProgress.h"
#include "ToolFiles.h"

#include "files/DataFile.h"
#include "files/ImportV3.h"
#include "files/LayoutPicture.h"
#include "files/RulesFile.h"
#include "files/Tmx.h"
#include "platform/Errors.h"
#include "platform/MemoryStream.h"
#include "stage/Stage.h"
#include "stage/StageLayers.h"
#include "stage/TileRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

std::unique_ptr<TBitmap> LoadPicture(const QString& file)
{
    CheckReadable(file);
    auto picture = std::make_unique<TBitmap>();
    picture->LoadFromFile(file);
    return picture;
}

// Replaces the stage with the data file, loaded as "データ入力" loads it with a sheet of
// sheetChips chips: chips off the sheet are dropped on the way in.
void LoadStage(const QString& file, uint16_t sheetChips)
{
    CheckReadable(file);
    TMemoryStream stream;
    stream.LoadFromFile(file);
    if (const TLoadResult result = LoadStageData(stream, sheetChips); result != TLoadResult::Ok)
        throw EPlatformError(file + ": " + StageFileMessage(result));
}

// The stage loaded with the sheet, which becomes MapChipBmp.
void LoadStageWithSheet(const QString& stageFile, const QString& sheetFile)
{
    // The order matters: the chip count passed to LoadStage is taken from the picture just stored.
    MapChipBmp = LoadPicture(sheetFile);
    LoadStage(stageFile, SheetChipCount(*MapChipBmp));
}

// A chip count of 65535 keeps every chip number (0xFFFF being the empty cell anyway).
constexpr uint16_t EveryChip = 0xFFFF;

// Layers are stored by column: layer[x] points to the Rows() cells of column x, which are counted
// in one sweep.
template <typename Cell> int64_t CellsInUse(const TLayer<Cell>& layer, Cell empty)
{
    int64_t count = 0;
    for (int32_t x = 0; x < layer.Columns(); ++x)
        count += std::count_if(layer[x], layer[x] + layer.Rows(), [&](Cell v) { return v != empty; });
    return count;
}

// Both layers must have the same size, as b is read within the bounds of a.
int64_t CellsThatDiffer(const TChipLayer& a, const TChipLayer& b)
{
    int64_t count = 0;
    for (int32_t x = 0; x < a.Columns(); ++x)
        for (int32_t y = 0; y < a.Rows(); ++y)
            count += a[x][y] != b[x][y];
    return count;
}

// Looks through both chip layers and gives -1 when neither holds a chip. ChipNone has to be
// skipped, or as the largest 16-bit value it would win over any real chip.
int HighestChip()
{
    int highest = -1;
    for (const TChipLayer* layer : {&MapBack, &MapFore})
        for (int32_t x = 0; x < layer->Columns(); ++x)
            for (int32_t y = 0; y < layer->Rows(); ++y)
                if ((*layer)[x][y] != ChipNone)
                    highest = std::max<int>(highest, (*layer)[x][y]);
    return highest;
}

} // namespace

void RunInfo(const QString& stageFile, const QString& sheetFile, QTextStream& out)
{
    // Kept in a local variable, as it serves only for the count at the end. Loading it before
    // anything is printed lets a bad sheet fail with no output.
    std::unique_ptr<TBitmap> sheet = sheetFile.isEmpty() ? nullptr : LoadPicture(sheetFile);
    // Loaded with no chip dropped, so that the counts and the highest chip describe the file
    // itself, whatever the sheet.
    LoadStage(stageFile, EveryChip);
    const int64_t cells = int64_t(MapBack.Columns()) * MapBack.Rows();
    out << stageFile << ": stage data file, identifier " << StageFileId << ", " << QFileInfo(stageFile).size()
        << " bytes\n";
    out << "size: " << StageWidth << " x " << StageHeight << " pixels, " << StageWidth / ScreenWidth << " x "
        << StageHeight / ScreenHeight << " screens, " << MapBack.Columns() << " x " << MapBack.Rows() << " cells\n";
    out << "background: " << CellsInUse(MapBack, ChipNone) << " of " << cells << " cells in use\n";
    out << "foreground: " << CellsInUse(MapFore, ChipNone) << " of " << cells << " cells in use\n";
    out << "hit: " << CellsInUse(MapHit, HitNone) << " of " << cells << " cells in use\n";
    const int highest = HighestChip();
    out << "highest chip: " << (highest < 0 ? QStringLiteral("none") : QString::number(highest)) << "\n";
    if (!sheet)
        return;

    // What the next save with this sheet drops: save, and count the cells the save emptied.
    const TChipLayer back = MapBack, fore = MapFore;
    const uint16_t chipCount = SheetChipCount(*sheet);
    // The saved bytes are thrown away; only the effect on the layers is wanted, and no file is
    // written.
    TMemoryStream scratch;
    if (!SaveStageData(scratch, chipCount))
        throw EPlatformError(stageFile + ": the stage is too large to be saved again");
    out << "sheet " << sheetFile << ": " << chipCount << " chips; "
        << CellsThatDiffer(back, MapBack) + CellsThatDiffer(fore, MapFore)
        << " cells hold chips off it (the next save drops them)\n";
}

void RunRender(const QString& stageFile, const QString& sheetFile, const QString& outFile)
{
    TTerminalProgress progress("render");
    // Declared after progress, so it is destroyed first and the reporter is still alive when the
    // scope ends.
    const TProgressScope scope(progress);
    {
        // The inner block ends this part before the next one begins; loading is the first of two
        // parts, the picture the second.
        const TProgressPart part(0, 2);
        LoadStageWithSheet(stageFile, sheetFile);
    }
    const TProgressPart part(1, 2);
    ExportLayoutPicture(outFile);
}

void RunConvertV3(const QString& oldFile, const QString& newFile, const QString& sheetFile)
{
    TTerminalProgress progress("convert-v3");
    const TProgressScope scope(progress);
    // The import is given no chip count; the sheet's count comes in at the save below, which drops
    // the chips off it.
    MapChipBmp = LoadPicture(sheetFile);
    CheckReadable(oldFile);
    TMemoryStream in;
    {
        const TProgressPart part(0, 3);
        in.LoadFromFile(oldFile);
    }
    {
        const TProgressPart part(1, 3);
        if (const TLoadResult result = ImportV3Data(in); result != TLoadResult::Ok)
            throw EPlatformError(oldFile + ": " + ImportV3Message(result));
    }
    const TProgressPart part(2, 3);
    TMemoryStream out;
    // The data file is built in memory first, so a stage that is too large fails before newFile is
    // touched.
    if (!SaveStageData(out, SheetChipCount(*MapChipBmp)))
        throw EPlatformError(oldFile + ": the stage is too large for a data file");
    out.SaveToFile(newFile);
}

void RunExportTmx(const QString& stageFile, const QString& sheetFile, const QString& tmxFile,
    const QString& hitChipsFile, QTextStream& warn)
{
    const QFileInfo tmx(tmxFile);
    const QDir tmxDir = tmx.absoluteDir();
    // Only the last suffix is cut: "level.1.tmx" gives "level.1-hit.bmp" in the same folder.
    const QString hitCopy = tmxDir.filePath(tmx.completeBaseName() + "-hit.bmp");

    // Neither output may land on an input: the hit chips' copy takes its name from the map, so a
    // sheet or hit chips called OUT-hit.bmp would be replaced without the user naming it.
    QStringList inputs{stageFile, sheetFile};
    if (!hitChipsFile.isEmpty())
        inputs << hitChipsFile;
    // Runs before anything is loaded, so a refusal costs nothing. The copy's name counts only when
    // hit chips were given, as otherwise no copy is written.
    for (const QString& input : inputs) {
        if (SameFile(tmxFile, input))
            throw EToolUsageError(
                QStringLiteral("The map %1 is the input %2; nothing was written.").arg(tmxFile, input));
        if (!hitChipsFile.isEmpty() && SameFile(hitCopy, input))
            throw EToolUsageError(
                QStringLiteral("The hit chips' copy %1 beside the map is the input %2; name the map otherwise. Nothing "
                               "was written.")
                    .arg(hitCopy, input));
    }

    LoadStageWithSheet(stageFile, sheetFile);

    // The hit chips as the editor shows them: their indices in the sheet's colours.
    std::unique_ptr<TBitmap> hitChips = hitChipsFile.isEmpty() ? nullptr : LoadPicture(hitChipsFile);
    // Only the colours change, the pixels keep their indices. BuildTmx then reads the same
    // transparent colour from both pictures.
    if (hitChips)
        hitChips->SetPalette(MapChipBmp->Palette());

    // Tiled looks for pictures from the map's folder: for a map in /a/maps, the sheet /a/art/s.bmp
    // becomes "../art/s.bmp". The copy lies beside the map, so its bare name is enough.
    const TTmxMap map = BuildTmx({*MapChipBmp, tmxDir.relativeFilePath(QFileInfo(sheetFile).absoluteFilePath()),
        hitChips.get(), QFileInfo(hitCopy).fileName()});

    // The hit chips' copy before the map, so that a map is only ever in place with its pictures.
    QList<TOutputFile> outputs;
    if (hitChips)
        outputs.append({hitCopy, hitChips->ToBmp()});
    outputs.append({tmxFile, map.document});
    WriteAllOrNothing(outputs);
    // Not a failure: the map is already written by now, and the command still ends normally.
    if (map.cellsWithoutTile > 0)
        warn << "ruzev4-tool: warning: " << map.cellsWithoutTile
             << " cells hold chips that are not a whole 16 x 16 tile of "
             << (hitChips ? sheetFile + " or " + hitChipsFile : sheetFile) << "; they are written as empty\n";
}

void RunApplyRules(const QString& stageFile, const QString& sheetFile, const QString& rulesFile, const QString& outFile)
{
    TTerminalProgress progress("apply-rules");
    const TProgressScope scope(progress);
    {
        const TProgressPart part(0, 3);
        LoadStageWithSheet(stageFile, sheetFile);
    }
    // One count serves both the reading of the rules and the save, so both go by the same sheet.
    const uint16_t chipCount = SheetChipCount(*MapChipBmp);
    const TRulesRead read = ReadRulesFile(rulesFile, chipCount);
    // Without rules, read.error holds the reason; the command stops before the stage is changed or
    // outFile written.
    if (!read.rules)
        throw EPlatformError(read.error);
    {
        const TProgressPart part(1, 3);
        TStageLayers stage;
        // The layers are swapped out of the globals for the work and back in afterwards. The
        // second swap must come before SaveStageData, which reads the globals and would otherwise
        // not see the result.
        stage.SwapWithStage();
        ApplyTileRulesToAll(*read.rules, stage, [](int64_t done, int64_t total) {
            ReportProgress(done, total);
            return true;
        });
        stage.SwapWithStage();
    }
    const TProgressPart part(2, 3);
    TMemoryStream out;
    if (!SaveStageData(out, chipCount))
        throw EPlatformError(stageFile + ": the stage is too large to be saved again");
    out.SaveToFile(outFile);
}
