#include "GlyphcutResources.h"
#include "TApplication.h"
#include "fmFont.h"

#include <QIcon>

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    InitGlyphcutResources();
    application.setWindowIcon(QIcon(QString::fromLatin1(GlyphcutResources::IconPngFile)));
    TfmMain fmMain;
    fmMain.show();
    return application.exec();
}
