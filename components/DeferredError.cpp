#include "DeferredError.h"

#include "EPlatformError.h"

#include <QTimer>
#include <QtGlobal>

#include <string>

void ReportDeferred(const std::exception& error, const TErrorHook* hook)
{
    const std::string message = error.what();
    QTimer::singleShot(0, [message, hook] {
        const EPlatformError failure(message);
        if (*hook)
            (*hook)(failure);
        else
            qWarning("%s", message.c_str());
    });
}
