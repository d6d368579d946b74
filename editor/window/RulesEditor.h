#pragma once
// ツール > ルール編集…: a window beside the main window that edits a copy of the auto-tiling rules
// in force. The list gives the rules in their order, which is their priority; the chosen rule is
// edited below it: its pattern on a larger grid, its layer, its chips with their weights and its
// name. While the copy differs from the rules in force the stage view shows what it would make of
// the stage; 適用 puts it in force and applies it to the whole stage as one step, 保存 writes the
// rules file.
#include "editor/window/Dialogs.h"
#include "stage/TileRules.h"

#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;
class TBitmap;
class TRulesEditor;

// The chosen rule's pattern, a square of cells of CellPixels each: the hit chip of each token.
class TRuleGrid : public QWidget {
public:
    static constexpr int CellPixels = 24;
    explicit TRuleGrid(TRulesEditor& editor);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TRulesEditor& editor_;
};

// What the rules window asks of the main window.
class TRulesEditorHost {
public:
    virtual ~TRulesEditorHost() = default;
    // The chip sheet and the hit chips' picture (16 x 16 each, value N at x = N x 16); either may
    // be missing.
    virtual const TBitmap* SheetPicture() const = 0;
    virtual const TBitmap* HitChipPicture() const = 0;
    // The chip palette's choice: the current chip, or every chip of the block chosen on it.
    virtual std::vector<uint16_t> ChosenChips() const = 0;
    // The hit palette's current value.
    virtual uint8_t ChosenHitValue() const = 0;
    // The rules the stage view shows the stage by; nullptr ends the preview.
    virtual void PreviewRules(const TTileRules* rules) = 0;
    // Puts the rules in force and applies them to the whole stage as one step.
    virtual void ApplyRulesToStage(const TTileRules& rules) = 0;
    // Puts the rules in force without applying them (they were saved).
    virtual void RulesSaved(const TTileRules& rules) = 0;
    // The rules file of the sheet in use; empty when the sheet came from no file.
    virtual QString RulesFileOfSheet() const = 0;
};

class TRulesEditor : public QWidget {
    Q_DECLARE_TR_FUNCTIONS(TRulesEditor)

public:
    TRulesEditor(TRulesEditorHost& host, QWidget* parent);
    ~TRulesEditor() override;

    // Starts over on a copy of rules, taken as saved.
    void Edit(const TTileRules& rules);
    const TTileRules& Rules() const { return rules_; }
    // The chosen rule's index; nothing in an empty list.
    std::optional<size_t> Chosen() const;
    void Choose(size_t index);
    bool Changed() const { return rules_ != saved_; }

    // The list's commands, as their buttons and keys run them.
    void AddRule();
    void DuplicateRule();
    void DeleteRule();
    void MoveRule(int by);
    // A rule that writes chip into layer where the 3 x 3 hit values around a cell are `hits`
    // (row by row), added after the chosen one.
    void AddRuleFromExample(const std::vector<uint8_t>& hits, TLayerId layer, uint16_t chip);

    // The chosen rule's part.
    void SetPatternSide(int side);
    void SetLayer(TLayerId layer);
    void SetName(const QString& name);
    void AddChips();
    void RemoveChip(size_t index);
    void SetWeight(size_t index, uint32_t weight);
    // A click on cell (column, row) of the pattern: left the current hit value, left with Ctrl
    // "not" it, right any value.
    void PatternClick(int column, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

    // 適用 and 保存; a save that failed or was cancelled is false.
    void Apply();
    bool Save();

    // The controls, for the tests.
    QListWidget* List;
    QPushButton *BtnAdd, *BtnDuplicate, *BtnDelete, *BtnUp, *BtnDown;
    QLineEdit* EditName;
    QComboBox* ComboSide;
    QComboBox* ComboLayer;
    TRuleGrid* Grid;
    QPushButton* BtnAddChip;
    QWidget* ChipRows; // one row a chip: its picture, its weight field and its 削除 button
    QPushButton* BtnApply;
    QPushButton* BtnSave;
    TFileDialog DlgSave{TFileDialog::Save};

    // A hit chip as the window draws it, `size` pixels square: the picture's, else its number.
    QPixmap HitChip(const TPatternToken& token, int size) const;
    QPixmap SheetChip(uint16_t chip, int size) const;

protected:
    // With unsaved changes asks whether to save them first.
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    // The rules changed: the list, the chosen rule's fields and the preview follow.
    void RulesChanged();
    // The chosen rule changed, not the list: its row, the grid, with chipRows its chips' rows, and
    // the preview follow.
    void ChosenRuleChanged(bool chipRows);
    void ShowList();
    QIcon RowIcon(const TTileRule& rule) const;
    static QString RowText(const TTileRule& rule);
    void ShowChosen();
    TTileRule* ChosenRule();

    TRulesEditorHost& host_;
    TTileRules rules_;
    TTileRules saved_; // as the rules file holds them (the rules in force when the window began)
    int chosen_ = -1;
    bool showing_ = false; // the fields are being filled, not edited
    QVBoxLayout* chipLayout_;
    // The pictures as images, made again only when the picture is another or was changed.
    struct TPictureImage {
        const QImage& Of(const TBitmap* picture);
        QImage image;
        const TBitmap* of = nullptr;
        uint64_t version = 0;
    };
    mutable TPictureImage sheetImage_, hitImage_;
    QLabel *labelName_, *labelSide_, *labelLayer_;
};
