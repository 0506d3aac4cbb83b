/*
 * Starts a program with QProcess, writes its standard input, waits for it and collects its exit
 * code and output. The short overload only packs its arguments into TRunOptions.
 */
#include "ProgramRun.h"

#include <QProcess>

namespace TestSupport {

TProgramResult RunProgram(const QString& program, const QStringList& arguments, const TRunOptions& options)
{
    QProcess process;
    if (!options.WorkingDirectory.isEmpty())
        process.setWorkingDirectory(options.WorkingDirectory);
    process.setProcessEnvironment(options.Environment);
    if (options.ErrorsIntoOutput)
        process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A program that has not started after ten seconds gives a default result, whose ExitCode is
    // -1.
    if (!process.waitForStarted(10000))
        return {};
    if (!options.Input.isEmpty())
        process.write(options.Input);
    // Closing the write channel sends end of file, so a program that reads its input to the end
    // can finish.
    process.closeWriteChannel();
    if (!process.waitForFinished(options.TimeoutMs)) {
        // After kill the exit status is CrashExit, so ExitCode below becomes -1.
        process.kill();
        process.waitForFinished();
    }
    TProgramResult result;
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.Output = process.readAllStandardOutput();
    result.Errors = process.readAllStandardError();
    return result;
}

TProgramResult RunProgram(const QString& program, const QStringList& arguments, const QByteArray& input,
    const QString& workingDirectory, int timeoutMs)
{
    TRunOptions options;
    options.Input = input;
    options.WorkingDirectory = workingDirectory;
    options.TimeoutMs = timeoutMs;
    return RunProgram(program, arguments, options);
}

} // namespace TestSupport
