#pragma once
// Counts the repaints of one widget: every MapDraw repaints the stage view at once.
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <cstdint>

class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int64_t count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};
