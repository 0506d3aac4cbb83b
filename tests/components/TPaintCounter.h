#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QObject>
#include <QWidget>

// Counts the paint events that reach a widget, so that a test sees whether a
// change asked for a repaint (grab() paints whether or not one was asked for).
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget* widget) { widget->installEventFilter(this); }

    int Paints = 0;

    // Delivers what is pending, then starts counting afresh.
    void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        Paints = 0;
    }

    // Whether a change repainted: when a paint is expected it is waited for
    // (5 s at most), else what is pending is delivered and none may come.
    bool Repainted(bool expected)
    {
        if (expected) {
            const QDeadlineTimer deadline(5000);
            while (Paints == 0 && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        } else {
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
        }
        return Paints > 0;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};
