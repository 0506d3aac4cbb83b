/*
 * Prints each error box's text to standard error after the prefix; the title is dropped.
 */
#include "TPrintedErrorBox.h"

#include <cstdio>

// Only the pointer is kept: the prefix must outlive this object.
TPrintedErrorBox::TPrintedErrorBox(const char* prefix)
    : FPrefix(prefix)
{
}

void TPrintedErrorBox::ShowBox(const QString&, const QString& text)
{
    std::fprintf(stderr, "%s: %s\n", FPrefix, qPrintable(text));
}
