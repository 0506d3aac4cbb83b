#pragma once

#include <cstdint>

// Where a control places itself within its parent; alClient fills the
// parent's whole client area, alNone keeps the control's own bounds.
enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
