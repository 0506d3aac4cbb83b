#include "TBenchApplication.h"

#include "TApplicationErrors.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <string>

TBenchApplication::TBenchApplication(int& argc, char** argv, const char* prefix)
    : FApplication(Offscreen(argc), argv)
{
    TApplicationErrors::BoxHook = [name = std::string(prefix)](const QString&, const QString& text) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), qPrintable(text));
    };
}

int& TBenchApplication::Offscreen(int& argc)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}
