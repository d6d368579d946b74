#pragma once
// The main window as the window benchmarks drive it: the editor's state made fresh before the
// window is, then the window shown, and reached by the handlers (Form1) while it lives.
#include "editor/window/Form.h"
#include "stage/EditingState.h"

#include <QCoreApplication>

struct TShownWindow {
    TShownWindow()
    {
        Form1 = &form;
        form.show();
        QCoreApplication::processEvents();
    }
    ~TShownWindow() { Form1 = nullptr; }
    TShownWindow(const TShownWindow&) = delete;
    TShownWindow& operator=(const TShownWindow&) = delete;

    // Made before the window, so that the window starts from the fresh state.
    struct TFreshState {
        TFreshState() { ResetModule(); }
    } fresh;
    TForm1 form;
};
