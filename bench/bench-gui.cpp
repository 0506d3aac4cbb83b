// The desktop program's conversion of a whole-plane sheet (4096 x 4096
// pixels, one bit, 16 x 16 cells: 65,536 glyphs, about 1.1 million lines),
// driven through the real window offscreen: Convert clicked until lines 4
// and 5 are written, with the longest pause in event dispatch. Then the
// same window dispatching before every pixel and appending row by row, timed
// over a fixed share of the rows and extrapolated.
#include "BmpWriter.h"
#include "ImageAspect.h"
#include "Memo.h"
#include "TBenchApplication.h"
#include "TBitmap.h"
#include "fmFont.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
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
constexpr int EveryPixelShareDivisor = 256;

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
    void Start()
    {
        Last = Clock::now();
        Longest = {};
    }
    void Tick()
    {
        const auto now = Clock::now();
        Longest = std::max(Longest, now - Last);
        Last = now;
    }
};

// The text view alone: the whole plane's lines appended in batches of the
// size the run hands over, then paints at the end and in the middle, with a
// long header line that needs wrapping in a narrow view.
void BenchMemo()
{
    TMemo memo;
    memo.resize(400, 300);
    memo.show();
    QCoreApplication::processEvents();
    std::string batch;
    memo.AppendLines(
        "# Created using Glyphsmith 1.00 by T. Helm\n# See https://glyphcut.org for more info\n"
        "# Converted from /home/someone/fonts/a/rather/long/folder/name/that/wraps/unicode-plane-16x16.bmp\n\n\n");
    Clock::duration longest{};
    const auto start = Clock::now();
    for (int glyph = 0; glyph < 65536; ++glyph) {
        for (int row = 0; row < Cell; ++row)
            batch += "0101100111010011\n";
        batch += "\n";
        if (batch.size() >= 64 * 1024 || glyph == 65535) {
            const auto before = Clock::now();
            memo.AppendLines(batch);
            const auto took = Clock::now() - before;
            if (took > longest && qEnvironmentVariableIsSet("BENCH_TRACE"))
                std::fprintf(stderr, "append at line %d took %.3f ms\n", memo.LineCount(), Seconds(took) * 1000);
            longest = std::max(longest, took);
            batch.clear();
        }
    }
    const double total = Seconds(Clock::now() - start);
    std::printf("text view: %d lines appended %.1f ms, longest append %.3f ms\n", memo.LineCount(), total * 1000,
        Seconds(longest) * 1000);
    auto timePaints = [&](const char* what) {
        const auto paintStart = Clock::now();
        for (int i = 0; i < 20; ++i)
            memo.viewport()->repaint();
        std::printf("text view: paint %-22s %.3f ms\n", what, Seconds(Clock::now() - paintStart) * 1000 / 20);
    };
    timePaints("at the end");
    memo.verticalScrollBar()->setValue(memo.verticalScrollBar()->maximum() / 2);
    timePaints("in the middle");
    memo.verticalScrollBar()->setValue(0);
    timePaints("at the top (wrapped)");
    const auto resizeStart = Clock::now();
    for (int i = 0; i < 20; ++i) {
        memo.resize(300 + 7 * i, 300);
        memo.viewport()->repaint();
    }
    std::printf("text view: resize and paint        %.3f ms\n", Seconds(Clock::now() - resizeStart) * 1000 / 20);
    const auto clearStart = Clock::now();
    memo.Clear();
    std::printf("text view: clear                   %.3f ms\n", Seconds(Clock::now() - clearStart) * 1000);
}

} // namespace

int main(int argc, char** argv)
{
    TBenchApplication application(argc, argv, "error box");

    BenchMemo();

    QTemporaryDir dir;
    const QString sheetFile = dir.filePath(QStringLiteral("plane-16x16.bmp"));
    {
        TBitmap sheet;
        MakeSheet(sheet);
        TBmpWriter::SaveToFile(sheetFile.toStdString(), sheet);
    }

    TfmMain window(application.Errors());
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
    const QMetaObject::Connection timed = QObject::connect(&window, &TfmMain::Dispatching, [&] {
        dispatchGaps.Tick();
        ++dispatches;
        if (qEnvironmentVariableIsSet("BENCH_TRACE"))
            std::fprintf(stderr, "dispatch %lld at %.1f ms, lines %d\n", dispatches,
                Seconds(Clock::now() - traceStart) * 1000, window.LineCount());
    });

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
    QObject::disconnect(timed);
    window.SetDispatchInterval(std::chrono::nanoseconds(0));
    const long long pixelsInShare = rowsTotal * Cell / EveryPixelShareDivisor;
    long long everyPixelDispatches = 0;
    Clock::time_point everyPixelFirst;
    Clock::time_point everyPixelShareEnd;
    QObject::connect(&window, &TfmMain::Dispatching, [&] {
        if (everyPixelDispatches == 0)
            everyPixelFirst = Clock::now();
        if (++everyPixelDispatches == pixelsInShare + 1) {
            everyPixelShareEnd = Clock::now();
            cancel->click();
        }
    });
    const auto everyPixelClick = Clock::now();
    convert->click();
    const double clearing = Seconds(everyPixelFirst - everyPixelClick);
    const double share = Seconds(everyPixelShareEnd - everyPixelFirst);
    const double extrapolated = share * EveryPixelShareDivisor;
    std::printf("events before every pixel: 1/%d of the rows %.3f s (%lld rows)\n", EveryPixelShareDivisor, share,
        rowsTotal / EveryPixelShareDivisor);
    std::printf("events before every pixel, extrapolated   %.1f s\n", extrapolated);
    std::printf("ratio every pixel / batched             %.1f\n", extrapolated / total);
    std::printf("clearing the full view     %.3f s (start of the second run)\n", clearing);
    return complete ? 0 : 1;
}
