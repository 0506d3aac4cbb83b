#include "ModalBoxDriver.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>

#include <utility>

TModalBoxDriver::TModalBoxDriver(std::function<void(QWidget* box)> act, int forceCloseMs)
    : FAct(std::move(act))
    , FForceCloseMs(forceCloseMs)
{
    FPoll.setInterval(5);
    connect(&FPoll, &QTimer::timeout, this, &TModalBoxDriver::Look);
}

void TModalBoxDriver::Start()
{
    FPoll.start();
}

void TModalBoxDriver::Stop()
{
    FPoll.stop();
}

void TModalBoxDriver::Look()
{
    QWidget* box = QApplication::activeModalWidget();
    if (!box || !box->isVisible())
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (box != FCurrent) {
        // A box is handed over once, though Act may leave it open for a
        // while or open another one over it.
        FCurrent = box;
        FCurrentSince = now;
        ++FBoxes;
        if (FAct)
            FAct(box);
        return;
    }
    if (now - FCurrentSince < FForceCloseMs)
        return;
    ++FClosedByForce;
    FCurrentSince = now;
    // done() itself: a box may give its Esc another meaning.
    if (auto* dialog = qobject_cast<QDialog*>(box))
        dialog->done(QDialog::Rejected);
    else
        box->close();
}
