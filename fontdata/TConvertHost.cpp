/*
 * The default Progress ignores both counts; hosts may override it.
 */
#include "TConvertHost.h"

TConvertHost::~TConvertHost() = default;

void TConvertHost::Progress(std::uint64_t, std::uint64_t) { }
