// Loading big pictures through the desktop program's window, offscreen:
// how long each load takes and the longest pause in event dispatch meanwhile
// (a timer that wants to fire every 5 ms). The file is read on a worker; what
// remains of a pause is the window's own work with the new picture.
#include "BmpWriter.h"
#include "TBenchApplication.h"
#include "TBitmap.h"
#include "fmFont.h"

#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// A picture of side x side pixels at the given depth, written as a BMP file.
// 16 bits are written by hand: the writer keeps a bitmap's own depth.
void WritePicture(const std::string& fileName, int side, int bits)
{
    if (bits != 16) {
        TBitmap picture;
        picture.SetPixelFormat(bits == 24 ? pf24bit : pf1bit);
        picture.SetSize(side, side);
        for (int y = 0; y < side; ++y)
            for (std::size_t i = 0; i < picture.BytesPerLine(); ++i)
                picture.ScanLine(y)[i] = std::uint8_t(i * 31 + std::size_t(y) * 17);
        TBmpWriter::SaveToFile(fileName, picture);
        return;
    }
    const std::uint32_t stride = std::uint32_t(side) * 2;
    const std::uint32_t size = stride * std::uint32_t(side);
    std::ofstream file(fileName, std::ios::binary);
    auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.put(char((value >> (8 * i)) & 0xFF));
    };
    file.put('B');
    file.put('M');
    put(54 + size, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(std::uint32_t(side), 4);
    put(std::uint32_t(side), 4);
    put(1, 2);
    put(16, 2);
    for (int i = 0; i < 6; ++i)
        put(0, 4);
    std::string row(stride, '\0');
    for (int y = 0; y < side; ++y) {
        for (std::uint32_t i = 0; i < stride; ++i)
            row[i] = char(i * 7 + std::uint32_t(y));
        file.write(row.data(), std::streamsize(row.size()));
    }
}

} // namespace

int main(int argc, char** argv)
{
    TBenchApplication application(argc, argv, "error box");
    QTemporaryDir dir;
    TfmMain window(application.Errors());
    window.show();
    QCoreApplication::processEvents();

    Clock::time_point last;
    Clock::duration longest{};
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticker.start();

    struct TCase {
        const char* Name;
        int Side;
        int Bits;
    };
    for (const TCase& c : {TCase{"1 bit, 16384 x 16384", 16384, 1}, TCase{"24 bits, 8192 x 8192", 8192, 24},
             TCase{"16 bits, 8192 x 8192", 8192, 16}}) {
        const QString fileName = dir.filePath(QStringLiteral("picture.bmp"));
        WritePicture(fileName.toStdString(), c.Side, c.Bits);
        // The file is read once before, so that every load finds it cached.
        std::ifstream(fileName.toStdString(), std::ios::binary).ignore(std::numeric_limits<std::streamsize>::max());
        QCoreApplication::processEvents();
        last = Clock::now();
        longest = {};
        const auto start = Clock::now();
        window.LoadFile(fileName);
        const auto loaded = Clock::now();
        QCoreApplication::processEvents();
        const auto shown = Clock::now();
        std::printf("%-24s load %7.1f ms, then shown %7.1f ms; longest pause in events %7.1f ms\n", c.Name,
            Milliseconds(loaded - start), Milliseconds(shown - loaded), Milliseconds(longest));
    }
    return 0;
}
