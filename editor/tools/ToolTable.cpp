/*
 * Builds the list of tools and decides which of them gets the view's events: the paste's preview
 * while one is shown, else the chosen entry. Choosing another tool ends a paste first, then lets
 * the replaced tool leave. A paste makes the chosen tool leave but keeps its index, so the view
 * goes back to it when the paste ends.
 */
#include "editor/tools/ToolTable.h"

#include "editor/tools/FillTool.h"
#include "editor/tools/PenTool.h"
#include "editor/tools/RectFillTool.h"
#include "editor/tools/SelectionTool.h"
#include "editor/tools/ShapeTool.h"

TToolTable::TToolTable(TToolHost& host) : paste_(host)
{
    const auto add = [&](TToolId id, std::unique_ptr<TTool> tool, const char* text, QKeySequence key,
                         std::optional<int> button = std::nullopt) {
        entries_.push_back({id, std::move(tool), text, key, button});
    };
    // The table: one line a tool.
    add(TToolId::Pen, std::make_unique<TPenTool>(host), QT_TRANSLATE_NOOP("TToolTable", "ペン(&P)"), Qt::Key_B, 0);
    add(TToolId::Selection, std::make_unique<TSelectionTool>(host), QT_TRANSLATE_NOOP("TToolTable", "範囲選択(&S)"),
        Qt::Key_S, 1);
    add(TToolId::Fill, std::make_unique<TFillTool>(host), QT_TRANSLATE_NOOP("TToolTable", "塗りつぶし(&F)"), Qt::Key_F);
    add(TToolId::Rectangle, std::make_unique<TRectFillTool>(host),
        QT_TRANSLATE_NOOP("TToolTable", "矩形塗りつぶし(&R)"), Qt::Key_R);
    add(TToolId::Line, std::make_unique<TShapeTool>(host, TShape::Line), QT_TRANSLATE_NOOP("TToolTable", "直線(&L)"),
        Qt::Key_L);
    add(TToolId::Ellipse, std::make_unique<TShapeTool>(host, TShape::Ellipse),
        QT_TRANSLATE_NOOP("TToolTable", "楕円(&E)"), Qt::Key_E);
}

std::optional<size_t> TToolTable::IndexOf(TToolId id) const
{
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].id == id)
            return i;
    return std::nullopt;
}

TTool& TToolTable::Current()
{
    if (pasting_)
        return paste_;
    return *entries_[chosen_].tool;
}

void TToolTable::Choose(size_t index)
{
    // An index past the table changes nothing: even a paste being shown stays.
    if (index >= entries_.size())
        return;
    EndPaste();
    if (index != chosen_)
        entries_[chosen_].tool->Leave();
    chosen_ = index;
}

void TToolTable::BeginPaste(TClipBlock block)
{
    // A second paste only replaces the block; the chosen tool has left already.
    if (!pasting_)
        entries_[chosen_].tool->Leave();
    pasting_ = true;
    paste_.Begin(std::move(block));
}

bool TToolTable::EndPaste()
{
    if (!pasting_)
        return false;
    // Cleared before Leave, so Pasting() is already false while it runs and a nested EndPaste()
    // returns at once.
    pasting_ = false;
    paste_.Leave();
    return true;
}
