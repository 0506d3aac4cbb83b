/*
 * Offscreen runs in the member initialiser list, so the platform is chosen before FApplication is
 * constructed.
 */
#include "TBenchApplication.h"

#include <QtGlobal>

TBenchApplication::TBenchApplication(int& argc, char** argv, const char* prefix)
    : FApplication(Offscreen(argc), argv)
    , FErrors(prefix)
{
}

int& TBenchApplication::Offscreen(int& argc)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}
