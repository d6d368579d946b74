// The window as the user meets it: every control of the layout in its container, at its place,
// with its caption, font and tab position; nothing covering anything else; right-anchored
// controls following the right edge; the edit-layer items whole and clickable; and the tool
// bar keeping its own clicks from the group box around it.
#include "EditorFixture.h"

#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <climits>
#include <set>

namespace {

// Tells how a control follows the window's width. In the widening test Right shifts the control by
// the added width and LeftRight stretches it by that much. Both count only for controls lying
// directly on Client; those inside a group or scroll box are marked Left because their container
// carries them along.
enum TAnchor { Left, Right, LeftRight };
// Marks a row with no tab position. It sorts after the numbered rows of its container, and the
// control still enters the expected chain if it accepts the Tab key.
constexpr int NoTab = -1;

// One expected control. The bounds are relative to the container, as QWidget::geometry() is, and
// the pointers refer to widgets of the current form, so a table must not outlive that form.
struct Row {
    const char* name;
    QWidget* control;
    QWidget* container; // the widget the control lies on
    QRect bounds;
    TAnchor anchor;
    QString caption;
    const char* family;
    int pixels;
    int tab;
};

// Tries each captioned widget class in turn. Anything else, such as a scroll box or the tool bar,
// gives an empty string, which is why those rows carry "" as their caption.
QString CaptionOf(const QWidget* control)
{
    if (const auto* label = dynamic_cast<const QLabel*>(control))
        return label->text();
    if (const auto* group = dynamic_cast<const QGroupBox*>(control))
        return group->title();
    if (const auto* edit = dynamic_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* button = dynamic_cast<const QAbstractButton*>(control))
        return button->text();
    return {};
}

// A click that the window hands to whichever control lies under the point, as a user's does.
void ClickWindowAt(TForm1& form, QPoint at) { QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, at); }

} // namespace

// Fixture whose Table() is the one reference for the tests: geometry, captions, overlaps, widening
// and tab order are all compared with the same rows. A layout change therefore has to be entered
// there, and the tests built on it follow.
class LayoutTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        form->show();
        // The tests need a window that is really on screen: isVisible() is true only when the
        // ancestors are shown, and clicks go through windowHandle(). A failure here is fatal, so
        // the test body does not run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    std::vector<Row> Table() const
    {
        TForm1& f = *form;
        const char* p = "ＭＳ Ｐゴシック";
        const char* g = "ＭＳ ゴシック";
        QWidget* w = f.Client;
        // Tab positions start again at 0 in each container and need not follow the places on
        // screen: CheckBack is the topmost box at y 16 but has position 2, while CheckFore below
        // it at y 32 has 0. The order of rows matters too, since rows without a position keep it
        // in the expected tab chain.
        return {
            // Its "□" is replaced by the mini map as the window is created.
            {"LblMiniMap", f.LblMiniMap, w, {4, 492, 521, 169}, Left, "■■\r\n■■\r\n", p, 12, NoTab},
            {"LblMousePos", f.LblMousePos, w, {4, 468, 105, 17}, Left, "(0, 0)", g, 16, NoTab},
            {"LblChipNum", f.LblChipNum, w, {541, 276, 97, 17}, Right, "チップ：$0", g, 12, NoTab},
            {"LblMousePosP", f.LblMousePosP, w, {116, 468, 177, 17}, Left, "(0個目, 0個目)", g, 16, NoTab},
            {"GroupLayer", f.GroupLayer, w, {665, 448, 176, 105}, Right, "表示対象", p, 12, 0},
            {"CheckFore", f.CheckFore, f.GroupLayer, {12, 32, 125, 17}, Left, "前景を表示する", p, 12, 0},
            {"CheckHit", f.CheckHit, f.GroupLayer, {12, 48, 145, 17}, Left, "当たり判定を表示する", p, 12, 1},
            {"CheckBack", f.CheckBack, f.GroupLayer, {12, 16, 125, 17}, Left, "背景を表示する", p, 12, 2},
            {"CheckGrid", f.CheckGrid, f.GroupLayer, {12, 64, 125, 17}, Left, "グリッドを表示する", p, 12, 3},
            {"CheckSpGrid", f.CheckSpGrid, f.GroupLayer, {12, 80, 157, 17}, Left, "前景編集時に背景網掛け", p, 12, 4},
            {"GroupStageSize", f.GroupStageSize, w, {701, 560, 137, 105}, Right, "ステージの大きさ", p, 12, 1},
            {"LblStageSize", f.LblStageSize, f.GroupStageSize, {36, 56, 77, 12}, Left, "512 x 448", p, 12, NoTab},
            {"EditStageWidth", f.EditStageWidth, f.GroupStageSize, {12, 29, 45, 20}, Left, "2", p, 12, 0},
            // The edit boxes' labels, 3 pixels above them.
            {"EditStageWidth's label", f.EditStageWidth->EditLabel, f.GroupStageSize, {12, 14, 36, 12}, Left, "横画面",
                p, 12, NoTab},
            {"EditStageHeight", f.EditStageHeight, f.GroupStageSize, {76, 29, 49, 20}, Left, "2", p, 12, 1},
            {"EditStageHeight's label", f.EditStageHeight->EditLabel, f.GroupStageSize, {76, 14, 36, 12}, Left,
                "縦画面", p, 12, NoTab},
            {"BtnChangeSize", f.BtnChangeSize, f.GroupStageSize, {16, 72, 101, 25}, Left, "サイズ変更", p, 12, 2},
            {"GroupData", f.GroupData, w, {537, 352, 177, 85}, Right, "データ入出力", p, 12, 2},
            {"BtnDataSave", f.BtnDataSave, f.GroupData, {8, 20, 75, 25}, Left, "データ出力", p, 12, 0},
            {"BtnDataLoad", f.BtnDataLoad, f.GroupData, {92, 20, 75, 25}, Left, "データ入力", p, 12, 1},
            {"BtnSaveMap", f.BtnSaveMap, f.GroupData, {8, 52, 75, 25}, Left, "見取り図出力", p, 12, 2},
            {"BtnOldDataLoad", f.BtnOldDataLoad, f.GroupData, {92, 52, 75, 25}, Left, "旧データ入力", p, 12, 3},
            {"GroupPosition", f.GroupPosition, w, {537, 560, 149, 105}, Right, "表示位置変更", p, 12, 3},
            {"BtnUp", f.BtnUp, f.GroupPosition, {44, 16, 60, 25}, Left, "↑", p, 12, 0},
            {"BtnLeft", f.BtnLeft, f.GroupPosition, {12, 44, 60, 25}, Left, "←", p, 12, 1},
            {"BtnRight", f.BtnRight, f.GroupPosition, {76, 44, 60, 25}, Left, "→", p, 12, 2},
            {"BtnDown", f.BtnDown, f.GroupPosition, {44, 72, 60, 25}, Left, "↓", p, 12, 3},
            {"ScrollImgBack", f.ScrollImgBack, w, {4, 4, 522, 457}, LeftRight, "", p, 12, 4},
            {"ImgBack", f.ImgBack, f.ScrollImgBack->Content, {1, 1, 512, 448}, Left, "", p, 12, NoTab},
            {"GroupHitChip", f.GroupHitChip, w, {537, 308, 269, 37}, Right, "当たり判定チップ", p, 12, 5},
            {"ImgHitChip", f.ImgHitChip, f.GroupHitChip, {4, 16, 256, 16}, Left, "", p, 12, NoTab},
            {"ScrollMapChip", f.ScrollMapChip, w, {533, 8, 297, 261}, Right, "", p, 12, 6},
            {"ImgMapChip", f.ImgMapChip, f.ScrollMapChip->Content, {0, 1, 256, 2048}, Left, "", p, 12, NoTab},
            {"BtnMapChipLoad", f.BtnMapChipLoad, w, {673, 276, 137, 25}, Right, "マップチップ読み込み", p, 12, 7},
            {"GroupSpecial", f.GroupSpecial, w, {721, 356, 119, 81}, Right, "特殊操作", p, 12, 8},
            {"BtnAddUp", f.BtnAddUp, f.GroupSpecial, {6, 16, 81, 25}, Left, "上に一行追加", p, 12, 0},
            {"BtnAddLeft", f.BtnAddLeft, f.GroupSpecial, {6, 48, 81, 25}, Left, "左に一列追加", p, 12, 1},
            {"BtnDelUp", f.BtnDelUp, f.GroupSpecial, {92, 16, 21, 25}, Left, "×", p, 12, 2},
            {"BtnDelLeft", f.BtnDelLeft, f.GroupSpecial, {92, 48, 21, 25}, Left, "×", p, 12, 3},
            {"GroupTool", f.GroupTool, w, {536, 444, 121, 41}, Right, "ツール", p, 12, 9},
            {"ToolBar", f.ToolBar, f.GroupTool, {8, 12, 81, 25}, Left, "", p, 12, 0},
            {"ToolButton1", f.ToolButton1, f.ToolBar, {0, 2, 23, 23}, Left, "", p, 12, NoTab},
            {"ToolButton2", f.ToolButton2, f.ToolBar, {23, 2, 23, 23}, Left, "", p, 12, NoTab},
            {"RadioEdit", f.RadioEdit, w, {536, 488, 121, 69}, Right, "編集対象", p, 12, 10},
        };
    }

    // The controls that Tab visits, in order, as the table's tab positions give them: each
    // container's controls by their position, a container standing for the controls in it.
    // Controls without a position that still take the focus (the tool buttons, the radio
    // items) follow in the order they were made.
    std::vector<QWidget*> ExpectedTabChain(const std::vector<Row>& table, QWidget* container) const
    {
        std::vector<const Row*> inside;
        // Controls in a scroll box have its Content as their container, not the box itself, so
        // both are accepted. For other controls ContentOf gives null, which matches no row.
        for (const Row& row : table)
            if (row.container == container || (container != form->Client && row.container == ContentOf(container)))
                inside.push_back(&row);
        // NoTab counts as INT_MAX and so goes last. The sort must be stable: ToolButton1 and
        // ToolButton2 tie, and only their order in the table puts the first before the second.
        std::stable_sort(inside.begin(), inside.end(), [](const Row* a, const Row* b) {
            return (a->tab == NoTab ? INT_MAX : a->tab) < (b->tab == NoTab ? INT_MAX : b->tab);
        });
        std::vector<QWidget*> chain;
        for (const Row* row : inside) {
            // The recursion ends at a control that no row names as its container; it gets an empty
            // list back.
            std::vector<QWidget*> nested = ExpectedTabChain(table, row->control);
            // The radio items have no rows of their own, so the recursion finds nothing for
            // RadioEdit and its items are put in here.
            if (row->control == form->RadioEdit)
                nested.assign(form->RadioEdit->Items.begin(), form->RadioEdit->Items.end());
            // A control stands for itself only when nothing inside it takes the focus.
            // ScrollImgBack, for instance, appears in the chain itself if ImgBack does not take
            // Tab.
            if (nested.empty() && TakesTab(row->control))
                nested.push_back(row->control);
            chain.insert(chain.end(), nested.begin(), nested.end());
        }
        return chain;
    }
    // Gives the inner widget that a scroll box's controls lie on, or null for any other control. A
    // further scroll box with rows inside it needs a case here, or its controls drop out of the
    // expected tab chain.
    QWidget* ContentOf(QWidget* control) const
    {
        if (control == form->ScrollImgBack)
            return form->ScrollImgBack->Content;
        if (control == form->ScrollMapChip)
            return form->ScrollMapChip->Content;
        return nullptr;
    }
    // Qt::TabFocus is a bit that StrongFocus and WheelFocus contain as well, so the mask accepts
    // those policies too, while ClickFocus alone is refused.
    static bool TakesTab(const QWidget* control)
    {
        return (control->focusPolicy() & Qt::TabFocus) && control->isEnabled() && control->isVisible();
    }
    // Turns a chain into text so that a failed comparison shows readable names rather than
    // addresses. A widget found neither in the table nor among the radio items appears under its
    // class name.
    std::string NamesOf(const std::vector<QWidget*>& controls) const
    {
        const std::vector<Row> table = Table();
        QStringList names;
        for (const QWidget* control : controls) {
            const auto row =
                std::find_if(table.begin(), table.end(), [&](const Row& r) { return r.control == control; });
            // Gives -1 for a widget that is not a radio item, which the choice below relies on.
            const qsizetype item = form->RadioEdit->Items.indexOf(control);
            names << (row != table.end() ? QString::fromUtf8(row->name)
                    : item >= 0          ? QStringLiteral("RadioEdit item %1").arg(item)
                                         : QString::fromUtf8(control->metaObject()->className()));
        }
        return names.join(QStringLiteral(", ")).toStdString();
    }
    // The window's focus chain as Tab walks it.
    std::vector<QWidget*> ActualTabChain() const
    {
        std::vector<QWidget*> chain;
        // The focus chain is a ring, so the walk starts after the form and stops on coming back to
        // it. Widgets that do not take Tab, or that belong to another window, are passed over.
        for (QWidget* w = form->nextInFocusChain(); w != form.get(); w = w->nextInFocusChain())
            if (TakesTab(w) && w->window() == form.get())
                chain.push_back(w);
        return chain;
    }
};

TEST_F(LayoutTest, EveryControlAsTheLayoutTableHasIt)
{
    const std::vector<Row> table = Table();
    // The client area keeps its size; the window grows by the menu bar above it.
    EXPECT_EQ(form->Client->size(), QSize(845, 672));
    // QRect::bottom() is the last row inside the rectangle, so the client area begins one below
    // it.
    EXPECT_EQ(form->Client->geometry().top(), form->menuBar()->geometry().bottom() + 1);
    EXPECT_EQ(form->size(), QSize(845, 672 + form->menuBar()->height()));
    EXPECT_EQ(form->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(form->font().pixelSize(), 12);
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.control->parentWidget(), row.container);
        // Geometry is relative to the parent, so this says where the control lies only together
        // with the parent check above.
        EXPECT_EQ(row.control->geometry(), row.bounds);
        EXPECT_EQ(CaptionOf(row.control), row.caption);
        // QFont::family() returns the family that was asked for, not the one the system found, so
        // this holds even where the font is not installed.
        EXPECT_EQ(row.control->font().family(), QString::fromUtf8(row.family));
        EXPECT_EQ(row.control->font().pixelSize(), row.pixels);
        EXPECT_TRUE(row.control->isVisible());
        // Wholly inside its container, so nothing of it is cut off.
        EXPECT_TRUE(row.container->rect().contains(row.bounds)) << "sticks out of its container";
    }
    EXPECT_EQ(form->ScrollImgBack->widget(), form->ScrollImgBack->Content);
    EXPECT_EQ(form->ScrollMapChip->widget(), form->ScrollMapChip->Content);
    QStringList items;
    for (const QRadioButton* item : form->RadioEdit->Items)
        items << item->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("背景"), QStringLiteral("前景"), QStringLiteral("当たり判定")}));

    // Every control of the window is in the table.
    std::set<const QWidget*> listed;
    for (const Row& row : table)
        listed.insert(row.control);
    // Only direct children are looked at, because scroll boxes and groups have inner widgets that
    // the table does not list. Children that are windows, such as popups, take no place in the
    // layout and are skipped.
    for (const QWidget* child : form->Client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow()) {
            EXPECT_TRUE(listed.count(child))
                << child->metaObject()->className() << " at " << child->geometry().x() << "," << child->geometry().y();
        }
    }

    EXPECT_EQ(NamesOf(ActualTabChain()), NamesOf(ExpectedTabChain(table, form->Client)));

    QStringList menu;
    for (const QAction* item : form->PopupSelect->actions())
        menu << (item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(menu,
        (QStringList{QStringLiteral("コピー(&C)"), QStringLiteral("切り取り(&X)"), QStringLiteral("貼り付け(&P)"),
            QStringLiteral("-"), QStringLiteral("キャンセル(&Z)")}));
}

TEST_F(LayoutTest, NoTwoControlsOverlapBeyondTheCheckBoxesTheTableStacks)
{
    // The visibility boxes are 17 pixels high at steps of 16: each overlaps the next by one row.
    const std::set<std::pair<std::string, std::string>> stacked{
        {"CheckBack", "CheckFore"}, {"CheckFore", "CheckHit"}, {"CheckHit", "CheckGrid"}, {"CheckGrid", "CheckSpGrid"}};
    const std::vector<Row> table = Table();
    for (const Row& a : table)
        for (const Row& b : table) {
            // Only controls in the same container are compared, since bounds in different
            // containers have different origins. Neighbours that merely touch do not intersect:
            // ToolButton1 covers columns 0 to 22 and ToolButton2 begins at 23.
            if (&a == &b || a.container != b.container || !a.control->geometry().intersects(b.control->geometry()))
                continue;
            // Each pair comes up twice, once in either order, while the set holds it in one order
            // only.
            const bool placedSo = stacked.count({a.name, b.name}) || stacked.count({b.name, a.name});
            EXPECT_TRUE(placedSo) << a.name << " overlaps " << b.name;
        }
}

TEST_F(LayoutTest, WideningMovesRightAnchoredControlsAndWidensTheView)
{
    const std::vector<Row> table = Table();
    // The width grows from 845 to 945, the 100 pixels used below. No expected rectangle depends on
    // the height.
    form->resize(945, 700);
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        QRect expected = row.bounds;
        // GroupLayer, for example, goes from x 665 to 765, and ScrollImgBack from 522 to 622
        // pixels wide. CheckFore keeps its bounds, being measured from GroupLayer.
        if (row.container == form->Client && row.anchor == Right)
            expected.translate(100, 0);
        else if (row.container == form->Client && row.anchor == LeftRight)
            expected.setWidth(expected.width() + 100);
        EXPECT_EQ(row.control->geometry(), expected);
    }
}

TEST_F(LayoutTest, EditLayerItemsAreWholeInsideTheirBoxAndClickable)
{
    TRadioGroup* group = form->RadioEdit;
    // The style computes the frame, caption and contents from this option. It has to carry the
    // title, or no room would be reckoned for the caption that the items must stay clear of.
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect inside =
        group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, group);
    const QRect caption = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    const int indicatorHeight = group->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, group);

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QRadioButton* item = group->Items[i];
        const QRect g = item->geometry();
        EXPECT_TRUE(inside.contains(g)) << "outside the box's frame or over its caption";
        EXPECT_FALSE(g.intersects(caption));
        EXPECT_GE(g.height(), indicatorHeight); // the whole circle
        EXPECT_GE(g.height(), item->fontMetrics().height()); // the whole text
        EXPECT_GE(g.width(), item->sizeHint().width());
        if (i > 0) {
            const QRect above = group->Items[i - 1]->geometry();
            EXPECT_EQ(g.left(), above.left()); // one column
            EXPECT_GE(g.top(), above.bottom() + 1); // below the item above, not over it
        }
    }

    // A click on each item's circle, through the window, chooses that item.
    for (const int i : {2, 1, 0}) {
        // Going from 2 down to 0 makes the second and third clicks each change the choice, so an
        // index left over from the click before cannot pass.
        QRadioButton* item = group->Items[i];
        QStyleOptionButton buttonOption;
        buttonOption.initFrom(item);
        const QRect circle = item->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &buttonOption, item);
        // If the circle stuck out of the item, the click could land on another control and the
        // index check would mislead, so the test stops here.
        ASSERT_TRUE(item->rect().contains(circle));
        ClickWindowAt(*form, item->mapTo(form.get(), circle.center()));
        EXPECT_EQ(group->ItemIndex(), i);
    }
}

TEST_F(LayoutTest, TheToolBarKeepsItsClicksAndOnlyTheGroupBoxClearsTheSelection)
{
    // The middle of the 23 by 23 button. With ToolButton2 down, a later click that wrongly
    // switched tools would show.
    ClickWindowAt(*form, form->ToolButton2->mapTo(form.get(), QPoint(11, 11)));
    ASSERT_TRUE(form->ToolButton2->Down());
    // Sets the shared selection variables directly, so that no mouse drag is needed. They are set
    // once for the tool bar clicks, which must leave them alone, but again before each group box
    // click, which clears them.
    const auto select = [] {
        SelStart = {2, 2};
        SelEnd = {4, 4};
        SelRect = {2, 2, 4, 4};
    };
    select();
    // The empty part of the tool bar, right of the two buttons, and the gap above them.
    for (const QPoint inBar : {QPoint(60, 12), QPoint(80, 24), QPoint(10, 0)}) {
        SCOPED_TRACE(testing::Message() << inBar.x() << "," << inBar.y());
        // Confirms that the point hits the bar itself. The bar is 81 by 25 and its buttons cover
        // columns 0 to 45 from row 2 down, so (80, 24) is its last pixel and (10, 0) lies above
        // the first button.
        ASSERT_EQ(form->childAt(form->ToolBar->mapTo(form.get(), inBar)), form->ToolBar);
        ClickWindowAt(*form, form->ToolBar->mapTo(form.get(), inBar));
        EXPECT_EQ(SelRect, (TRect{2, 2, 4, 4}));
        EXPECT_TRUE(form->ToolButton2->Down());
    }
    // The tool buttons keep theirs too: switching tools leaves the selection.
    ClickWindowAt(*form, form->ToolButton1->mapTo(form.get(), QPoint(11, 11)));
    EXPECT_TRUE(form->ToolButton1->Down());
    EXPECT_EQ(SelRect, (TRect{2, 2, 4, 4}));

    // The group box's own area around the tool bar clears it.
    for (const QPoint inGroup : {QPoint(110, 30), QPoint(4, 38), QPoint(95, 20)}) {
        SCOPED_TRACE(testing::Message() << inGroup.x() << "," << inGroup.y());
        select();
        // The bar covers columns 8 to 88 and rows 12 to 36 of the group box. The points lie right
        // of it at 110 and 95, and below and left of it at (4, 38).
        ASSERT_EQ(form->childAt(form->GroupTool->mapTo(form.get(), inGroup)), form->GroupTool);
        ClickWindowAt(*form, form->GroupTool->mapTo(form.get(), inGroup));
        // All four values at -1 stand for no selection.
        EXPECT_EQ(SelRect, (TRect{-1, -1, -1, -1}));
    }
}
