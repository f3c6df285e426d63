// Whether a window takes input while a modal dialog runs, tried as a user would try it.
#pragma once

#include <QEvent>
#include <QObject>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Whether a left click on the middle of `widget`, given to its window the way the window system
// gives it (so that a window blocked by a modal dialog does not get it), reaches the widget there
// (`widget` itself or the child of it under that point).
inline bool ClickReaches(QWidget* widget)
{
    struct PressCounter final : QObject {
        int presses = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::MouseButtonPress)
                ++presses;
            return false;
        }
    } counter;
    const QPoint middle = widget->rect().center();
    QWidget* target = widget->childAt(middle) ? widget->childAt(middle) : widget;
    target->installEventFilter(&counter);
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, middle));
    target->removeEventFilter(&counter);
    return counter.presses > 0;
}
