#pragma once
// A fresh main window for each test, with the message boxes and file dialogs answered by the
// test instead of a user.
#include "editor/window/Dialogs.h"
#include "editor/window/Form.h"
#include "editor/window/Messages.h"
#include "stage/EditingState.h"
#include "stage/Stage.h"
#include "support/Files.h"
#include "support/PaintCounter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetModule();
        MessageHook = [this](const QString& text) { messages.push_back(text); };
        TFileDialog::ScriptedAnswer = [this](const TFileDialog& dialog) -> std::optional<QString> {
            dialogsShown.push_back(&dialog);
            if (answers.empty())
                return std::nullopt;
            const std::optional<QString> answer = answers.front();
            answers.pop_front();
            return answer;
        };
        QDir::setCurrent(dir.path()); // no HitChip.bmp unless a test puts one there
        TRecentFiles().Clear(); // the settings of the run's own folder: as a new user's
        form = std::make_unique<TForm1>();
        Form1 = form.get();
    }
    void TearDown() override
    {
        form.reset();
        Form1 = nullptr;
        MessageHook = nullptr;
        TFileDialog::ScriptedAnswer = nullptr;
        ResetModule();
    }

    // A new main window, as at program start, in the test's folder.
    void Restart()
    {
        form.reset();
        ResetModule();
        messages.clear();
        form = std::make_unique<TForm1>();
        Form1 = form.get();
    }

    // The next dialog answers with this file name (nothing: cancelled).
    void Answer(std::optional<QString> fileName) { answers.push_back(std::move(fileName)); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    QByteArray ReadFile(const QString& name) const { return ReadWholeFile(Path(name)); }
    void WriteFile(const QString& name, const QByteArray& bytes) const { WriteWholeFile(Path(name), bytes); }

    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
    std::vector<QString> messages;
    std::deque<std::optional<QString>> answers;
    std::vector<const TFileDialog*> dialogsShown;
};

// The window shown and active: keys go where the focus is, and every redraw of the view is a
// real repaint that redraws counts.
class ShownEditorTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        redraws = std::make_unique<TPaintCounter>(form->ImgBack);
    }
    void TearDown() override
    {
        redraws.reset();
        EditorTest::TearDown();
    }

    // A key typed into whatever has the focus.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(target, key, modifiers);
    }

    std::unique_ptr<TPaintCounter> redraws;
};
