#pragma once

#include <exception>

using TErrorHook = void (*)(const std::exception& error);

// Reports a failure met inside a paint or a layout once that event is over:
// the report may open a modal box, which must not happen inside it. The
// hook is read when the report goes out; without one the message is a
// warning.
void ReportDeferred(const std::exception& error, const TErrorHook* hook);
