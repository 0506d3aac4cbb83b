#include "GlyphcutResources.h"

#include <QtCore/QDir>

void InitGlyphcutResources()
{
    // Registering the same data twice is harmless: Qt keeps one copy.
    Q_INIT_RESOURCE(glyphcut);
}
