#pragma once

// What the benchmarks of the desktop program do before and after making the
// application object.

// Offscreen, unless QT_QPA_PLATFORM names a platform already.
void UseOffscreenUnlessSet();
// Error boxes go to standard error as "prefix: text" instead of showing.
void ReportErrorBoxes(const char* prefix);
