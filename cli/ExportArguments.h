#pragma once

#include "TExportOptions.h"

// The export options on a command line, for glyphcut-export and
// glyphcut-convert alike. Takes argv[i] (and the value after it, moving i)
// when it is one of them and gives true; a missing or bad value throws
// EPlatformError with the message.
bool TakeExportOption(int argc, char** argv, int& i, TExportOptions& options);
