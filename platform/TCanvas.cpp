/*
 * Binds the canvas to one bitmap; device colours start at their defaults.
 */
#include "TCanvas.h"

TCanvas::TCanvas(TBitmap& bitmap)
    : FBitmap(bitmap)
{
}
