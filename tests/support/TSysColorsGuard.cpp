/*
 * Puts the default system colour table back when the guard is destroyed.
 */
#include "TSysColorsGuard.h"

#include "TSysColors.h"

TSysColorsGuard::~TSysColorsGuard()
{
    TSysColors::Reset();
}
