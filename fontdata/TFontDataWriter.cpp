/*
 * Appends each line and FontDataFormat::LineEnd to the caller's string, which it does not own.
 */
#include "TFontDataWriter.h"

#include "FontDataFormat.h"

TFontDataWriter::TFontDataWriter(std::string& output)
    : FOutput(output)
{
}

void TFontDataWriter::WriteLine(std::string_view line)
{
    FOutput.append(line);
    FOutput.append(FontDataFormat::LineEnd);
}
