/*
 * Turns clicks, keys and field edits into changes of a working copy of the rules, then redraws
 * from that copy. A command checks its input, changes `rules_` and ends in RulesChanged when the
 * list itself changed, or in ChosenRuleChanged when one rule did; both also hand the copy to the
 * host as the preview. `chosen_` ties the parts together: the list row, the fields, the grid and
 * the commands go by that one index. `showing_` is set while widgets are filled, so that their
 * signals are not taken for edits. Edit loads the rules and sets `saved_`, against which closing
 * checks for unsaved work.
 */
#include "editor/window/RulesEditor.h"
#include "editor/window/Messages.h"
#include "files/RulesFile.h"
#include "platform/Bitmap.h"
#include "platform/FileWriter.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using TKind = TPatternToken::TKind;

// The upper bound of both the weight field and SetWeight, so that the field can show any weight
// set through that method.
constexpr int MaxWeight = 999;
// A list row: the pattern at 8 pixels a cell, then its first chips at 16.
constexpr int RowPatternCell = 8;
constexpr int RowChips = 8;
// The 4 is the gap between pattern and chips; the eight chips take 8 x 16 = 128 pixels. The size
// allows for the largest pattern, so rows with smaller ones line up with the rest.
constexpr QSize RowIconSize{MaxPatternSide * RowPatternCell + 4 + RowChips * 16, MaxPatternSide* RowPatternCell};

// A pattern of side x side tokens, all any value, or a pattern resized keeping its middle.
std::vector<TPatternToken> Resized(const std::vector<TPatternToken>& pattern, int from, int to)
{
    // Cells that get nothing from the old pattern keep the default token, so growing a pattern
    // surrounds it with "any value".
    std::vector<TPatternToken> resized(size_t(to) * size_t(to));
    // Both sides are odd, so the difference is even and the middle stays exact. From 3 to 5 the
    // shift is 1 and old cell (0, 0) lands on (1, 1); from 5 to 3 it is -1, so new cell (0, 0)
    // takes old (1, 1) and the outer ring is lost.
    const int shift = (to - from) / 2;
    for (int row = 0; row < to; ++row)
        for (int column = 0; column < to; ++column) {
            const int r = row - shift, c = column - shift;
            if (r >= 0 && r < from && c >= 0 && c < from)
                resized[size_t(row) * size_t(to) + size_t(column)] = pattern[size_t(r) * size_t(from) + size_t(c)];
        }
    return resized;
}

} // namespace

// Converts the bitmap only when the pointer or its version differs from the last call, since one
// redraw of the list asks for the same picture many times. The reference returned is to the cached
// image and changes with the next conversion.
const QImage& TRulesEditor::TPictureImage::Of(const TBitmap* picture)
{
    if (!picture) {
        // A null image has width and height 0, so the size checks in HitChip and SheetChip fail
        // and they fall back without a test of their own.
        image = QImage();
        of = nullptr;
    } else if (picture != of || picture->Version() != version) {
        image = picture->ToImage();
        of = picture;
        version = picture->Version();
    }
    return image;
}

TRuleGrid::TRuleGrid(TRulesEditor& editor) : editor_(editor)
{
    // The extra pixel is for the outline: drawRect with a one pixel pen draws its right and bottom
    // edges one pixel past the cell.
    setFixedSize(MaxPatternSide * CellPixels + 1, MaxPatternSide * CellPixels + 1);
}

QSize TRuleGrid::sizeHint() const { return size(); }

// A smaller pattern is drawn from the top left corner and the rest stays background. That lets
// mousePressEvent find the cell by division alone, whatever the side.
void TRuleGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const std::optional<size_t> chosen = editor_.Chosen();
    if (!chosen)
        return;
    const TTileRule& rule = editor_.Rules().rules[*chosen];
    for (int row = 0; row < rule.side; ++row)
        for (int column = 0; column < rule.side; ++column) {
            const QRect cell(column * CellPixels, row * CellPixels, CellPixels, CellPixels);
            painter.drawPixmap(cell.topLeft(),
                editor_.HitChip(rule.pattern[size_t(row) * size_t(rule.side) + size_t(column)], CellPixels));
            // The middle cell is the one the rule is about. With an odd side, integer halving
            // finds it: side 3 gives 1, side 5 gives 2.
            painter.setPen(row == rule.side / 2 && column == rule.side / 2 ? Qt::red : Qt::gray);
            painter.drawRect(cell);
        }
}

// Clicks to the right of or below a small pattern are passed on too; PatternClick refuses them by
// the rule's side.
void TRuleGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Division rounds toward zero, so without this test a position of -5 would count as cell 0.
    if (at.x() < 0 || at.y() < 0)
        return;
    RunHandler(
        [&] { editor_.PatternClick(at.x() / CellPixels, at.y() / CellPixels, event->button(), event->modifiers()); });
}

// The controls are made first, then the layouts, then the connections; Retranslate comes last
// because it sets text on widgets made here and fills the list.
TRulesEditor::TRulesEditor(TRulesEditorHost& host, QWidget* parent) : QWidget(parent, Qt::Window), host_(host)
{
    List = new QListWidget;
    List->setIconSize(RowIconSize);
    List->setMinimumWidth(RowIconSize.width() + 160);
    BtnAdd = new QPushButton;
    BtnDuplicate = new QPushButton;
    BtnDelete = new QPushButton;
    BtnUp = new QPushButton;
    BtnDown = new QPushButton;
    auto* listButtons = new QHBoxLayout;
    for (QPushButton* button : {BtnAdd, BtnDuplicate, BtnDelete, BtnUp, BtnDown})
        listButtons->addWidget(button);
    auto* left = new QVBoxLayout;
    left->addWidget(List, 1);
    left->addLayout(listButtons);

    EditName = new QLineEdit;
    ComboSide = new QComboBox;
    // Only odd sides are offered, so a side's index is side / 2, which ShowChosen relies on. The
    // side itself is kept as the item's data.
    for (int side = 1; side <= MaxPatternSide; side += 2)
        ComboSide->addItem(QStringLiteral("%1 × %1").arg(side), side);
    ComboLayer = new QComboBox;
    // The two empty items hold the places that Retranslate names; index 0 is the back layer and 1
    // the fore layer.
    ComboLayer->addItems({QString(), QString()});
    Grid = new TRuleGrid(*this);
    BtnAddChip = new QPushButton;
    ChipRows = new QWidget;
    chipLayout_ = new QVBoxLayout(ChipRows);
    chipLayout_->setContentsMargins(0, 0, 0, 0);
    auto* chipScroll = new QScrollArea;
    chipScroll->setWidget(ChipRows);
    chipScroll->setWidgetResizable(true);
    chipScroll->setMinimumHeight(120);
    auto* fields = new QFormLayout;
    fields->addRow(labelName_ = new QLabel, EditName);
    fields->addRow(labelSide_ = new QLabel, ComboSide);
    fields->addRow(labelLayer_ = new QLabel, ComboLayer);
    auto* right = new QVBoxLayout;
    right->addLayout(fields);
    right->addWidget(Grid, 0, Qt::AlignHCenter);
    right->addWidget(BtnAddChip);
    right->addWidget(chipScroll, 1);

    BtnApply = new QPushButton;
    BtnSave = new QPushButton;
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(BtnApply);
    bottom->addWidget(BtnSave);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(columns, 1);
    whole->addLayout(bottom);
    resize(760, 560); // fits a 1024 x 768 screen beside its task bar

    // Handlers run inside RunHandler, so an error is shown in a message box instead of passing
    // through Qt's event loop.
    const auto on = [this](QPushButton* button, std::function<void()> handler) {
        connect(button, &QPushButton::clicked, this, [handler = std::move(handler)] { RunHandler(handler); });
    };
    on(BtnAdd, [this] { AddRule(); });
    on(BtnDuplicate, [this] { DuplicateRule(); });
    on(BtnDelete, [this] { DeleteRule(); });
    on(BtnUp, [this] { MoveRule(-1); });
    on(BtnDown, [this] { MoveRule(1); });
    on(BtnAddChip, [this] { AddChips(); });
    on(BtnApply, [this] { Apply(); });
    on(BtnSave, [this] { Save(); });
    const auto key = [this](QKeySequence sequence, QWidget* owner, std::function<void()> handler) {
        auto* shortcut = new QShortcut(sequence, owner);
        // A shortcut owned by the window works wherever the focus is in it; one owned by a control
        // works only while that control or a child of it has the focus.
        shortcut->setContext(owner == this ? Qt::WindowShortcut : Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [handler = std::move(handler)] { RunHandler(handler); });
    };
    key(Qt::Key_Insert, this, [this] { AddRule(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_D), this, [this] { DuplicateRule(); });
    // Delete is the name field's own key there.
    key(Qt::Key_Delete, List, [this] { DeleteRule(); });
    key(QKeySequence(Qt::ALT | Qt::Key_Up), this, [this] { MoveRule(-1); });
    key(QKeySequence(Qt::ALT | Qt::Key_Down), this, [this] { MoveRule(1); });
    key(QKeySequence::Save, this, [this] { Save(); });

    // Clearing the list reports row -1 and refilling it reports rows nobody picked. Both are
    // ignored here, or `chosen_` would be lost at each rebuild.
    connect(List, &QListWidget::currentRowChanged, this, [this](int row) {
        if (showing_ || row < 0)
            return;
        chosen_ = row;
        ShowChosen();
    });
    // textEdited and activated come only from the user, not from setText or setCurrentIndex, so
    // these three connections need no test of `showing_`.
    connect(EditName, &QLineEdit::textEdited, this, [this](const QString& text) { SetName(text); });
    connect(ComboSide, &QComboBox::activated, this,
        [this](int index) { RunHandler([&] { SetPatternSide(ComboSide->itemData(index).toInt()); }); });
    connect(ComboLayer, &QComboBox::activated, this,
        [this](int index) { RunHandler([&] { SetLayer(index == 0 ? TLayerId::Back : TLayerId::Fore); }); });

    DlgSave.DefaultExt = QStringLiteral("json");
    Retranslate();
}

TRulesEditor::~TRulesEditor() = default;

// The list is built again at the end because its rows contain the translated layer names.
void TRulesEditor::Retranslate()
{
    setWindowTitle(tr("ルール編集"));
    BtnAdd->setText(tr("追加"));
    BtnDuplicate->setText(tr("複製"));
    BtnDelete->setText(tr("削除"));
    BtnUp->setText(tr("上へ"));
    BtnDown->setText(tr("下へ"));
    BtnAddChip->setText(tr("チップを追加"));
    BtnApply->setText(tr("適用"));
    BtnSave->setText(tr("保存"));
    labelName_->setText(tr("名前"));
    labelSide_->setText(tr("大きさ"));
    labelLayer_->setText(tr("レイヤー"));
    ComboLayer->setItemText(0, tr("背景"));
    ComboLayer->setItemText(1, tr("前景"));
    DlgSave.Filter = tr("ルールファイル (*.rules.json)|*.rules.json");
    ShowList();
}

void TRulesEditor::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

// Both copies start equal, so Changed() is false until an edit. The first rule is chosen when
// there is one.
void TRulesEditor::Edit(const TTileRules& rules)
{
    rules_ = rules;
    saved_ = rules;
    chosen_ = rules_.rules.empty() ? -1 : 0;
    RulesChanged();
}

std::optional<size_t> TRulesEditor::Chosen() const
{
    if (chosen_ < 0 || size_t(chosen_) >= rules_.rules.size())
        return std::nullopt;
    return size_t(chosen_);
}

// An index past the end is ignored. The rules do not change here, so the preview is not sent
// again.
void TRulesEditor::Choose(size_t index)
{
    if (index >= rules_.rules.size())
        return;
    chosen_ = int(index);
    ShowList();
    ShowChosen();
}

// The pointer is into the rules vector: inserting, erasing or reloading rules makes it invalid, so
// fetch it anew in each command.
TTileRule* TRulesEditor::ChosenRule()
{
    const std::optional<size_t> chosen = Chosen();
    return chosen ? &rules_.rules[*chosen] : nullptr;
}

// Brings `chosen_` back into range before anything is drawn from it. After the last of three rules
// is deleted, index 2 becomes 1; an emptied list gives -1.
void TRulesEditor::RulesChanged()
{
    if (rules_.rules.empty())
        chosen_ = -1;
    else
        chosen_ = std::clamp(chosen_, 0, int(rules_.rules.size()) - 1);
    ShowList();
    ShowChosen();
    // The stage view shows what the copy would make of the stage, until it is the rules in force.
    host_.PreviewRules(&rules_);
}

// Draws in layers: white ground, then the value's picture or number, then a red cross for "not".
// "Any value" stops at the white ground.
QPixmap TRulesEditor::HitChip(const TPatternToken& token, int size) const
{
    QPixmap chip(size, size);
    chip.fill(Qt::white);
    if (token.kind == TKind::Any)
        return chip;
    QPainter painter(&chip);
    // The picture must reach the right edge of the value's chip: value 3 needs a width of at least
    // 64. A missing or too narrow picture gives the number instead.
    const QImage& hits = hitImage_.Of(host_.HitChipPicture());
    if (hits.width() >= (token.value + 1) * 16 && hits.height() >= 16)
        painter.drawImage(QRect(0, 0, size, size), hits, QRect(token.value * 16, 0, 16, 16));
    else
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::number(token.value));
    if (token.kind == TKind::IsNot) {
        // The cross grows with the chip: 3 pixels wide in the 24 pixel grid, 1 in the 8 pixel list
        // icon.
        painter.setPen(QPen(Qt::red, std::max(1, size / 8)));
        painter.drawLine(0, 0, size - 1, size - 1);
        painter.drawLine(size - 1, 0, 0, size - 1);
    }
    return chip;
}

// The sheet has 16 chips a row, so chip 35 is column 3 of row 2, at x = 48, y = 32. A chip below
// the sheet's end, or a missing sheet, gives a white square.
QPixmap TRulesEditor::SheetChip(uint16_t chip, int size) const
{
    QPixmap picture(size, size);
    picture.fill(Qt::white);
    const QImage& sheet = sheetImage_.Of(host_.SheetPicture());
    const QRect from((chip % 16) * 16, (chip / 16) * 16, 16, 16);
    if (sheet.height() >= from.bottom() + 1)
        QPainter(&picture).drawImage(QRect(0, 0, size, size), sheet, from);
    return picture;
}

QIcon TRulesEditor::RowIcon(const TTileRule& rule) const
{
    QPixmap icon(RowIconSize);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    for (int row = 0; row < rule.side; ++row)
        for (int column = 0; column < rule.side; ++column)
            painter.drawPixmap(column * RowPatternCell, row * RowPatternCell,
                HitChip(rule.pattern[size_t(row) * size_t(rule.side) + size_t(column)], RowPatternCell));
    // Measured from the largest pattern, not this rule's, so the chips of all rows start in one
    // column.
    const int chipsLeft = MaxPatternSide * RowPatternCell + 4;
    for (size_t i = 0; i < rule.chips.size() && i < size_t(RowChips); ++i)
        painter.drawPixmap(chipsLeft + int(i) * 16, 0, SheetChip(rule.chips[i], 16));
    // The painter must let go of the pixmap before the icon takes it.
    painter.end();
    return QIcon(icon);
}

// The two-argument arg replaces both places in one pass, so a name that itself contains "%2" is
// left as typed.
QString TRulesEditor::RowText(const TTileRule& rule)
{
    return QStringLiteral("%1\n%2").arg(rule.name, rule.layer == TLayerId::Fore ? tr("前景") : tr("背景"));
}

// Pass true only when the number or order of chips changed. With false the chip rows stay, so the
// weight field being edited keeps its focus. With nothing chosen, item(-1) is null and no row is
// touched.
void TRulesEditor::ChosenRuleChanged(bool chipRows)
{
    // The other rows stay as they are: a long list is not drawn again at every key of the name.
    if (QListWidgetItem* row = List->item(chosen_)) {
        const TTileRule& rule = rules_.rules[size_t(chosen_)];
        row->setIcon(RowIcon(rule));
        row->setText(RowText(rule));
    }
    if (chipRows)
        ShowChosen();
    Grid->update();
    host_.PreviewRules(&rules_);
}

// Builds the rows from `rules_` and then restores the selection. Adding and duplicating are
// disabled at MaxTileRules, moving at either end of the list.
void TRulesEditor::ShowList()
{
    showing_ = true;
    List->clear();
    for (const TTileRule& rule : rules_.rules)
        List->addItem(new QListWidgetItem(RowIcon(rule), RowText(rule)));
    if (chosen_ >= 0)
        List->setCurrentRow(chosen_);
    const bool any = Chosen().has_value();
    BtnAdd->setEnabled(rules_.rules.size() < MaxTileRules);
    BtnDuplicate->setEnabled(any && rules_.rules.size() < MaxTileRules);
    BtnDelete->setEnabled(any);
    BtnUp->setEnabled(any && chosen_ > 0);
    BtnDown->setEnabled(any && size_t(chosen_) + 1 < rules_.rules.size());
    showing_ = false;
}

// Fills the fields from the chosen rule, or empties and disables them when there is none.
void TRulesEditor::ShowChosen()
{
    showing_ = true;
    const TTileRule* rule = ChosenRule();
    for (QWidget* field : {static_cast<QWidget*>(EditName), static_cast<QWidget*>(ComboSide),
             static_cast<QWidget*>(ComboLayer), static_cast<QWidget*>(BtnAddChip)})
        field->setEnabled(rule);
    // Setting the text moves the cursor to the end and clears the field's undo history, so it is
    // left alone when it already matches.
    if (EditName->text() != (rule ? rule->name : QString()))
        EditName->setText(rule ? rule->name : QString());
    ComboSide->setCurrentIndex(rule ? rule->side / 2 : 0);
    ComboLayer->setCurrentIndex(rule && rule->layer == TLayerId::Fore ? 1 : 0);
    BtnAddChip->setEnabled(rule && rule->chips.size() < MaxRuleChips);
    // The chips' rows anew.
    // (A row's own field or button may be what changed the rule: it goes once its signal is over.)
    while (QLayoutItem* item = chipLayout_->takeAt(0)) {
        // The stretch at the end is taken out by the same loop; it has no widget, so only its
        // layout item is deleted.
        if (QWidget* row = item->widget()) {
            row->hide();
            row->setParent(nullptr);
            row->deleteLater();
        }
        delete item;
    }
    if (rule) {
        for (size_t i = 0; i < rule->chips.size(); ++i) {
            auto* row = new QWidget;
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            auto* picture = new QLabel;
            picture->setPixmap(SheetChip(rule->chips[i], 32));
            layout->addWidget(picture);
            // Three upper case hexadecimal digits: chip 35 shows as $023, chip 171 as $0AB.
            layout->addWidget(new QLabel(QStringLiteral("$%1").arg(rule->chips[i], 3, 16, QLatin1Char('0')).toUpper()));
            auto* weight = new QSpinBox;
            weight->setRange(1, MaxWeight);
            // Empty weights mean 1 for each chip. A larger stored weight is shown as 999 but kept
            // in the rule until the field is edited. The value is set before connecting, so
            // filling the field sends no edit.
            weight->setValue(rule->weights.empty() ? 1 : int(std::min<uint32_t>(rule->weights[i], MaxWeight)));
            weight->setToolTip(tr("重み"));
            connect(weight, &QSpinBox::valueChanged, this, [this, i](int value) {
                if (!showing_)
                    RunHandler([&] { SetWeight(i, uint32_t(value)); });
            });
            layout->addWidget(weight);
            auto* remove = new QPushButton(tr("削除"));
            remove->setEnabled(rule->chips.size() > 1); // a rule writes at least one chip
            // The row remembers its index, which holds because removing or adding chips builds the
            // rows again.
            connect(remove, &QPushButton::clicked, this, [this, i] { RunHandler([&] { RemoveChip(i); }); });
            layout->addWidget(remove);
            layout->addStretch(1);
            chipLayout_->addWidget(row);
        }
    }
    chipLayout_->addStretch(1);
    Grid->update();
    showing_ = false;
}

// Makes a 3 x 3 rule that asks only for the current hit value in the middle cell, and places it
// right after the chosen rule, or at the end when none is chosen.
void TRulesEditor::AddRule()
{
    if (rules_.rules.size() >= MaxTileRules)
        return;
    TTileRule rule;
    rule.name = tr("ルール %1").arg(rules_.rules.size() + 1);
    rule.side = 3;
    rule.pattern.assign(9, {});
    // Index 4 is the middle of nine: row 1 x 3 + column 1.
    rule.pattern[4] = {TKind::Is, host_.ChosenHitValue()};
    const std::vector<uint16_t> chips = host_.ChosenChips();
    // Only the first of a chosen block is taken, and chip 0 stands in for an empty choice, so that
    // the rule has a chip to write.
    rule.chips = {chips.empty() ? uint16_t(0) : chips.front()};
    const size_t at = Chosen() ? *Chosen() + 1 : rules_.rules.size();
    rules_.rules.insert(rules_.rules.begin() + ptrdiff_t(at), std::move(rule));
    chosen_ = int(at);
    RulesChanged();
}

// Unlike AddRule, this asks for a definite value in all nine cells, so it matches just that
// surrounding. Anything but nine values is ignored, as they could not fill the pattern.
void TRulesEditor::AddRuleFromExample(const std::vector<uint8_t>& hits, TLayerId layer, uint16_t chip)
{
    if (rules_.rules.size() >= MaxTileRules || hits.size() != 9)
        return;
    TTileRule rule;
    rule.name = tr("ルール %1").arg(rules_.rules.size() + 1);
    rule.layer = layer;
    rule.side = 3;
    // Values above HitNone are lowered to it, the same upper limit PatternClick keeps.
    for (uint8_t hit : hits)
        rule.pattern.push_back({TKind::Is, std::min<uint8_t>(hit, HitNone)});
    rule.chips = {chip};
    const size_t at = Chosen() ? *Chosen() + 1 : rules_.rules.size();
    rules_.rules.insert(rules_.rules.begin() + ptrdiff_t(at), std::move(rule));
    chosen_ = int(at);
    RulesChanged();
}

// The copy goes directly below its original, the next lower priority, and becomes the chosen rule,
// so edits that follow leave the original alone.
void TRulesEditor::DuplicateRule()
{
    const std::optional<size_t> chosen = Chosen();
    if (!chosen || rules_.rules.size() >= MaxTileRules)
        return;
    const TTileRule copy = rules_.rules[*chosen];
    rules_.rules.insert(rules_.rules.begin() + ptrdiff_t(*chosen + 1), copy);
    chosen_ = int(*chosen + 1);
    RulesChanged();
}

// `chosen_` is left as it is: with A, B, C and B deleted, index 1 now means C. RulesChanged
// corrects it when the last rule went.
void TRulesEditor::DeleteRule()
{
    const std::optional<size_t> chosen = Chosen();
    if (!chosen)
        return;
    rules_.rules.erase(rules_.rules.begin() + ptrdiff_t(*chosen));
    RulesChanged();
}

// Exchanges two rules, so with a step of 1 or -1 the others keep their order. `chosen_` follows
// the moved rule, and repeated presses carry the same one on.
void TRulesEditor::MoveRule(int by)
{
    const std::optional<size_t> chosen = Chosen();
    if (!chosen)
        return;
    // Signed arithmetic makes a move up from row 0 come out as -1 and be refused, where size_t
    // would wrap to a huge index.
    const int64_t to = int64_t(*chosen) + by;
    if (to < 0 || to >= int64_t(rules_.rules.size()))
        return;
    std::swap(rules_.rules[*chosen], rules_.rules[size_t(to)]);
    chosen_ = int(to);
    RulesChanged();
}

void TRulesEditor::SetPatternSide(int side)
{
    TTileRule* rule = ChosenRule();
    if (!rule || side < 1 || side > MaxPatternSide || side % 2 == 0 || side == rule->side)
        return;
    // The pattern is resized while `rule->side` still holds the old side, which Resized needs to
    // read it. Pattern size must equal side x side, since drawing and clicks index by it.
    rule->pattern = Resized(rule->pattern, rule->side, side);
    rule->side = side;
    ChosenRuleChanged(false);
}

// Rules write chips, so the hit layer is refused. The layer already set is ignored, which saves a
// redraw and a new preview.
void TRulesEditor::SetLayer(TLayerId layer)
{
    TTileRule* rule = ChosenRule();
    if (!rule || layer == TLayerId::Hit || rule->layer == layer)
        return;
    rule->layer = layer;
    ChosenRuleChanged(false);
}

// Called at each key typed in the name field, hence the early return and the update of just one
// row.
void TRulesEditor::SetName(const QString& name)
{
    TTileRule* rule = ChosenRule();
    if (!rule || rule->name == name)
        return;
    rule->name = name;
    ChosenRuleChanged(false);
}

// Appends the palette's chips in order until the rule holds MaxRuleChips; the rest are dropped.
// Chips already in the rule are added again.
void TRulesEditor::AddChips()
{
    TTileRule* rule = ChosenRule();
    if (!rule)
        return;
    for (uint16_t chip : host_.ChosenChips()) {
        if (rule->chips.size() >= MaxRuleChips)
            break;
        rule->chips.push_back(chip);
        // Weights are either empty or one per chip. A rule that has them gives a new chip weight
        // 1; one without stays without.
        if (!rule->weights.empty())
            rule->weights.push_back(1);
    }
    ChosenRuleChanged(true);
}

// The last chip cannot be removed. The weight at the same index goes too, or later chips would
// take over their neighbours' weights.
void TRulesEditor::RemoveChip(size_t index)
{
    TTileRule* rule = ChosenRule();
    if (!rule || index >= rule->chips.size() || rule->chips.size() <= 1)
        return;
    rule->chips.erase(rule->chips.begin() + ptrdiff_t(index));
    if (!rule->weights.empty())
        rule->weights.erase(rule->weights.begin() + ptrdiff_t(index));
    ChosenRuleChanged(true);
}

// With three chips and no weights, setting index 1 to 5 gives 1, 5, 1. The list must be filled
// before the comparison below, which reads the weight at the index.
void TRulesEditor::SetWeight(size_t index, uint32_t weight)
{
    TTileRule* rule = ChosenRule();
    if (!rule || index >= rule->chips.size())
        return;
    weight = std::clamp<uint32_t>(weight, 1, MaxWeight);
    // Without weights every chip weighs 1: the first weight set gives each chip its own.
    if (rule->weights.empty())
        rule->weights.assign(rule->chips.size(), 1);
    if (rule->weights[index] == weight)
        return;
    rule->weights[index] = weight;
    ChosenRuleChanged(false);
}

// Replaces one token of the chosen rule. Buttons other than left and right do nothing, and a click
// that would leave the cell as it is sends no new preview.
void TRulesEditor::PatternClick(int column, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    TTileRule* rule = ChosenRule();
    if (!rule || column < 0 || row < 0 || column >= rule->side || row >= rule->side)
        return;
    // The default token stays for the right button and means any value; only the left button fills
    // in a kind and a hit value.
    TPatternToken token;
    if (button == Qt::LeftButton)
        token = {(modifiers & Qt::ControlModifier) ? TKind::IsNot : TKind::Is,
            uint8_t(std::clamp(int(host_.ChosenHitValue()), 0, int(HitNone)))};
    else if (button != Qt::RightButton)
        return;
    TPatternToken& cell = rule->pattern[size_t(row) * size_t(rule->side) + size_t(column)];
    if (cell == token)
        return;
    cell = token;
    ChosenRuleChanged(false);
}

// `saved_` is not touched: rules applied but not written still count as changed, and closing asks
// about them. An empty list is not applied.
void TRulesEditor::Apply()
{
    if (rules_.rules.empty())
        return;
    host_.ApplyRulesToStage(rules_);
    host_.PreviewRules(&rules_);
}

// Writes to the sheet's rules file, or asks for a name when there is none; cancelling that leaves
// everything as it was.
bool TRulesEditor::Save()
{
    QString file = host_.RulesFileOfSheet();
    if (file.isEmpty()) {
        if (!DlgSave.Execute())
            return false;
        file = DlgSave.FileName;
    }
    // RunHandler shows an error and returns normally, so the flag, set after Commit, is the only
    // sign that the file was written.
    bool saved = false;
    RunHandler([&] {
        const QByteArray bytes = RulesFileBytes(rules_);
        TFileWriter writer(file, bytes.size());
        writer.Write(bytes.constData(), bytes.size());
        writer.Commit();
        saved = true;
    });
    if (!saved)
        return false;
    // Reached only after a successful write, so a failed save leaves Changed() true and the work
    // can be saved again.
    saved_ = rules_;
    host_.RulesSaved(rules_);
    host_.PreviewRules(&rules_);
    return true;
}

// Yes closes only if the save succeeded; a failed or cancelled save keeps the window open, as
// Cancel does. In those cases the return comes before the preview is ended, so the stage view goes
// on showing the copy.
void TRulesEditor::closeEvent(QCloseEvent* event)
{
    if (Changed()) {
        switch (AskYesNoCancel(tr("ルールは変更されています。保存しますか？"))) {
        case TAnswer::Yes:
            if (!Save()) {
                event->ignore();
                return;
            }
            break;
        case TAnswer::No: break;
        case TAnswer::Cancel: event->ignore(); return;
        }
    }
    // Closed, the changes not saved are dropped: the view shows the rules in force again.
    host_.PreviewRules(nullptr);
    QWidget::closeEvent(event);
}
