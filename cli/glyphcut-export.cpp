// glyphcut-export: font data text (.gly) into a C or C++ header, a Pascal
// include, a BDF or PSF2 font, or a sheet that converts back.

#include "EPlatformError.h"
#include "ExportArguments.h"
#include "PlatformMessages.h"
#include "StandardOutput.h"
#include "TArgumentReader.h"
#include "TAtomicFile.h"
#include "TExportOptions.h"
#include "TFontExporter.h"
#include "TGlyReader.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

constexpr const char* ProgramName = "glyphcut-export";

// main joins the help from UsageHead, FormatHelp, the shared export option text and UsageTail.
const char* const UsageHead
    = "Usage: glyphcut-export [-f FORMAT] [OPTIONS] [-o FILE] INPUT.gly\n"
      "Writes font data text (.gly, \"-\" for standard input) as a C and C++ header\n"
      "(the default), a Pascal include file, a BDF 2.1 or PSF2 font, or a one-bit\n"
      "BMP sheet that glyphcut-convert turns back into the same glyph rows.\n"
      "\n";

const char* const FormatHelp
    = "  -f, --format=FORMAT  c (C and C++ header, the default), pascal (Free Pascal\n"
      "                       and Delphi include), bdf (BDF 2.1 font), psf (PSF2\n"
      "                       console font) or bmp (one-bit sheet)\n";

const char* const UsageTail
    = "  -o, --output=FILE    write to FILE, replacing it only when everything\n"
      "                       succeeded; without it, or with \"-\", the output goes\n"
      "                       to standard output\n"
      "  -h, --help           show this help and exit\n"
      "      --version        show the version and exit\n"
      "\n"
      "N is read as the desktop program reads its size fields: leading blanks, then\n"
      "decimal digits with an optional sign, or \"$\" and hexadecimal digits.\n"
      "Exit status: 0 done, 1 the input or the output failed, 2 the command line\n"
      "is wrong.\n";

// The result of ParseArguments; Output and Input stay empty when they are not given.
struct TCommandLine {
    TExportOptions Export;
    std::optional<std::string> Output;
    std::optional<std::string> Input;
};

// Values come attached ("-fc", "--format=c") or as the next argument
// ("-f c", "--format c").
TCommandLine ParseArguments(TArgumentReader& reader)
{
    TCommandLine line;
    while (reader.NextOption()) {
        const std::string& argument = reader.Argument();
        // -o FILE, -oFILE, --output FILE, --output=FILE
        const bool longOutput = argument == "--output" || argument.rfind("--output=", 0) == 0;
        // The short form is any argument whose second character is 'o', such as "-o" or "-oFILE";
        // long options have '-' there, so only longOutput catches them.
        if (longOutput || (argument[1] == 'o')) {
            std::optional<std::string> attached;
            // Only the bare spellings take the next argument; "--output=x" and "-ox" both attach
            // "x".
            if (argument != "-o" && argument != "--output")
                attached = argument.substr(longOutput ? std::string("--output=").size() : 2);
            line.Output = reader.TakeValue(argument, std::move(attached));
            continue;
        }
        try {
            // TakeExportOption reads argv itself and may move the reader's index past a value that
            // is not attached.
            if (!TakeExportOption(reader.Count(), reader.Arguments(), reader.Index(), line.Export)) {
                // The unknown option is named as TakeExportOption splits it: "--name" before any
                // '=', or else its first two characters.
                const auto equals = argument.find('=');
                throw TUsageError{"unknown option '"
                    + (argument.rfind("--", 0) == 0 ? argument.substr(0, equals) : argument.substr(0, 2)) + "'"};
            }
        } catch (const EPlatformError& error) {
            // A bad export value is the command line's fault, so it becomes a usage error with
            // exit status 2.
            throw TUsageError{error.what()};
        }
        // Checked after each export option, so "-f gly" fails at once.
        if (line.Export.Format == efGly)
            throw TUsageError{"the gly format is the input: choose c, pascal, bdf, psf or bmp"};
    }
    // After help or the version, no input file is needed.
    if (reader.Done())
        return line;
    line.Input = reader.Input();
    if (!line.Input)
        throw TUsageError{"no input file"};
    return line;
}

int Export(const TCommandLine& line)
{
    // The whole font is read before the output file is opened.
    const TGlyFont font = TGlyReader::ReadFile(*line.Input);
    // No -o and "-o -" both send the pieces to standard output as the exporter makes them.
    if (!line.Output || *line.Output == "-") {
        TFontExporter::Write(font, line.Export, *line.Input, WriteToStandardOutput);
        return 0;
    }
    // Commit comes only after Write has returned without throwing, so a failed export never
    // reaches Commit.
    TAtomicFile file(*line.Output);
    TFontExporter::Write(
        font, line.Export, *line.Input, [&file](std::string_view piece) { file.Write(piece.data(), piece.size()); });
    file.Commit();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    TArgumentReader reader(
        ProgramName, std::string(UsageHead) + FormatHelp + TExportOptions::HelpText + UsageTail, argc, argv);
    TCommandLine line;
    try {
        line = ParseArguments(reader);
        // Help or the version went to stdout; if the flush fails (a closed pipe, a full disk), the
        // status is ExitFailure.
        if (reader.Done())
            return std::fflush(stdout) == 0 ? 0 : TArgumentReader::ExitFailure;
    } catch (const TUsageError& error) {
        return reader.ReportUsageError(error);
    }

    // From here on, input and output failures go through Run, which prints the message and gives
    // exit status 1.
    return reader.Run([&line] { return Export(line); });
}
