#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Drives the modal boxes that a call opens: each box that becomes the
// active modal widget is handed to Act once, however deep the modal loops
// are nested. A box still open ForceCloseMs after it was handed over is
// closed by force (done with Rejected), so that a regression fails instead of hanging
// until the CTest timeout.
class TModalBoxDriver : public QObject {
public:
    static constexpr int DefaultForceCloseMs = 5000;

    explicit TModalBoxDriver(std::function<void(QWidget* box)> act, int forceCloseMs = DefaultForceCloseMs);

    // Watches the boxes from now until Stop (or the end of this driver).
    void Start();
    void Stop();
    // Watches the boxes while call runs.
    template <class F>
    void Run(F&& call)
    {
        Start();
        call();
        Stop();
    }

    // The boxes handed to Act, and how many of them had to be closed by force.
    int Boxes() const { return FBoxes; }
    int ClosedByForce() const { return FClosedByForce; }

private:
    void Look();

    std::function<void(QWidget* box)> FAct;
    int FForceCloseMs;
    QTimer FPoll;
    QPointer<QWidget> FCurrent;
    qint64 FCurrentSince = 0;
    int FBoxes = 0;
    int FClosedByForce = 0;
};
