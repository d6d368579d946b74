#pragma once
// A tool of the stage view and the host it works in. The view's mouse handlers hand every press,
// drag and release to the tool that is chosen, at the pixel of the view where it happened; what
// the tool shows over the stage (a frame, a preview) it draws into the view's picture once the
// stage is drawn. A tool reads the stage and the editor state of stage/ directly, and changes the
// stage only through its host's edit path; it knows nothing else of the window.
#include "platform/Input.h"
#include "stage/LayerCell.h"
#include "stage/Stage.h"

#include <QRgb>
#include <QString>
#include <cstdint>
#include <functional>

class QKeyEvent;
class TBitmap;
struct TRegionChange;

// The frame of the cells a drag will fill or erase: yellow, beside the selection's white.
constexpr QRgb FillFrameColour = 0xffffff00;

// The two palettes whose chosen chip a tool may change.
enum class TPalette { Chips, Hits };

// What a tool may ask of the window that holds it (TForm1, or a fake one in the tests).
class TToolHost {
public:
    virtual ~TToolHost() = default;

    // The layer the edit layer choice names.
    virtual TLayerId EditLayer() const = 0;
    // Draws the stage view again, with what the tool draws over it.
    virtual void Redraw() = 0;

    // The edit path: a change of the stage, as the operation of stage/ returns it, recorded as
    // one step under the step's name and redrawn. Cells: the view, also when none changed. A cell
    // or cells of the pen's stroke: join the open stroke. A fill's region: one step (nothing when
    // it is empty).
    virtual void ApplyCells(const QString& step, TCellChanges changes) = 0;
    virtual void ApplyStrokeCell(const TCellChange& change) = 0;
    virtual void ApplyStrokeCells(const TCellChanges& changes) = 0;
    virtual void ApplyRegion(const QString& step, TRegionChange change) = 0;

    // Runs work that may take long (off the window's thread on a large stage, with a progress
    // box named `name`); cost is its cells times its cost a cell (stage/WorkCost.h). False when
    // the user cancelled.
    virtual bool RunLongWork(const QString& name, int64_t cost, const std::function<void()>& work) = 0;

    // Opens the selection's menu (copy, cut, paste) at the view pixel (x, y).
    virtual void OpenSelectionMenu(int x, int y) = 0;
    // The chosen chip of a palette changed: its palette shows it.
    virtual void ChipChoiceChanged(TPalette palette) = 0;
    // The paste's preview ends: its block was put down or dropped. The view is redrawn when asked.
    virtual void EndPastePreview(bool redraw) = 0;
};

class TTool {
public:
    explicit TTool(TToolHost& host) : host_(host) { }
    virtual ~TTool() = default;
    TTool(const TTool&) = delete;
    TTool& operator=(const TTool&) = delete;

    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y) = 0;
    // The pointer moved over the view, with or without a button held; the window has moved the
    // pointer's position (MousePosX, MousePosY) there already.
    virtual void MouseMove(TShiftState, int, int) { }
    virtual void MouseUp(TMouseButton, TShiftState, int, int) { }
    virtual void DrawOver(TBitmap&) const { }
    // The pointer left the view.
    virtual void MouseLeave() { }
    // A key pressed in the window, after the key preview (FormKeyDown) has seen it and left it
    // to go on; true when the tool took it, and it goes no further.
    virtual bool KeyPress(const QKeyEvent&) { return false; }
    // Another tool is chosen: whatever this one had begun ends.
    virtual void Leave() { }

protected:
    TToolHost& host_;
};
