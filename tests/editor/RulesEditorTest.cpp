// The rules window (ツール > ルール編集…): the list's commands and keys, the pattern grid's clicks,
// a rule made from an example cell of the view, the rules file it saves, the question on closing,
// and the preview against 適用 and Ctrl+R.
#include "EditorFixture.h"
#include "Mouse.h"
#include "files/RulesFile.h"
#include "stage/History.h"
#include "stage/Stamp.h"
#include "stage/StepNames.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace {

using K = TPatternToken::TKind;

TTileRule Rule(const char* name, int side, std::vector<TPatternToken> pattern, std::vector<uint16_t> chips,
    TLayerId layer = TLayerId::Back, std::vector<uint32_t> weights = {})
{
    return {QString::fromUtf8(name), layer, side, std::move(pattern), std::move(chips), std::move(weights)};
}

// A hit cell of 0 under an empty one is grass (5), any other cell of 0 earth (6).
TTileRules GroundRules()
{
    const TPatternToken any{K::Any, 0}, empty{K::Is, 15}, ground{K::Is, 0};
    TTileRules rules;
    rules.rules.push_back(Rule("grass", 3, {any, empty, any, any, ground, any, any, any, any}, {5}));
    rules.rules.push_back(Rule("earth", 1, {ground}, {6}));
    return rules;
}

std::vector<QString> Names(const TTileRules& rules)
{
    std::vector<QString> names;
    for (const TTileRule& rule : rules.rules)
        names.push_back(rule.name);
    return names;
}

} // namespace

class RulesEditorTest : public ShownEditorTest {
protected:
    void SetUp() override
    {
        ShownEditorTest::SetUp();
        // A sheet loaded from a file, so that its rules file is where 保存 writes.
        TBitmap(256, 448).SaveToFile(Path("chips.bmp"));
        WriteFile("chips.rules.json", RulesFileBytes(GroundRules()));
        Answer(Path("chips.bmp"));
        form->BtnMapChipLoad->click();
        HitChipBmp = std::make_unique<TBitmap>(256, 16);
        ASSERT_EQ(form->TileRules(), GroundRules());
        Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        editor = form->RulesEditorWindow();
        ASSERT_TRUE(editor && editor->isVisible());
        QuestionHook = [this](const QString& text) {
            questions.push_back(text);
            return answer;
        };
    }
    void TearDown() override
    {
        QuestionHook = nullptr;
        ShownEditorTest::TearDown();
    }

    // The rules window active, a key typed into its list.
    void EditorKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QApplication::setActiveWindow(editor);
        editor->List->setFocus();
        QTest::keyClick(editor->List, key, modifiers);
    }
    static QPoint GridCell(int column, int row)
    {
        return {column * TRuleGrid::CellPixels + 5, row * TRuleGrid::CellPixels + 5};
    }
    static QPoint At(int column, int row) { return {column * CellSize + 8, row * CellSize + 8}; }
    TTileRules SavedFile() { return *ReadRulesFile(Path("chips.rules.json"), 2048).rules; }

    TRulesEditor* editor = nullptr;
    std::vector<QString> questions;
    TAnswer answer = TAnswer::Cancel;
};

TEST_F(RulesEditorTest, ListCommandsByButtonAndKeyKeepTheListAndTheFileInStep)
{
    struct TStep {
        const char* what;
        std::function<void()> act;
        std::vector<QString> names;
        size_t chosen;
    };
    CurMapChip = 9;
    const std::vector<TStep> steps = {
        {"複製", [&] { editor->BtnDuplicate->click(); }, {"grass", "grass", "earth"}, 1},
        {"下へ", [&] { editor->BtnDown->click(); }, {"grass", "earth", "grass"}, 2},
        {"上へ", [&] { editor->BtnUp->click(); }, {"grass", "grass", "earth"}, 1},
        {"追加", [&] { editor->BtnAdd->click(); }, {"grass", "grass", "ルール 4", "earth"}, 2},
        {"Alt+Down", [&] { EditorKey(Qt::Key_Down, Qt::AltModifier); }, {"grass", "grass", "earth", "ルール 4"}, 3},
        {"Alt+Up", [&] { EditorKey(Qt::Key_Up, Qt::AltModifier); }, {"grass", "grass", "ルール 4", "earth"}, 2},
        {"Delete", [&] { EditorKey(Qt::Key_Delete); }, {"grass", "grass", "earth"}, 2},
        {"Insert", [&] { EditorKey(Qt::Key_Insert); }, {"grass", "grass", "earth", "ルール 4"}, 3},
        {"Ctrl+D", [&] { EditorKey(Qt::Key_D, Qt::ControlModifier); },
            {"grass", "grass", "earth", "ルール 4", "ルール 4"}, 4},
        {"削除", [&] { editor->BtnDelete->click(); }, {"grass", "grass", "earth", "ルール 4"}, 3},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(Names(editor->Rules()), step.names);
        EXPECT_EQ(editor->Chosen(), step.chosen);
        ASSERT_EQ(editor->List->count(), int(step.names.size()));
        EXPECT_EQ(editor->List->currentRow(), int(step.chosen));
        for (size_t i = 0; i < step.names.size(); ++i)
            EXPECT_TRUE(editor->List->item(int(i))->text().startsWith(step.names[i]));
    }
    // The rule added takes the palette's chip; its name field renames it.
    EXPECT_EQ(editor->Rules().rules[3].chips, std::vector<uint16_t>{9});
    editor->EditName->setFocus();
    QTest::keyClicks(editor->EditName, QStringLiteral("x"));
    EXPECT_EQ(editor->Rules().rules[3].name, QStringLiteral("ルール 4x"));
    EXPECT_TRUE(editor->List->item(3)->text().startsWith(QStringLiteral("ルール 4x")));

    // Ctrl+S in the window: the file holds exactly the list, and the rules are in force.
    EXPECT_TRUE(editor->Changed());
    EditorKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(SavedFile(), editor->Rules());
    EXPECT_EQ(ReadFile("chips.rules.json"), RulesFileBytes(editor->Rules()));
    EXPECT_EQ(form->TileRules(), editor->Rules());
    EXPECT_FALSE(editor->Changed());
}

TEST_F(RulesEditorTest, GridClicksSetTokensAndTheRuleFieldsEditTheChosenRule)
{
    editor->Choose(0);
    CurHitChip = 3;
    Mouse::Click(editor->Grid, Qt::LeftButton, GridCell(0, 0));
    Mouse::Click(editor->Grid, Qt::LeftButton, GridCell(2, 0), Qt::ControlModifier);
    Mouse::Click(editor->Grid, Qt::RightButton, GridCell(1, 0)); // was "15"
    Mouse::Click(editor->Grid, Qt::LeftButton, GridCell(5, 5)); // beyond the 3 x 3 pattern: nothing
    const TPatternToken any{K::Any, 0}, ground{K::Is, 0};
    EXPECT_EQ(editor->Rules().rules[0].pattern,
        (std::vector<TPatternToken>{{K::Is, 3}, any, {K::IsNot, 3}, any, ground, any, any, any, any}));

    // 5 x 5 keeps the pattern in its middle, 1 x 1 its centre.
    emit editor->ComboSide->activated(2);
    const TTileRule& rule = editor->Rules().rules[0];
    ASSERT_EQ(rule.side, 5);
    EXPECT_EQ(rule.pattern[6], (TPatternToken{K::Is, 3}));
    EXPECT_EQ(rule.pattern[12], ground);
    EXPECT_EQ(rule.pattern[0], any);
    emit editor->ComboSide->activated(0);
    EXPECT_EQ(editor->Rules().rules[0].pattern, std::vector<TPatternToken>{ground});

    // The layer, and chips: a block of the palette adds each of its chips, each with a weight.
    emit editor->ComboLayer->activated(1);
    EXPECT_EQ(editor->Rules().rules[0].layer, TLayerId::Fore);
    TakeStampFromSheet({2, 1, 4, 2}); // chips 18 and 19
    editor->BtnAddChip->click();
    EXPECT_EQ(editor->Rules().rules[0].chips, (std::vector<uint16_t>{5, 18, 19}));
    auto weights = editor->ChipRows->findChildren<QSpinBox*>();
    ASSERT_EQ(weights.size(), 3);
    weights[1]->setValue(7);
    EXPECT_EQ(editor->Rules().rules[0].weights, (std::vector<uint32_t>{1, 7, 1}));
    editor->ChipRows->findChildren<QPushButton*>()[0]->click();
    EXPECT_EQ(editor->Rules().rules[0].chips, (std::vector<uint16_t>{18, 19}));
    EXPECT_EQ(editor->Rules().rules[0].weights, (std::vector<uint32_t>{7, 1}));
}

TEST_F(RulesEditorTest, CtrlRightClickOnTheViewMakesARuleOfTheCellAndAPlainRightClickStillPicks)
{
    for (int32_t c = 3; c <= 5; ++c)
        for (int32_t r = 3; r <= 5; ++r)
            MapHit[c][r] = uint8_t(c + r); // 6 .. 10
    MapBack[4][4] = 33;
    MapFore[4][4] = 44;
    editor->Choose(1);
    const TStageLayers before = TStageLayers::OfStage();
    form->RadioEdit->SetItemIndex(int(TLayerId::Hit)); // the hit layer: the background's chip
    Mouse::Click(form->ImgBack, Qt::RightButton, At(4, 4), Qt::ControlModifier);
    ASSERT_EQ(editor->Rules().rules.size(), 3u);
    const TTileRule& made = editor->Rules().rules[2]; // after the chosen rule
    EXPECT_EQ(made.side, 3);
    EXPECT_EQ(made.layer, TLayerId::Back);
    EXPECT_EQ(made.chips, std::vector<uint16_t>{33});
    std::vector<TPatternToken> expected;
    for (int r = 3; r <= 5; ++r)
        for (int c = 3; c <= 5; ++c)
            expected.push_back({K::Is, uint8_t(c + r)});
    EXPECT_EQ(made.pattern, expected);
    EXPECT_EQ(editor->Chosen(), 2u);

    // The foreground's chip from the foreground; a cell at the stage's corner reads the edge.
    form->RadioEdit->SetItemIndex(int(TLayerId::Fore));
    MapFore[0][0] = 2;
    Mouse::Click(form->ImgBack, Qt::RightButton, At(0, 0), Qt::ControlModifier);
    ASSERT_EQ(editor->Rules().rules.size(), 4u);
    EXPECT_EQ(editor->Rules().rules[3].layer, TLayerId::Fore);
    EXPECT_EQ(editor->Rules().rules[3].chips, std::vector<uint16_t>{2});
    EXPECT_EQ(editor->Rules().rules[3].pattern, std::vector<TPatternToken>(9, {K::Is, HitNone}));
    MapFore[0][0] = ChipNone;
    EXPECT_TRUE(TStageLayers::OfStage() == before); // the stage is only read
    EXPECT_EQ(StageHistory().Count(), 0);

    // The pen's right click picks the chip as always.
    CurMapChip = 0;
    Mouse::Click(form->ImgBack, Qt::RightButton, At(4, 4));
    EXPECT_EQ(CurMapChip, 44);
    EXPECT_EQ(editor->Rules().rules.size(), 4u);
    // Without the rules window Ctrl + right is the tool's.
    answer = TAnswer::No;
    editor->close();
    ASSERT_FALSE(editor->isVisible());
    CurMapChip = 0;
    Mouse::Click(form->ImgBack, Qt::RightButton, At(4, 4), Qt::ControlModifier);
    EXPECT_EQ(CurMapChip, 44);
}

TEST_F(RulesEditorTest, SavedFilesLoadToTheSameRules)
{
    std::vector<TPatternToken> seven;
    for (int i = 0; i < 49; ++i)
        seven.push_back(
            i % 3 == 0 ? TPatternToken{K::Any, 0} : TPatternToken{TPatternToken::TKind(i % 3), uint8_t(i % 16)});
    std::vector<TPatternToken> five(25, {K::IsNot, 15});
    five[12] = {K::Is, 0};
    TTileRules withHits = GroundRules();
    withHits.chipHits = {{5, 0}, {6, 0}, {300, 12}};
    TTileRules sizes;
    sizes.rules = {Rule("one", 1, {{K::Any, 0}}, {0}), Rule("seven", 7, seven, {1, 2, 3}, TLayerId::Fore, {1, 999, 5}),
        Rule("five", 5, five, {2047}), Rule("", 3, std::vector<TPatternToken>(9, {K::IsNot, 7}), {16})};
    const std::vector<std::pair<const char*, TTileRules>> sets = {
        {"none", {}}, {"ground", GroundRules()}, {"chipHits", withHits}, {"every size and token", sizes}};
    // Without a sheet file, 保存 asks for the file.
    Restart(); // the sheet of start-up, from no file
    form->EditRulesClick();
    editor = form->RulesEditorWindow();
    for (const auto& [what, rules] : sets) {
        SCOPED_TRACE(what);
        const QString file = Path(QStringLiteral("%1.rules.json").arg(QString::fromUtf8(what)));
        editor->Edit(rules);
        Answer(file);
        ASSERT_TRUE(editor->Save());
        const TRulesRead read = ReadRulesFile(file, 2048);
        ASSERT_TRUE(read.rules) << read.error.toStdString();
        EXPECT_EQ(*read.rules, rules);
        EXPECT_EQ(form->TileRules(), rules);
    }
    // A cancelled dialog saves nothing.
    Answer(std::nullopt);
    editor->AddRule();
    EXPECT_FALSE(editor->Save());
    EXPECT_TRUE(editor->Changed());
}

TEST_F(RulesEditorTest, ClosingWithChangesAsksAndEachAnswerDoesItsPart)
{
    const QByteArray file = ReadFile("chips.rules.json");
    editor->DeleteRule();
    const TTileRules edited = editor->Rules();

    answer = TAnswer::Cancel;
    editor->close();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], QStringLiteral("ルールは変更されています。保存しますか？"));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->Rules(), edited);

    answer = TAnswer::No;
    editor->close();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(form->TileRules(), GroundRules());
    EXPECT_EQ(ReadFile("chips.rules.json"), file);

    // Open again: the rules in force, nothing to ask on closing.
    form->MenuEditRules->trigger();
    EXPECT_EQ(editor->Rules(), GroundRules());
    editor->close();
    EXPECT_EQ(questions.size(), 2u);
    form->MenuEditRules->trigger();

    editor->DeleteRule();
    answer = TAnswer::Yes;
    editor->close();
    EXPECT_EQ(questions.size(), 3u);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(SavedFile(), edited);
    EXPECT_EQ(form->TileRules(), edited);

    // Closing the main window asks about the rules window's changes first; Cancel keeps both.
    form->MenuEditRules->trigger();
    editor->AddRule();
    answer = TAnswer::Cancel;
    EXPECT_FALSE(form->close());
    EXPECT_EQ(questions.size(), 4u);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(editor->isVisible());
    answer = TAnswer::No;
    EXPECT_TRUE(form->close());
    EXPECT_EQ(SavedFile(), edited);
}

TEST_F(RulesEditorTest, ThePreviewShowsWhatApplyMakesAndLeavesTheStageAndHistoryAlone)
{
    // Ground drawn with the rules off: the background is empty.
    for (int32_t c = 2; c <= 20; ++c)
        for (int32_t r = 10; r <= 14; ++r)
            MapHit[c][r] = 0;
    form->UseRules({});
    editor->close();
    form->EditRulesClick(); // on no rules: nothing to preview
    const QImage plain = form->ImgBack->Picture();
    const TStageLayers before = TStageLayers::OfStage();
    editor->Edit(GroundRules());
    editor->AddRuleFromExample(std::vector<uint8_t>(9, 0), TLayerId::Fore, 8); // a rule made in the window
    const QImage preview = form->ImgBack->Picture();
    EXPECT_NE(preview, plain);
    EXPECT_TRUE(TStageLayers::OfStage() == before);
    EXPECT_EQ(StageHistory().Count(), 0);
    ASSERT_TRUE(editor->Save());

    // 適用: one step, the stage as the preview showed it.
    editor->BtnApply->click();
    EXPECT_EQ(StageHistory().Count(), 1);
    EXPECT_EQ(StageHistory().UndoName(), StepName::ApplyRules);
    EXPECT_EQ(form->TileRules(), editor->Rules());
    EXPECT_EQ(form->ImgBack->Picture(), preview);
    const TStageLayers applied = TStageLayers::OfStage();
    EXPECT_FALSE(applied == before);

    // Ctrl+R with the saved file on the stage as it was: the same stage.
    form->MenuUndo->trigger();
    ASSERT_TRUE(TStageLayers::OfStage() == before);
    form->UseRules({});
    ASSERT_TRUE(form->LoadRulesFile(Path("chips.rules.json")));
    Key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(TStageLayers::OfStage() == applied);
}

TEST_F(RulesEditorTest, TheWindowFitsA1024By768Screen)
{
    // Its frame at most 1024 x 768 less a task bar, and every control at least its smallest size.
    EXPECT_LE(editor->frameGeometry().width(), 1024);
    EXPECT_LE(editor->frameGeometry().height(), 720);
    const QSize smallest = editor->minimumSizeHint();
    EXPECT_LE(smallest.width(), editor->width());
    EXPECT_LE(smallest.height(), editor->height());
}
