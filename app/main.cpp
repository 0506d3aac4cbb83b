#include "GlyphcutResources.h"
#include "TApplication.h"
#include "TAtomicFile.h"
#include "TCommandLine.h"
#include "fmFont.h"

#include <QIcon>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int ExitUsage = 2;

int Print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    return std::fflush(stream) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The help and the version need no display: answered before Qt opens one.
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    const TCommandLine early = TCommandLine::Parse(raw);
    if (early.Action() == TCommandLine::caHelp)
        return Print(stdout, TCommandLine::HelpText());
    if (early.Action() == TCommandLine::caVersion)
        return Print(stdout, TCommandLine::VersionText());

    // A save cut short by a signal leaves no hidden temporary file behind.
    TAtomicFile::RemoveTemporariesOnSignals();
    TApplication application(argc, argv);
    const TCommandLine line = TCommandLine::Parse(application.arguments().mid(1));
    if (line.Action() != TCommandLine::caRun) {
        Print(stderr, QStringLiteral("glyphcut: %1\nTry 'glyphcut --help' for more information.\n").arg(line.Error()));
        return ExitUsage;
    }
    InitGlyphcutResources();
    application.setWindowIcon(QIcon(QString::fromLatin1(GlyphcutResources::IconPngFile)));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.glyphcut.glyphcut"));
    TfmMain fmMain;
    fmMain.show();
    // Once the window is up, so that an error box stands over it.
    if (!line.FileName().isEmpty())
        QTimer::singleShot(0, &fmMain, [&fmMain, &line] { fmMain.OpenFile(line.FileName()); });
    return application.exec();
}
