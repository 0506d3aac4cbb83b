/*
 * Two setup steps for the benchmarks: choose the offscreen platform before the application object
 * exists, and route error boxes to standard error.
 */
#include "BenchWindow.h"

#include "TApplicationErrors.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <string>

void UseOffscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void ReportErrorBoxes(const char* prefix)
{
    // The prefix is copied into the lambda, so the caller's string may go away afterwards.
    TApplicationErrors::BoxHook = [name = std::string(prefix)](const QString&, const QString& text) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), qPrintable(text));
    };
}
