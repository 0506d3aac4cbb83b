#pragma once

// For the tests that still add this folder to their include path; the
// letters live in tests/support (link glyphcut::test_core instead).
#include "../support/TPixelRows.h"
