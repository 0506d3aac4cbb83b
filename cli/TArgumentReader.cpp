/*
 * Walks argv once, left to right. NextOption hands each option to the program, which reads the
 * option's value with TakeValue at the same index. Run turns exceptions from the work into one
 * message and an exit status.
 */
#include "TArgumentReader.h"

#include "EPlatformError.h"
#include "PlatformMessages.h"

#include <cstdio>
#include <new>
#include <utility>

TArgumentReader::TArgumentReader(const char* programName, std::string helpText, int argc, char** argv)
    : FProgramName(programName)
    , FHelpText(std::move(helpText))
    , FArgc(argc)
    , FArgv(argv)
{
}

bool TArgumentReader::NextOption()
{
    // FIndex starts at 0, so the first pass reads argv[1]; once help or the version is printed, no
    // further argument is read.
    while (!FDone && ++FIndex < FArgc) {
        FArgument = FArgv[FIndex];
        // After "--", every word is an input, even one that starts with '-'.
        if (FOptionsEnded || FArgument == "-" || FArgument.empty() || FArgument[0] != '-') {
            if (FInput)
                throw TUsageError{"more than one input file: '" + *FInput + "' and '" + FArgument + "'"};
            FInput = FArgument;
            continue;
        }
        if (FArgument == "--") {
            FOptionsEnded = true;
            continue;
        }
        if (FArgument == "-h" || FArgument == "--help") {
            std::fputs(FHelpText.c_str(), stdout);
            FDone = true;
        } else if (FArgument == "--version") {
            std::printf("%s %s\n", FProgramName, GLYPHCUT_VERSION);
            FDone = true;
        } else {
            // FIndex still points at this option, so the program reads it there.
            return true;
        }
    }
    return false;
}

std::string TArgumentReader::TakeValue(const std::string& shownName, std::optional<std::string> attached)
{
    if (attached)
        return std::move(*attached);
    // Example: "-x" as the last argument has no value after it, which is a usage error.
    if (FIndex + 1 >= FArgc)
        throw TUsageError{"option '" + shownName + "' needs a value"};
    return FArgv[++FIndex];
}

void TArgumentReader::PrintError(const std::string& message) const
{
    std::fprintf(stderr, "%s: %s\n", FProgramName, message.c_str());
}

int TArgumentReader::ReportUsageError(const TUsageError& error) const
{
    PrintError(error.Message);
    std::fprintf(stderr, "Try '%s --help' for more information.\n", FProgramName);
    return ExitUsage;
}

int TArgumentReader::Run(const std::function<int()>& work) const
{
    try {
        return work();
    } catch (const EPlatformError& error) {
        PrintError(error.what());
    } catch (const std::bad_alloc&) {
        PrintError(PlatformMessages::SOutOfResources);
    } catch (const std::exception& error) {
        PrintError(error.what());
    }
    return ExitFailure;
}
