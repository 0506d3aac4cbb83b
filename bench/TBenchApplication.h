#pragma once

#include "TApplication.h"
#include "TPrintedErrorBox.h"

// The application object of the benchmarks of the desktop program: offscreen
// unless QT_QPA_PLATFORM names a platform already, and error boxes written to
// standard error as "prefix: text" instead of shown (the window takes them
// from Errors()).
class TBenchApplication {
public:
    TBenchApplication(int& argc, char** argv, const char* prefix);

    TPrintedErrorBox& Errors() { return FErrors; }

private:
    // Chooses the platform before the application object starts; gives argc back.
    static int& Offscreen(int& argc);

    TApplication FApplication;
    TPrintedErrorBox FErrors;
};
