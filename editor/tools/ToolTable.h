#pragma once
// The tools of the stage view in the order of the ツール menu, each with its menu item's text and
// key and its button in the tool bar, and the paste's preview, which lends itself the view while
// a block is being placed and then gives it back to the chosen tool. A new tool is a class of its
// own in this folder and one line in the table (ToolTable.cpp); the window makes its menu item
// and its button from the line.
#include "editor/tools/PasteTool.h"
#include "editor/tools/Tool.h"

#include <QKeySequence>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

enum class TToolId { Pen, Selection, Fill, Rectangle, Line, Ellipse };

struct TToolEntry {
    TToolId id;
    std::unique_ptr<TTool> tool;
    // The ツール menu item's text as written, the source text of its translation (context
    // "TToolTable"): the window translates it where it shows it.
    const char* menuText;
    QKeySequence key;
    // The tool bar's button (0: the first), or none: the tool bar holds the pen and the selection.
    std::optional<int> button;
};

class TToolTable {
public:
    explicit TToolTable(TToolHost& host);

    size_t Size() const { return entries_.size(); }
    const TToolEntry& operator[](size_t index) const { return entries_[index]; }
    std::optional<size_t> IndexOf(TToolId id) const;

    // The tool that gets the view's events: the paste's preview while one is shown, else the one
    // chosen.
    TTool& Current();
    size_t Chosen() const { return chosen_; }
    // The tool is chosen and no paste is shown over it.
    bool Holds(TToolId id) const { return !pasting_ && entries_[chosen_].id == id; }
    // Chooses a tool: a paste shown ends, and the tool it replaces ends what it had begun.
    void Choose(size_t index);

    // The paste's preview: Begin shows a block to place over the chosen tool (which ends what it
    // had begun), End gives the view back; false when none was shown.
    bool Pasting() const { return pasting_; }
    void BeginPaste(TClipBlock block);
    bool EndPaste();
    TPasteTool& Paste() { return paste_; }
    const TPasteTool& Paste() const { return paste_; }

private:
    std::vector<TToolEntry> entries_;
    TPasteTool paste_;
    size_t chosen_ = 0;
    bool pasting_ = false;
};
