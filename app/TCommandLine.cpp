/*
 * Turns the argument list into one action: Parse scans it twice, first for help and version, then
 * for unknown options and at most one file name. The help and version texts are fixed, and the
 * version comes from the build-time macro checked below.
 */
#include "TCommandLine.h"

#include "TFileDialog.h"

#ifndef GLYPHCUT_VERSION
#error "GLYPHCUT_VERSION must be defined by the build"
#endif

TCommandLine TCommandLine::Parse(const QStringList& arguments)
{
    TCommandLine line;
    // First pass: "-h" returns help at once, even after "--version", so help wins over version;
    // arguments after "--" are not looked at.
    for (const QString& argument : arguments) {
        if (argument == u"--")
            break;
        if (argument == u"-h" || argument == u"--help") {
            line.FAction = caHelp;
            return line;
        }
        if (argument == u"--version")
            line.FAction = caVersion;
    }
    // Version returns here, before any unknown option or extra file can turn the line into a usage
    // error.
    if (line.FAction == caVersion)
        return line;

    QString file;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        // Only the first "--" ends the options; a later "--" is taken as a file name.
        if (!optionsEnded && argument == u"--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is kept as a file name; "--size=8" is reported as unknown option '--size'.
        if (!optionsEnded && argument.size() > 1 && argument.startsWith(u'-')) {
            line.FAction = caUsageError;
            line.FError = QStringLiteral("unknown option '%1'").arg(argument.section(u'=', 0, 0));
            return line;
        }
        if (argument.isEmpty()) {
            line.FAction = caUsageError;
            line.FError = QStringLiteral("an empty file name");
            return line;
        }
        if (!file.isEmpty()) {
            line.FAction = caUsageError;
            line.FError = QStringLiteral("more than one file: '%1' and '%2'").arg(file, argument);
            return line;
        }
        file = argument;
    }
    // With no file, FileName stays empty and the action stays caRun.
    if (!file.isEmpty())
        line.FFileName = TFileDialog::FullPath(file);
    return line;
}

QString TCommandLine::HelpText()
{
    return QStringLiteral(
        "Usage: glyphcut [OPTION...] [FILE.bmp]\n"
        "The desktop program of GLYPHCUT: turns a bitmap picture of a font, a grid\n"
        "of equal cells, into font data text (.gly). FILE.bmp is loaded at the\n"
        "start as Load Bitmap would load it.\n"
        "\n"
        "  -h, --help          show this help and exit\n"
        "      --version       show the version and exit\n"
        "\n"
        "Qt's own options, such as -platform NAME, are accepted too.\n"
        "Exit status: 0 when the window was closed, 2 the command line is wrong.\n");
}

QString TCommandLine::VersionText()
{
    return QStringLiteral("glyphcut " GLYPHCUT_VERSION "\n");
}
