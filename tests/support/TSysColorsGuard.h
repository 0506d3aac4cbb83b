#pragma once

// While it lives, a test may change the system colour table; the default
// table comes back after, however the test ends. Pure C++.
class TSysColorsGuard {
public:
    TSysColorsGuard() = default;
    ~TSysColorsGuard();
    TSysColorsGuard(const TSysColorsGuard&) = delete;
    TSysColorsGuard& operator=(const TSysColorsGuard&) = delete;
};
