/*
 * Keeps the host and dispatch interval; each Run executes a fresh TConversionRun built from both.
 */
#include "TFontConverter.h"

#include "TConversionRun.h"

TFontConverter::TFontConverter(TConvertHost& host)
    : FHost(host)
{
}

void TFontConverter::SetDispatchInterval(std::chrono::nanoseconds interval)
{
    FDispatchInterval = interval;
}

void TFontConverter::Run()
{
    TConversionRun(FHost, FDispatchInterval).Execute();
}
