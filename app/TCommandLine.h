#pragma once

#include <QString>
#include <QStringList>

// What glyphcut's command line asks for: `glyphcut [FILE.bmp]`, or the help
// or the version. QApplication takes its own options (-platform, -style...)
// out before the arguments get here.
class TCommandLine {
public:
    enum TAction { caRun, caHelp, caVersion, caUsageError };

    // The arguments after the program name. -h/--help and --version anywhere
    // before "--" win over everything else, so that they work before the
    // display is opened, whatever else the line holds.
    static TCommandLine Parse(const QStringList& arguments);
    static QString HelpText();
    static QString VersionText();

    TAction Action() const { return FAction; }
    // The file to open at the start, made absolute and clean as the open
    // dialog gives it; empty when none was named.
    QString FileName() const { return FFileName; }
    // Set for caUsageError.
    QString Error() const { return FError; }

private:
    TAction FAction = caRun;
    QString FFileName;
    QString FError;
};
