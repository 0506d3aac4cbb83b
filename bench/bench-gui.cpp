// The desktop program's conversion of a whole-plane sheet (4096 x 4096
// pixels, one bit, 16 x 16 cells: 65,536 glyphs, about 1.1 million lines),
// driven through the real window offscreen: Convert clicked until lines 4
// and 5 are written, with the longest pause in event dispatch. Then the
// same window dispatching before every pixel and appending row by row, timed
// over a fixed share of the rows and extrapolated.
#include "BmpWriter.h"
#include "ImageAspect.h"
#include "TApplication.h"
#include "TApplicationErrors.h"
#include "TBitmap.h"
#include "fmFont.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int SheetSide = 4096;
constexpr int Cell = 16;
constexpr int NaiveShareDivisor = 256;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Each glyph shows its own number: row r of glyph g holds bits of g and r.
void MakeSheet(TBitmap& sheet)
{
    sheet.SetPixelFormat(pf1bit);
    sheet.SetSize(SheetSide, SheetSide);
    for (int y = 0; y < SheetSide; ++y) {
        std::uint8_t* row = sheet.ScanLine(y);
        for (int byte = 0; byte < SheetSide / 8; ++byte) {
            const unsigned glyph = unsigned(byte / 2) * (SheetSide / Cell) + unsigned(y / Cell);
            row[byte] = std::uint8_t((glyph * 2654435761u) >> (8 * (byte & 1) + (y % Cell)));
        }
    }
}

std::string Status(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return line;
    return key;
}

struct TGaps {
    Clock::time_point Last;
    Clock::duration Longest{};
    void Start() { Last = Clock::now(); Longest = {}; }
    void Tick()
    {
        const auto now = Clock::now();
        Longest = std::max(Longest, now - Last);
        Last = now;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    TApplicationErrors::BoxHook = [](const QString&, const QString& text) {
        std::fprintf(stderr, "error box: %s\n", qPrintable(text));
    };

    QTemporaryDir dir;
    const QString sheetFile = dir.filePath(QStringLiteral("plane-16x16.bmp"));
    {
        TBitmap sheet;
        MakeSheet(sheet);
        TBmpWriter::SaveToFile(sheetFile.toStdString(), sheet);
    }

    TfmMain window;
    window.show();
    QCoreApplication::processEvents();
    const auto loadStart = Clock::now();
    window.LoadFile(sheetFile);
    std::printf("load of the sheet           %.1f ms\n", Seconds(Clock::now() - loadStart) * 1000);
    const auto paintStart = Clock::now();
    window.Image()->grab();
    std::printf("first paint of the sheet    %.1f ms\n", Seconds(Clock::now() - paintStart) * 1000);
    window.findChild<QLineEdit*>(QStringLiteral("edHSz"))->setText(QStringLiteral("16"));
    window.findChild<QLineEdit*>(QStringLiteral("edVSz"))->setText(QStringLiteral("16"));
    {
        // The user sees the loaded sheet before clicking Convert.
        const auto shown = Clock::now();
        QCoreApplication::processEvents();
        std::printf("first showing of the window %.1f ms\n", Seconds(Clock::now() - shown) * 1000);
        window.Image()->resize(window.Image()->width() + 40, window.Image()->height() + 40);
        const auto again = Clock::now();
        window.Image()->grab();
        std::printf("paint at a new size         %.1f ms\n", Seconds(Clock::now() - again) * 1000);
    }
    auto* convert = window.findChild<QPushButton*>(QStringLiteral("btConv"));
    auto* cancel = window.findChild<QPushButton*>(QStringLiteral("btCancel"));
    const long long rowsTotal = (long long)(SheetSide / Cell) * (SheetSide / Cell) * Cell;
    const long long expectedLines = 5 + (long long)(SheetSide / Cell) * (SheetSide / Cell) * (Cell + 1);

    // A timer that wants to fire every 5 ms shows how long the window went
    // without dispatching; the dispatches themselves are timed as well.
    TGaps timerGaps;
    TGaps dispatchGaps;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] { timerGaps.Tick(); });
    long long dispatches = 0;
    Clock::time_point traceStart = Clock::now();
    window.DispatchHook = [&] {
        dispatchGaps.Tick();
        ++dispatches;
        if (qEnvironmentVariableIsSet("BENCH_TRACE"))
            std::fprintf(stderr, "dispatch %lld at %.1f ms, lines %d\n", dispatches,
                Seconds(Clock::now() - traceStart) * 1000, window.LineCount());
    };

    ticker.start();
    timerGaps.Start();
    dispatchGaps.Start();
    const auto start = Clock::now();
    traceStart = start;
    convert->click();
    const auto end = Clock::now();
    dispatchGaps.Tick();
    timerGaps.Tick();
    ticker.stop();

    const double total = Seconds(end - start);
    const bool complete = window.LineCount() == expectedLines && window.Line(3) == QStringLiteral("65536")
        && window.Line(4) == QStringLiteral("16");
    std::printf("sheet                      %d x %d, 1 bit, %d x %d cells, %lld lines\n", SheetSide, SheetSide, Cell,
        Cell, expectedLines);
    std::printf("end to end (click to end)  %.3f s  %s\n", total, complete ? "(text complete)" : "(TEXT INCOMPLETE)");
    std::printf("dispatches                 %lld\n", dispatches);
    std::printf("longest dispatch gap       %.1f ms (5 ms timer: longest %.1f ms between firings)\n",
        Seconds(dispatchGaps.Longest) * 1000, Seconds(timerGaps.Longest) * 1000);
    std::printf("memory after the run       %s, %s\n", Status("VmRSS").c_str(), Status("VmHWM").c_str());

    // The save writes in slices with events between them: the same timer
    // shows the longest time without a dispatch.
    const auto saveStart = Clock::now();
    const QString output = dir.filePath(QStringLiteral("plane.gly"));
    ticker.start();
    timerGaps.Start();
    window.SaveFile(output);
    timerGaps.Tick();
    ticker.stop();
    std::printf("save of the text           %.3f s (longest gap between timer firings %.1f ms)\n",
        Seconds(Clock::now() - saveStart), Seconds(timerGaps.Longest) * 1000);
    std::printf("memory after the save      %s, %s\n", Status("VmRSS").c_str(), Status("VmHWM").c_str());

    // Events before every pixel and one append per row, as the run once
    // went: timed over the first rows, then cancelled.
    window.SetDispatchInterval(std::chrono::nanoseconds(0));
    const long long pixelsInShare = rowsTotal * Cell / NaiveShareDivisor;
    long long naiveDispatches = 0;
    Clock::time_point naiveFirst;
    Clock::time_point naiveShareEnd;
    window.DispatchHook = [&] {
        if (naiveDispatches == 0)
            naiveFirst = Clock::now();
        if (++naiveDispatches == pixelsInShare + 1) {
            naiveShareEnd = Clock::now();
            cancel->click();
        }
    };
    const auto naiveClick = Clock::now();
    convert->click();
    const double clearing = Seconds(naiveFirst - naiveClick);
    const double share = Seconds(naiveShareEnd - naiveFirst);
    const double extrapolated = share * NaiveShareDivisor;
    std::printf("naive: 1/%d of the rows    %.3f s (%lld rows)\n", NaiveShareDivisor, share, rowsTotal / NaiveShareDivisor);
    std::printf("naive, extrapolated        %.1f s\n", extrapolated);
    std::printf("ratio naive / batched      %.1f\n", extrapolated / total);
    std::printf("clearing the full view     %.3f s (start of the second run)\n", clearing);
    return complete ? 0 : 1;
}
