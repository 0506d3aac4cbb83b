// glyphcut-convert: the conversion of the desktop program from the command
// line, with the bytes that its Save Font Data writes.

#include "CellSizeText.h"
#include "EPlatformError.h"
#include "ExportArguments.h"
#include "FileNames.h"
#include "PlatformMessages.h"
#include "StandardOutput.h"
#include "TArgumentReader.h"
#include "TAtomicFile.h"
#include "TBitmap.h"
#include "TConsoleHost.h"
#include "TFontConverter.h"
#include "TFontExporter.h"
#include "TFontText.h"
#include "TGlyReader.h"
#include "TPicture.h"
#include "TSheetCommands.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* ProgramName = "glyphcut-convert";

const char* const UsageText
    = "Usage: glyphcut-convert [-x TEXT] [-y TEXT] [-o FILE] INPUT.bmp\n"
      "       glyphcut-convert --check [-x TEXT] [-y TEXT] INPUT.bmp\n"
      "       glyphcut-convert --guess INPUT.bmp\n"
      "Turns a bitmap picture of a font, a grid of equal cells, into font data\n"
      "text (.gly): every cell column by column, one line of \"0\" (black) and\n"
      "\"1\" (any other colour) per pixel row.\n"
      "\n"
      "  -x, --x-size=TEXT   cell width in pixels (default 8)\n"
      "  -y, --y-size=TEXT   cell height in pixels (default 16)\n"
      "  -f, --format=FORMAT gly (the default), or c, pascal, bdf, psf or bmp,\n"
      "                      written as glyphcut-export writes them\n"
      "  -o, --output=FILE   write the text to FILE, replacing it only when the\n"
      "                      conversion succeeds; without it, or with \"-\", the\n"
      "                      text goes to standard output\n"
      "      --check         write no font data: show the picture, its cells and\n"
      "                      what would spoil the font (warnings) or is worth a\n"
      "                      look (notes), one a line\n"
      "      --guess         write no font data: propose the cell size, as\n"
      "                      \"-x X -y Y\"\n"
      "  -h, --help          show this help and exit\n"
      "      --version       show the version and exit\n"
      "\n"
      "TEXT is read as the desktop program reads its size fields: leading blanks,\n"
      "then decimal digits with an optional sign, or \"$\" and hexadecimal digits.\n"
      "Exit status: 0 done, 1 the input, the conversion or the output failed,\n"
      "2 the command line is wrong, 3 --check found a warning or --guess found\n"
      "no size.\n";

// The size texts stay as text and are passed on unread, with the defaults "8" and "16" from the
// help. Export starts as efGly, so a plain run writes .gly.
struct TOptions {
    std::string XSizeText = "8";
    std::string YSizeText = "16";
    std::optional<std::string> Output;
    std::optional<std::string> Input;
    bool Check = false;
    bool Guess = false;
    TExportOptions Export{efGly};
};

std::string HelpText()
{
    return std::string(UsageText) + "\nThe options of the other formats, as in glyphcut-export:\n"
        + TExportOptions::HelpText;
}

// Values come attached ("-x8", "--x-size=8") or as the next argument
// ("-x 8", "--x-size 8").
TOptions ParseArguments(TArgumentReader& reader)
{
    TOptions options;
    while (reader.NextOption()) {
        const std::string& argument = reader.Argument();
        // Both are flags and may be given together; main then runs both.
        if (argument == "--check" || argument == "--guess") {
            (argument == "--check" ? options.Check : options.Guess) = true;
            continue;
        }

        try {
            // Export options are tried first. TakeExportOption may move the index past a value,
            // and it gives false for an option it does not know, which falls through to the size
            // and output options.
            if (TakeExportOption(reader.Count(), reader.Arguments(), reader.Index(), options.Export))
                continue;
        } catch (const EPlatformError& error) {
            // A bad export value is a usage error with exit status 2.
            throw TUsageError{error.what()};
        }

        std::string* target = nullptr;
        std::string shownName;
        std::optional<std::string> attached;
        if (argument.rfind("--", 0) == 0) {
            const auto equals = argument.find('=');
            const std::string name = argument.substr(0, equals);
            // A null target marks --output, whose value goes to Output after the empty check
            // below.
            if (name == "--x-size")
                target = &options.XSizeText;
            else if (name == "--y-size")
                target = &options.YSizeText;
            else if (name == "--output")
                target = nullptr;
            else
                throw TUsageError{"unknown option '" + name + "'"};
            shownName = name;
            if (equals != std::string::npos)
                attached = argument.substr(equals + 1);
        } else {
            // A short option is its second character alone, so "-x8" gives 'x' with "8" attached.
            const char letter = argument[1];
            if (letter == 'x')
                target = &options.XSizeText;
            else if (letter == 'y')
                target = &options.YSizeText;
            else if (letter != 'o')
                throw TUsageError{"unknown option '" + argument.substr(0, 2) + "'"};
            shownName = argument.substr(0, 2);
            if (argument.size() > 2)
                attached = argument.substr(2);
        }
        std::string value = reader.TakeValue(shownName, std::move(attached));
        // An empty size text is kept as it is, but an empty output name ("--output=", "-o ''") is
        // refused.
        if (target)
            *target = std::move(value);
        else if (value.empty())
            throw TUsageError{"option '" + shownName + "' needs a file name"};
        else
            options.Output = std::move(value);
    }
    if (reader.Done())
        return options;
    options.Input = reader.Input();
    if (!options.Input)
        throw TUsageError{"no input file"};
    // Checked only after the whole line is read, so the order of --check and -o makes no
    // difference.
    if ((options.Check || options.Guess) && options.Output)
        throw TUsageError{"--check and --guess write no font data: no '-o'"};
    return options;
}

// The glyph count the run will end with: nothing can change the sizes or
// the picture during a command-line run, so it is known before. Empty when
// the sizes are not valid (the run then fails before any glyph).
std::string GlyphCountText(const TOptions& options, const TPicture& picture)
{
    // A size text that CellSizeFromText cannot read throws; that case and a zero size give an
    // empty count.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    try {
        width = CellSizeFromText(options.XSizeText);
        height = CellSizeFromText(options.YSizeText);
    } catch (const EPlatformError&) {
        return {};
    }
    if (width == 0 || height == 0)
        return {};
    // Partial cells at the right and bottom are not counted: a 130 x 260 picture with 8 x 16 cells
    // gives 16 x 16 = 256. The product is taken in 64 bits.
    return std::to_string(std::uint64_t(picture.Width() / width) * std::uint64_t(picture.Height() / height));
}

bool WritesToFile(const TOptions& options)
{
    // No -o and "-o -" both mean standard output.
    return options.Output && *options.Output != "-";
}

// The output must not be the input under another name (a link, another
// spelling): the picture would be replaced by its text.
void CheckOutputIsNotInput(const TOptions& options)
{
    if (!WritesToFile(options))
        return;
    struct stat input { };
    struct stat output { };
    // If either file cannot be stat'ed (the output often does not exist yet), there is nothing to
    // compare, so the check passes.
    if (::stat(ExpandFileName(*options.Input).c_str(), &input) != 0
        || ::stat(ExpandFileName(*options.Output).c_str(), &output) != 0)
        return;
    // The same device and inode mean the same file, whatever path or link names it.
    if (input.st_dev == output.st_dev && input.st_ino == output.st_ino)
        throw TUsageError{"the output '" + *options.Output + "' is the input file"};
}

int Convert(const TOptions& options)
{
    // The expanded name is used both to load the picture and as the source name given to the host,
    // the reader and the exporter.
    const std::string source = ExpandFileName(*options.Input);
    TPicture picture;
    picture.Bitmap().LoadFromFile(source);

    // The text goes out as it is made; a file is put in place only when the
    // whole run has succeeded.
    std::optional<TAtomicFile> file;
    // Pieces go to standard output by default; with an output file, every piece goes to the
    // TAtomicFile instead.
    TFontText::TSink output = WriteToStandardOutput;
    if (WritesToFile(options)) {
        file.emplace(*options.Output);
        output = [&file](std::string_view piece) { file->Write(piece.data(), piece.size()); };
    }
    // Another format reads the text as glyphcut-export reads it (so the bytes
    // are the same as through a pipe) and is written once the run is over.
    std::optional<TGlyReader> reader;
    // For .gly the text goes straight to output. For any other format the TGlyReader collects the
    // text, and output gets only the exported bytes at the end.
    TFontText::TSink sink = output;
    if (options.Export.Format != efGly) {
        reader.emplace(source);
        sink = [&reader](std::string_view piece) { reader->Feed(piece); };
    }
    TFontText text(sink, GlyphCountText(options, picture), options.YSizeText);
    TConsoleHost host(options.XSizeText, options.YSizeText, source, &picture, text);
    // Progress goes to standard error, and only when it is a terminal.
    host.SetProgressHandle(STDERR_FILENO);
    TFontConverter converter(host);
    // The host's destructor clears the progress line when the run throws.
    converter.Run();
    // The progress line is removed before the last text and the exported font go out.
    host.ClearProgress();
    // Flushed before Finish, so the reader has been fed the whole text.
    text.Flush();
    if (reader)
        TFontExporter::Write(reader->Finish(), options.Export, source, output);
    // Commit is the last step, after every write has succeeded.
    if (file)
        file->Commit();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Set up first, before any output file can be created.
    TAtomicFile::RemoveTemporariesOnSignals();
    TArgumentReader reader(ProgramName, HelpText(), argc, argv);
    TOptions options;
    try {
        options = ParseArguments(reader);
        if (reader.Done())
            return std::fflush(stdout) == 0 ? 0 : TArgumentReader::ExitFailure;
        // Done before any work starts, so an output that names the input is a usage error with
        // status 2, and the picture is never opened for writing.
        CheckOutputIsNotInput(options);
    } catch (const TUsageError& error) {
        return reader.ReportUsageError(error);
    }

    return reader.Run([&options] {
        // --check and --guess replace the conversion; with both, the check report comes first and
        // then the guess, both on standard output.
        if (options.Check || options.Guess) {
            const std::string source = ExpandFileName(*options.Input);
            int status = 0;
            if (options.Check)
                status = TSheetCommands::Check(source, options.XSizeText, options.YSizeText, stdout);
            // The larger status wins, so a guess that finds nothing gives 3 even when the check
            // found no warning.
            if (options.Guess)
                status = std::max(status, TSheetCommands::Guess(source, stdout));
            return status;
        }
        // Without --check or --guess the conversion runs, and its failures become exit status 1
        // through Run.
        return Convert(options);
    });
}
