#pragma once

#include <functional>
#include <optional>
#include <string>

// A command line that cannot run: the message goes out after the program's
// name, with a pointer to --help, and the exit status is TArgumentReader::ExitUsage.
struct TUsageError {
    std::string Message;
};

// The command-line skeleton shared by the programs in cli/. Options may stand
// anywhere and "--" ends them; "-", "" and words without a leading '-' are
// the input file, of which there may be one. -h/--help and --version are
// answered here; every other option is left to the program, which asks for
// its value with TakeValue.
class TArgumentReader {
public:
    static constexpr int ExitFailure = 1;
    static constexpr int ExitUsage = 2;

    TArgumentReader(const char* programName, std::string helpText, int argc, char** argv);

    // Steps to the next option the program must read, taking input files on
    // the way. False at the end, or when help or the version was printed
    // (then Done() is true).
    bool NextOption();

    const std::string& Argument() const { return FArgument; }
    const std::optional<std::string>& Input() const { return FInput; }
    bool Done() const { return FDone; }

    // The raw position, for readers that take argv themselves and may move
    // past a value.
    int Count() const { return FArgc; }
    char** Arguments() const { return FArgv; }
    int& Index() { return FIndex; }

    // The value of the current option, attached (when given) or else the
    // next argument; shownName names the option in the message when there
    // is none.
    std::string TakeValue(const std::string& shownName, std::optional<std::string> attached);

    void PrintError(const std::string& message) const;
    // Prints the usage error and gives the exit status for it.
    int ReportUsageError(const TUsageError& error) const;
    // Runs the program's work: a failure is printed and gives ExitFailure.
    int Run(const std::function<int()>& work) const;

private:
    const char* FProgramName;
    std::string FHelpText;
    int FArgc;
    char** FArgv;
    int FIndex = 0;
    bool FOptionsEnded = false;
    bool FDone = false;
    std::string FArgument;
    std::optional<std::string> FInput;
};
