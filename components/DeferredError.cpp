/*
 * Queues a report of the error's text for a later event-loop pass. The text is copied now because
 * the exception may be gone by then.
 */
#include "DeferredError.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtGlobal>

#include <utility>

void ReportDeferred(QObject* sender, const std::exception& error, std::function<bool(const QString& message)> report)
{
    const QString message = QString::fromUtf8(error.what());
    QTimer::singleShot(0, [guard = QPointer<QObject>(sender), message, report = std::move(report)] {
        if (!guard || !report(message))
            qWarning("%s", qPrintable(message));
    });
}
