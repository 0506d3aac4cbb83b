// Any bytes go to the BMP reader. It either loads a consistent bitmap or
// throws EPlatformError with one of the loader's texts and leaves the target
// as it was. Loading the same bytes from a file gives the same result. A
// loaded bitmap also goes through the writer and back unchanged.
#include "BitmapCompare.h"
#include "BmpReader.h"
#include "BmpWriter.h"
#include "EPlatformError.h"
#include "FuzzBmpHeader.h"
#include "FuzzFail.h"
#include "PlatformMessages.h"
#include "TBitmap.h"

#include <optional>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Run-length data may legally describe a picture far bigger than its file;
// such inputs only slow the search down.
constexpr std::uint64_t MaxCompressedPixels = std::uint64_t(1) << 22;
// The round trip reads every pixel; bigger pictures skip it.
constexpr std::uint64_t MaxRoundTripPixels = std::uint64_t(1) << 14;

[[noreturn]] void Fail(const char* what)
{
    FuzzFail("fuzz_bmpreader", what);
}

bool IsLoaderMessage(const std::string& message)
{
    return message == PlatformMessages::SInvalidBitmap || message == PlatformMessages::SReadError
        || message == PlatformMessages::SOutOfResources;
}

// A small 8-bit bitmap whose every byte is known, to see that a failed load
// leaves the target alone.
void MakeWitness(TBitmap& bitmap)
{
    bitmap.SetPixelFormat(pf8bit);
    bitmap.SetSize(3, 2);
    bitmap.SetPalette({0x000000, 0x0000FF, 0x00FF00, 0xFF0000});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            bitmap.ScanLine(y)[x] = std::uint8_t((x + y) & 3);
}

// The input as a file, in memory: its name, or nothing when it cannot be made.
std::optional<std::string> AsFile(const std::uint8_t* data, std::size_t size)
{
    static const int handle = ::memfd_create("fuzz-input.bmp", MFD_CLOEXEC);
    if (handle < 0 || ::ftruncate(handle, 0) != 0)
        return std::nullopt;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = ::pwrite(handle, data + done, size - done, off_t(done));
        if (written <= 0)
            return std::nullopt;
        done += std::size_t(written);
    }
    return "/proc/self/fd/" + std::to_string(handle);
}

// Loads from a file: the message of the error, or empty when it loaded.
std::string LoadFile(const std::string& name, TBitmap& bitmap)
{
    try {
        TBmpReader::LoadFromFile(name, bitmap);
    } catch (const EPlatformError& error) {
        return error.what();
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TFuzzBmpHeader header = TFuzzBmpHeader::Peek(data, size);
    if ((header.Compression == 1 || header.Compression == 2) && header.Pixels > MaxCompressedPixels)
        return -1;

    TBitmap bitmap;
    MakeWitness(bitmap);
    TBitmap witness;
    MakeWitness(witness);
    TBitmap fromFile;
    MakeWitness(fromFile);
    const std::optional<std::string> file = AsFile(data, size);
    const std::string fileError = file ? LoadFile(*file, fromFile) : std::string();
    try {
        TBmpReader::LoadFromBuffer(data, size, bitmap);
    } catch (const EPlatformError& error) {
        if (!IsLoaderMessage(error.what()))
            Fail(error.what());
        if (!TestSupport::SameBitmap(bitmap, witness))
            Fail("a failed load changed the target");
        if (file && fileError != error.what())
            Fail("the file load ended otherwise than the buffer load");
        if (file && !TestSupport::SameBitmap(fromFile, witness))
            Fail("a failed file load changed the target");
        return 0;
    }
    if (file && !fileError.empty())
        Fail("the file load failed where the buffer load did not");
    if (file && !TestSupport::SameBitmap(fromFile, bitmap))
        Fail("the file load gave another bitmap than the buffer load");

    const int width = bitmap.Width();
    const int height = bitmap.Height();
    if (width < 0 || height < 0)
        Fail("negative size");
    if (bitmap.BytesPerLine() != TBitmap::StrideFor(width, bitmap.PixelFormat()))
        Fail("row length does not fit the width");
    if (width > 0 && height > 0) {
        // Every byte of every row must be there (the sanitizer checks).
        unsigned sum = 0;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = bitmap.ScanLine(y);
            for (std::size_t i = 0; i < bitmap.BytesPerLine(); ++i)
                sum += row[i];
        }
        volatile unsigned sink = sum;
        (void)sink;
    }

    if (width == 0 || height == 0 || std::uint64_t(width) * std::uint64_t(height) > MaxRoundTripPixels)
        return 0;
    const std::vector<std::uint8_t> encoded = TBmpWriter::Encode(bitmap);
    TBitmap again;
    TBmpReader::LoadFromBuffer(encoded.data(), encoded.size(), again);
    if (again.Width() != width || again.Height() != height)
        Fail("the written file has another size");
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (again.Pixel(x, y) != bitmap.Pixel(x, y))
                Fail("the written file has other colours");
    return 0;
}
