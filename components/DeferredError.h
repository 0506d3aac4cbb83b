#pragma once

#include <QString>

#include <exception>
#include <functional>

class QObject;

// Reports a failure met inside a paint or a layout once that event is over:
// the report may open a modal box, which must not happen inside it. Then
// report gets the message and gives whether anyone took it (a component
// emits its failure signal when connected); a message nobody took, or one
// whose sender has gone meanwhile, becomes a warning.
void ReportDeferred(QObject* sender, const std::exception& error, std::function<bool(const QString& message)> report);
