// The sheet window over the whole-plane sheet (4096 x 4096 pixels, one bit,
// 16 x 16 cells) in a window of 1200 x 850, offscreen: opening it (from the
// double-click to its first frame, the checks included), and the longest
// and the middle frame at each zoom over several scroll positions. A frame
// here is a whole repaint of the view, the most a scroll or zoom asks for.
#include "BenchSheets.h"
#include "ImageAspect.h"
#include "Memo.h"
#include "SheetView.h"
#include "TBenchApplication.h"
#include "TBitmap.h"
#include "fmFont.h"
#include "fmSheet.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char** argv)
{
    TBenchApplication application(argc, argv, "bench-sheet-window");
    QTemporaryDir dir;
    const QString sheetFile = dir.filePath(QStringLiteral("plane.bmp"));
    {
        TBitmap plane;
        MakeGlyphPlane(plane);
        plane.SaveToFile(sheetFile.toStdString());
    }

    TfmMain window(application.Errors());
    window.show();
    QCoreApplication::processEvents();
    window.LoadFile(sheetFile);
    QCoreApplication::processEvents();

    // Opening: the double-click's handler, the first frame, the checks.
    const auto start = Clock::now();
    window.Image1DblClick();
    TfmSheet* sheet = window.SheetWindow();
    sheet->resize(1200, 850);
    sheet->View()->viewport()->repaint();
    sheet->FlushChecks();
    const double firstOpen = Milliseconds(Clock::now() - start);

    // Again with new windows over the same main window, for a spread.
    const TfmSheet::TSources sources{window.Image(), window.findChild<QLineEdit*>(QStringLiteral("edHSz")),
        window.findChild<QLineEdit*>(QStringLiteral("edVSz")), window.findChild<TMemo*>(QStringLiteral("Memo1")),
        [&] { return window.FileName(); }, [&] { return window.Running(); }};
    std::vector<double> opens{firstOpen};
    for (int run = 0; run < 4; ++run) {
        const auto again = Clock::now();
        auto* other = new TfmSheet(sources, &window);
        other->resize(1200, 850);
        other->show();
        other->View()->viewport()->repaint();
        other->FlushChecks();
        opens.push_back(Milliseconds(Clock::now() - again));
        delete other;
        QCoreApplication::processEvents();
    }
    std::sort(opens.begin(), opens.end());
    std::printf("open window: first %.1f ms; best %.1f, worst %.1f ms of %zu (goal: at most 200 ms)\n", firstOpen,
        opens.front(), opens.back(), opens.size());

    TSheetView* view = sheet->View();
    std::printf("view %d x %d pixels\n", view->viewport()->width(), view->viewport()->height());
    double worstOfAll = 0;
    for (int zoom : {TSheetView::ZoomFit, 1, 2, 3, 4, 8, 16, 32}) {
        view->SetZoom(zoom);
        view->viewport()->repaint();
        std::vector<double> frames;
        for (int step = 0; step < 24; ++step) {
            view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum() * (step % 6) / 5);
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() * (step / 6) / 3);
            const auto frame = Clock::now();
            view->viewport()->repaint();
            frames.push_back(Milliseconds(Clock::now() - frame));
        }
        std::sort(frames.begin(), frames.end());
        worstOfAll = std::max(worstOfAll, frames.back());
        std::printf("zoom %-4s frame: middle %.2f ms, worst %.2f ms\n",
            zoom == TSheetView::ZoomFit ? "fit" : qPrintable(QStringLiteral("%1x").arg(zoom)),
            frames[frames.size() / 2], frames.back());
    }
    std::printf("worst frame at any zoom: %.2f ms (goal: at most 16 ms)\n", worstOfAll);

    // A whole conversion with the window open (following the rows) and closed.
    auto* convert = window.findChild<QPushButton*>(QStringLiteral("btConv"));
    const auto convertOnce = [&] {
        const auto begin = Clock::now();
        convert->click();
        return Milliseconds(Clock::now() - begin);
    };
    // The first run also pays for the text's memory: not counted.
    convertOnce();
    view->SetZoom(TSheetView::ZoomFit);
    const double withFit = convertOnce();
    view->SetZoom(1);
    const double withWindow = convertOnce();
    const QString text = window.Line(3);
    sheet->close();
    QCoreApplication::processEvents();
    const double without = convertOnce();
    std::printf(
        "conversion: %.0f ms with the sheet window open at 1x, %.0f ms at fit, %.0f ms without (%s glyphs each time: %s)\n",
        withWindow, withFit, without, qPrintable(text), text == window.Line(3) ? "same" : "DIFFERENT");
    return 0;
}
