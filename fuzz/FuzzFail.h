#pragma once

#include <cstdio>
#include <cstdlib>

// A broken property: named on standard error, then the abort that libFuzzer
// keeps the input of.
[[noreturn]] inline void FuzzFail(const char* target, const char* what)
{
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}
