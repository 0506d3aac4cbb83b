/*
 * Shows a picture in a scroll area at a whole-number zoom, or in fit mode shrunk by a whole
 * factor, with a cell grid, shaded strips beyond the last whole cells and one marked cell.
 * Magnification and Shrink fix the scale; ShownSize, Origin, PixelAt and ViewRectOf turn viewport
 * points into picture pixels and back from that scale and the scroll bar values, and the other
 * methods work through them. When shrunk, Paint copies from a pixmap that ShrinkBy builds once per
 * shrink factor; otherwise it widens only the visible rows with WidenSegment into a reused frame,
 * repeats each pixel m times and blends the grid in. Since Origin reads the scroll bars, every
 * change of picture, zoom or size calls UpdateScrollBars before the repaint.
 */
#include "SheetView.h"

#include "ImageAspect.h"
#include "QtAdapters.h"
#include "TBitmap.h"
#include "TPackedRow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The zoom steps of +, - and the wheel.
constexpr std::array<int, 10> ZoomSteps{1, 2, 3, 4, 6, 8, 12, 16, 24, 32};

// Grid lines are drawn only where cells are at least this big on screen.
constexpr int MinCellOnScreen = 4;

const QColor GridColour(0, 170, 255, 190);
const QColor MarkColour(255, 140, 0);
const QColor StripColour(255, 60, 60, 70);
const QColor StripHatch(255, 90, 90, 170);

// Pixels from..from + count - 1 of row y as true colour, from the formats
// that ToImage makes (others through a conversion).
void WidenSegment(const QImage& image, int y, int from, int count, const QList<QRgb>& table, QRgb* out)
{
    // The caller keeps y within the rows and from..from + count - 1 within the row; nothing here
    // checks it.
    const uchar* in = image.constScanLine(y);
    switch (image.format()) {
    case QImage::Format_Mono: {
        // Look-ups, not branches: the bits of a sheet are close to random.
        // Whole bytes go four pixels at a time.
        const QRgb colours[2] = {table.size() > 0 ? table[0] | 0xFF000000u : qRgb(0, 0, 0),
            table.size() > 1 ? table[1] | 0xFF000000u : qRgb(0, 0, 0)};
        // Nibbles, not bytes: a table small enough to build for each segment.
        TPieceTable<1, QRgb, 4> nibbles;
        nibbles.Fill([&colours](unsigned index) { return colours[index]; });
        nibbles.Expand(in, std::size_t(from), std::size_t(count), colours, out);
        break;
    }
    // An index past the colour table's end comes out black, and table entries are made opaque as
    // in the one-bit case.
    case QImage::Format_Indexed8:
        for (int i = 0; i < count; ++i) {
            const uchar index = in[from + i];
            out[i] = index < table.size() ? table[index] | 0xFF000000u : qRgb(0, 0, 0);
        }
        break;
    // The bytes are stored blue first, so they are swapped into qRgb's order.
    case QImage::Format_BGR888:
        for (int i = 0; i < count; ++i) {
            const uchar* p = in + 3 * (from + i);
            out[i] = qRgb(p[2], p[1], p[0]);
        }
        break;
    case QImage::Format_RGB32:
        // These scanlines already hold QRgb words and are copied unchanged.
        std::copy_n(reinterpret_cast<const QRgb*>(in) + from, count, out);
        break;
    default: {
        // Only the one-row segment is copied and converted, so the cost stays with the pixels
        // asked for.
        const QImage piece = image.copy(from, y, count, 1).convertToFormat(QImage::Format_RGB32);
        std::copy_n(reinterpret_cast<const QRgb*>(piece.constScanLine(0)), count, out);
        break;
    }
    }
}

// alpha (0 to 255) weighs over and 256 - alpha weighs under, so the weights sum to at most 256 and
// a channel never passes 255. With the grid's alpha 190 over green 170 on green 100: (100 * 66 +
// 170 * 190) >> 8 = 151.
QRgb Blend(QRgb under, QRgb over, unsigned alpha)
{
    const unsigned keep = 256 - alpha;
    return qRgb(int((qRed(under) * keep + qRed(over) * alpha) >> 8),
        int((qGreen(under) * keep + qGreen(over) * alpha) >> 8), int((qBlue(under) * keep + qBlue(over) * alpha) >> 8));
}

// Each pixel the mean of an n x n block (smaller at the right and bottom edges).
QImage ShrinkBy(const QImage& source, int n)
{
    const int w = source.width();
    const int h = source.height();
    // Ceiling divisions: width 10 shrunk by 4 gives 3 columns, the last averaging only pixels 8
    // and 9. n must be at least 1.
    const int dw = (w + n - 1) / n;
    const int dh = (h + n - 1) / n;
    QImage shrunk(dw, dh, QImage::Format_RGB32);
    const QList<QRgb> table = source.colorTable();
    // Each source row is widened once in full, then split among the output columns.
    std::vector<QRgb> row(static_cast<std::size_t>(w));
    const std::size_t columns = static_cast<std::size_t>(dw);
    std::vector<std::uint32_t> red(columns), green(columns), blue(columns);
    for (int dy = 0; dy < dh; ++dy) {
        // The sums start again for each output row and collect over its up to n source rows.
        std::fill(red.begin(), red.end(), 0);
        std::fill(green.begin(), green.end(), 0);
        std::fill(blue.begin(), blue.end(), 0);
        const int y0 = dy * n;
        const int y1 = std::min(h, y0 + n);
        for (int y = y0; y < y1; ++y) {
            WidenSegment(source, y, 0, w, table, row.data());
            for (int dx = 0; dx < dw; ++dx) {
                std::uint32_t r = 0, g = 0, b = 0;
                const int x1 = std::min(w, dx * n + n);
                for (int x = dx * n; x < x1; ++x) {
                    const QRgb c = row[std::size_t(x)];
                    r += qRed(c);
                    g += qGreen(c);
                    b += qBlue(c);
                }
                red[std::size_t(dx)] += r;
                green[std::size_t(dx)] += g;
                blue[std::size_t(dx)] += b;
            }
        }
        auto* out = reinterpret_cast<QRgb*>(shrunk.scanLine(dy));
        for (int dx = 0; dx < dw; ++dx) {
            // The divisor is the block's real pixel count, so edge blocks aren't darkened: for the
            // width 10 example, the last column divides by 2 * (y1 - y0).
            const std::uint32_t count = std::uint32_t((std::min(w, dx * n + n) - dx * n) * (y1 - y0));
            out[dx] = qRgb(int(red[std::size_t(dx)] / count), int(green[std::size_t(dx)] / count),
                int(blue[std::size_t(dx)] / count));
        }
    }
    return shrunk;
}

} // namespace

TSheetView::TSheetView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    // Tracking makes mouseMoveEvent arrive without a button held, for Hovered. Paint fills every
    // exposed pixel, so the opaque attribute lets Qt skip clearing first.
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(64, 64);
}

TSheetView::~TSheetView() = default;

void TSheetView::SetPicture(const TBitmap* bitmap)
{
    // Any cached shrunk pixmap belongs to the old picture. FShrunkBy 0 can never equal Shrink(),
    // which is at least 1, so Shrunk rebuilds.
    FImage = bitmap ? ToImage(*bitmap) : QImage();
    FShrunk = QPixmap();
    FShrunkBy = 0;
    UpdateScrollBars();
    viewport()->update();
}

void TSheetView::SetGrid(std::uint32_t width, std::uint32_t height)
{
    // A zero in either size hides the grid for both, and an unchanged grid causes no repaint.
    if (width == 0 || height == 0)
        width = height = 0;
    if (width == FCellWidth && height == FCellHeight)
        return;
    FCellWidth = width;
    FCellHeight = height;
    viewport()->update();
}

std::int64_t TSheetView::CellColumns() const
{
    // Whole cells only: a width of 100 with cells 30 wide gives 3 columns and a 10-pixel strip.
    return HasGrid() ? FImage.width() / std::int64_t(FCellWidth) : 0;
}

std::int64_t TSheetView::CellRows() const
{
    // With no whole column the rows also count 0, so a grid has either both counts or neither.
    return HasGrid() && CellColumns() > 0 ? FImage.height() / std::int64_t(FCellHeight) : 0;
}

// Fit takes the largest whole scale that fits both ways, clamped to at least 1 (Shrink handles the
// smaller cases) and at most MaxZoom. maximumViewportSize excludes the scroll bars, so the fit
// doesn't depend on whether they are showing. Example: area 800 x 600 and picture 100 x 50 give
// min(8, 12) = 8.
int TSheetView::Magnification() const
{
    if (FZoom != ZoomFit)
        return FZoom;
    if (FImage.isNull())
        return 1;
    const QSize area = maximumViewportSize();
    const int m = std::min(area.width() / FImage.width(), area.height() / FImage.height());
    return std::clamp(m, 1, MaxZoom);
}

int TSheetView::Shrink() const
{
    if (FZoom != ZoomFit || FImage.isNull())
        return 1;
    const QSize area = maximumViewportSize();
    if (FImage.width() <= area.width() && FImage.height() <= area.height())
        return 1;
    // Rounded-up divisions, with max(1, ...) guarding an empty area. A 2000 x 900 picture in 800 x
    // 600 gives across 3, down 2, so a shrink of 3.
    const int across = (FImage.width() + std::max(1, area.width()) - 1) / std::max(1, area.width());
    const int down = (FImage.height() + std::max(1, area.height()) - 1) / std::max(1, area.height());
    return std::max(across, down);
}

QSize TSheetView::ShownSize() const
{
    if (FImage.isNull())
        return QSize(0, 0);
    const int n = Shrink();
    if (n > 1)
        return QSize((FImage.width() + n - 1) / n, (FImage.height() + n - 1) / n);
    const int m = Magnification();
    return QSize(FImage.width() * m, FImage.height() * m);
}

void TSheetView::SetZoom(int zoom)
{
    // 0 stays fit, a negative zoom becomes 1 and anything above MaxZoom becomes MaxZoom. An
    // unchanged zoom emits nothing.
    zoom = zoom == ZoomFit ? ZoomFit : std::clamp(zoom, 1, MaxZoom);
    if (zoom == FZoom)
        return;
    FZoom = zoom;
    UpdateScrollBars();
    viewport()->update();
    emit ZoomChanged(FZoom);
}

void TSheetView::ZoomIn()
{
    // While shrunk, now is 0, so the first step (1x) is chosen. At MaxZoom no step is larger and
    // nothing happens.
    const int now = Shrink() > 1 ? 0 : Magnification();
    for (int step : ZoomSteps)
        if (step > now) {
            SetZoom(step);
            return;
        }
}

void TSheetView::ZoomOut()
{
    // A shrunk view is already the smallest this can give.
    if (Shrink() > 1)
        return;
    const int now = Magnification();
    // The largest step below the present magnification.
    for (auto it = ZoomSteps.rbegin(); it != ZoomSteps.rend(); ++it)
        if (*it < now) {
            SetZoom(*it);
            return;
        }
    // Below 1x only the fit shrinks a large sheet further.
    if (FZoom != ZoomFit) {
        const int keep = FZoom;
        FZoom = ZoomFit;
        if (Shrink() == 1 && Magnification() >= keep) {
            FZoom = keep;
            return;
        }
        FZoom = keep;
        SetZoom(ZoomFit);
    }
}

void TSheetView::UpdateScrollBars()
{
    // The ranges are 0 when the picture fits, and Origin then centres it. This reads
    // viewport()->size(), which does depend on the scroll bars shown. A single step is 8 picture
    // pixels at the present scale.
    const QSize shown = ShownSize();
    const QSize area = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, shown.width() - area.width()));
    horizontalScrollBar()->setPageStep(std::max(1, area.width()));
    horizontalScrollBar()->setSingleStep(std::max(1, Magnification() * 8));
    verticalScrollBar()->setRange(0, std::max(0, shown.height() - area.height()));
    verticalScrollBar()->setPageStep(std::max(1, area.height()));
    verticalScrollBar()->setSingleStep(std::max(1, Magnification() * 8));
}

QPoint TSheetView::Origin() const
{
    const QSize shown = ShownSize();
    const QSize area = viewport()->size();
    // Centred when narrower than the view: area 800 and shown 300 give x = 250; otherwise shifted
    // left by the scroll value.
    const int x = shown.width() < area.width() ? (area.width() - shown.width()) / 2 : -horizontalScrollBar()->value();
    const int y = shown.height() < area.height() ? (area.height() - shown.height()) / 2 : -verticalScrollBar()->value();
    return QPoint(x, y);
}

bool TSheetView::PixelAt(const QPoint& point, QPoint& pixel) const
{
    if (FImage.isNull())
        return false;
    const QPoint p = point - Origin();
    // Negative points are rejected before dividing, since division truncates toward zero and -1 /
    // 4 would report pixel 0.
    if (p.x() < 0 || p.y() < 0)
        return false;
    const int n = Shrink();
    const int m = Magnification();
    // Shrunk, a screen pixel maps to its block's top-left picture pixel; enlarged, m screen pixels
    // share one picture pixel.
    pixel = n > 1 ? QPoint(p.x() * n, p.y() * n) : QPoint(p.x() / m, p.y() / m);
    return pixel.x() < FImage.width() && pixel.y() < FImage.height();
}

QRect TSheetView::ViewRectOf(const QPoint& pixel) const
{
    const int n = Shrink();
    if (n > 1)
        return QRect(Origin() + QPoint(pixel.x() / n, pixel.y() / n), QSize(1, 1));
    const int m = Magnification();
    return QRect(Origin() + pixel * m, QSize(m, m));
}

bool TSheetView::CellAt(const QPoint& pixel, std::int64_t& column, std::int64_t& row) const
{
    if (!HasGrid() || pixel.x() < 0 || pixel.y() < 0)
        return false;
    column = pixel.x() / std::int64_t(FCellWidth);
    row = pixel.y() / std::int64_t(FCellHeight);
    return column < CellColumns() && row < CellRows();
}

QRect TSheetView::CellViewRect(std::int64_t column, std::int64_t row) const
{
    // Joining the rectangles of the first and last pixel gives the cell's extent at either scale.
    // The products are assumed to fit in int.
    const QPoint first(int(column * FCellWidth), int(row * FCellHeight));
    const QPoint last(int((column + 1) * FCellWidth - 1), int((row + 1) * FCellHeight - 1));
    return ViewRectOf(first).united(ViewRectOf(last));
}

void TSheetView::SetMarkedCell(std::int64_t column, std::int64_t row)
{
    if (column < 0 || row < 0)
        column = row = -1;
    if (column == FMarkedColumn && row == FMarkedRow)
        return;
    // Only the old and the new mark are painted again.
    if (FMarkedColumn >= 0 && HasGrid())
        viewport()->update(CellViewRect(FMarkedColumn, FMarkedRow).adjusted(-3, -3, 3, 3));
    FMarkedColumn = column;
    FMarkedRow = row;
    if (FMarkedColumn >= 0 && HasGrid())
        viewport()->update(CellViewRect(FMarkedColumn, FMarkedRow).adjusted(-3, -3, 3, 3));
}

void TSheetView::ShowPixel(const QPoint& pixel)
{
    const QRect r = ViewRectOf(pixel);
    const QRect area = viewport()->rect();
    if (area.contains(r))
        return;
    // Into the middle of the view: where the eye looks after a jump.
    const QPoint content = r.center() - Origin();
    // The scroll bars clamp their values, so near the picture's edges the pixel lands away from
    // the middle.
    horizontalScrollBar()->setValue(content.x() - area.width() / 2);
    verticalScrollBar()->setValue(content.y() - area.height() / 2);
}

void TSheetView::ShowCell(std::int64_t column, std::int64_t row)
{
    if (!HasGrid() || column < 0 || row < 0)
        return;
    const QRect r = CellViewRect(column, row);
    const QRect area = viewport()->rect();
    if (area.contains(r))
        return;
    // The whole cell into the middle of the view, its top-left corner when
    // it is bigger than the view.
    const QPoint content = r.topLeft() - Origin();
    horizontalScrollBar()->setValue(content.x() - std::max(0, (area.width() - r.width()) / 2));
    verticalScrollBar()->setValue(content.y() - std::max(0, (area.height() - r.height()) / 2));
}

const QPixmap& TSheetView::Shrunk()
{
    const int n = Shrink();
    // Rebuilt when a resize or zoom changes the shrink factor, or after SetPicture has cleared it.
    if (FShrunkBy != n || FShrunk.isNull()) {
        FShrunk = QPixmap::fromImage(ShrinkBy(FImage, n));
        FShrunkBy = n;
    }
    return FShrunk;
}

void TSheetView::Paint(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    // Clears the whole exposed area first, since the opaque attribute means nothing else clears
    // it.
    painter.fillRect(exposed, palette().color(QPalette::Dark));
    if (FImage.isNull())
        return;

    const QPoint origin = Origin();
    const QRect shown(origin, ShownSize());
    const QRect visible = exposed & shown;
    if (visible.isEmpty())
        return;
    const int n = Shrink();
    const int m = Magnification();
    if (n > 1) {
        // Shown coordinates are pixmap coordinates, since the pixmap is exactly ShownSize.
        const QRect source = visible.translated(-origin);
        painter.drawPixmap(visible.topLeft(), Shrunk(), source);
    } else {
        // Only the pixels in sight are widened and enlarged, straight into
        // one frame with the grid blended in; drawing that is a copy.
        if (FFrame.size() != visible.size())
            FFrame = QImage(visible.size(), QImage::Format_RGB32);
        // The picture columns under the visible area. Scrolled to origin.x = -10 at m = 4,
        // visible.left 0 is content 10, so fromX = 2.
        const int fromX = (visible.left() - origin.x()) / m;
        const int toX = (visible.right() - origin.x()) / m;
        const int count = toX - fromX + 1;
        const QList<QRgb> table = FImage.colorTable();
        // One entry per visible picture column, plus a spare.
        std::vector<QRgb> source(std::size_t(count) + 1);
        // Grid lines in this frame, when cells are big enough to show them.
        std::vector<char> gridColumn(std::size_t(visible.width()), 0);
        bool grid = false;
        const std::int64_t columns = CellColumns();
        const std::int64_t rows = CellRows();
        if (columns > 0 && rows > 0 && std::int64_t(FCellWidth) * m >= MinCellOnScreen
            && std::int64_t(FCellHeight) * m >= MinCellOnScreen) {
            grid = true;
            const std::int64_t cellsRight = columns * FCellWidth * m;
            for (int dx = 0; dx < visible.width(); ++dx) {
                const std::int64_t content = visible.left() + dx - origin.x();
                // Each cell's first column, and the last column of the last cell.
                gridColumn[std::size_t(dx)] = content >= 0 && content < cellsRight
                    && (content % (std::int64_t(FCellWidth) * m) == 0 || content == cellsRight - 1);
            }
        }
        const std::int64_t cellsBottom = rows * std::int64_t(FCellHeight) * m;
        const std::int64_t cellsRight = columns * std::int64_t(FCellWidth) * m;
        const QRgb gridColour = GridColour.rgb();
        const unsigned gridAlpha = unsigned(GridColour.alpha());
        // Each picture row fills m frame rows, so a row is widened only when y changes.
        int lastY = -1;
        for (int dy = 0; dy < visible.height(); ++dy) {
            const std::int64_t contentY = visible.top() + dy - origin.y();
            const int y = int(contentY / m);
            if (y != lastY) {
                WidenSegment(FImage, y, fromX, count, table, source.data());
                lastY = y;
            }
            auto* out = reinterpret_cast<QRgb*>(FFrame.scanLine(dy));
            // The first source pixel may show only in part.
            int dx = 0;
            int sx = 0;
            // In the example above, left = 4 - 10 % 4 = 2, so picture column 2 fills two screen
            // columns and each later column fills m.
            int left = m - int((visible.left() - origin.x()) % m);
            while (dx < visible.width()) {
                const QRgb colour = source[std::size_t(sx)];
                const int run = std::min(left, visible.width() - dx);
                std::fill_n(out + dx, run, colour);
                dx += run;
                ++sx;
                left = m;
            }
            if (!grid)
                continue;
            // A line row blends across all cells; any other row inside the cells blends only the
            // precomputed line columns. Rows below the cells stay plain.
            const bool lineRow = contentY < cellsBottom
                && (contentY % (std::int64_t(FCellHeight) * m) == 0 || contentY == cellsBottom - 1);
            if (lineRow) {
                for (int x = 0; x < visible.width(); ++x)
                    if (visible.left() + x - origin.x() < cellsRight)
                        out[x] = Blend(out[x], gridColour, gridAlpha);
            } else if (contentY < cellsBottom) {
                for (int x = 0; x < visible.width(); ++x)
                    if (gridColumn[std::size_t(x)])
                        out[x] = Blend(out[x], gridColour, gridAlpha);
            }
        }
        painter.drawImage(visible.topLeft(), FFrame);
    }

    if (HasGrid()) {
        const std::int64_t columns = CellColumns();
        const std::int64_t rows = CellRows();
        // The strips that the conversion ignores.
        const QRect cellsRect = columns > 0 && rows > 0
            ? QRect(ViewRectOf(QPoint(0, 0)).topLeft(),
                ViewRectOf(QPoint(int(columns * FCellWidth - 1), int(rows * FCellHeight - 1))).bottomRight())
            : QRect();
        const QRegion strips = QRegion(shown).subtracted(QRegion(cellsRect));
        if (!strips.isEmpty()) {
            painter.save();
            // The clip keeps both fills to the strips inside the exposed part.
            painter.setClipRegion(strips & QRegion(visible));
            painter.fillRect(visible, StripColour);
            painter.fillRect(visible, QBrush(StripHatch, Qt::BDiagPattern));
            painter.restore();
        }
        // Cell 0's size on screen decides whether the lines would be far enough apart to draw.
        const QRect cellOnScreen = CellViewRect(0, 0);
        // Enlarged frames have their grid already; a shrunk one gets it here.
        if (n > 1 && columns > 0 && rows > 0 && cellOnScreen.width() >= MinCellOnScreen
            && cellOnScreen.height() >= MinCellOnScreen) {
            painter.setPen(QPen(QColor(GridColour.rgb()), 0));
            // Cell sizes in screen pixels, used to turn the visible span into the first and last
            // cell boundaries to draw, clamped to the grid.
            const double stepX = double(FCellWidth) * (n > 1 ? 1.0 / n : m);
            const double stepY = double(FCellHeight) * (n > 1 ? 1.0 / n : m);
            const std::int64_t firstColumn
                = std::max<std::int64_t>(0, std::int64_t((visible.left() - origin.x()) / stepX));
            const std::int64_t lastColumn
                = std::min<std::int64_t>(columns, std::int64_t((visible.right() - origin.x()) / stepX) + 1);
            const std::int64_t firstRow = std::max<std::int64_t>(0, std::int64_t((visible.top() - origin.y()) / stepY));
            const std::int64_t lastRow
                = std::min<std::int64_t>(rows, std::int64_t((visible.bottom() - origin.y()) / stepY) + 1);
            const int top = std::max(visible.top(), cellsRect.top());
            const int bottom = std::min(visible.bottom(), cellsRect.bottom());
            const int left = std::max(visible.left(), cellsRect.left());
            const int right = std::min(visible.right(), cellsRect.right());
            for (std::int64_t c = firstColumn; c <= lastColumn; ++c) {
                // The closing boundary has no pixel of its own, so the cells' right edge is used.
                const int x = c == columns ? cellsRect.right() : ViewRectOf(QPoint(int(c * FCellWidth), 0)).left();
                painter.drawLine(x, top, x, bottom);
            }
            for (std::int64_t r = firstRow; r <= lastRow; ++r) {
                const int y = r == rows ? cellsRect.bottom() : ViewRectOf(QPoint(0, int(r * FCellHeight))).top();
                painter.drawLine(left, y, right, y);
            }
        }
        // Checked against the present counts, because a mark can outlast a grid or picture change.
        if (FMarkedColumn >= 0 && FMarkedColumn < columns && FMarkedRow < rows) {
            painter.setPen(QPen(MarkColour, 2));
            painter.setBrush(Qt::NoBrush);
            // Two pixels wide along the inside of the cell's edge.
            painter.drawRect(CellViewRect(FMarkedColumn, FMarkedRow).adjusted(1, 1, 0, 0));
        }
    }
}

void TSheetView::paintEvent(QPaintEvent* event)
{
    // Nothing here throws a platform error; a failure of Qt's own is
    // not ours to report from inside a paint.
    try {
        // Exceptions must not leave a Qt event handler, so they are logged and the paint ends
        // there.
        Paint(event);
    } catch (const std::exception& error) {
        qWarning("%s", error.what());
    }
}

void TSheetView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new viewport size changes the scroll ranges and, in fit mode, the scale itself.
    UpdateScrollBars();
    viewport()->update();
}

void TSheetView::scrollContentsBy(int, int)
{
    // Nothing is scrolled in place: Origin reads the scroll values and the frame is rebuilt for
    // the new position.
    viewport()->update();
}

void TSheetView::mouseMoveEvent(QMouseEvent* event)
{
    QPoint pixel;
    const bool inside = PixelAt(event->position().toPoint(), pixel);
    // Receivers should check inside before using pixel: off the picture it may be left at (0, 0)
    // or hold a point outside the picture.
    emit Hovered(pixel, inside);
}

void TSheetView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QPoint pixel;
    std::int64_t column = 0;
    std::int64_t row = 0;
    // Only left clicks on a whole cell are reported, never clicks on strips.
    if (PixelAt(event->position().toPoint(), pixel) && CellAt(pixel, column, row))
        emit CellClicked(column, row);
}

void TSheetView::leaveEvent(QEvent* event)
{
    QAbstractScrollArea::leaveEvent(event);
    emit Hovered(QPoint(), false);
}

void TSheetView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // The pixel under the mouse stays where it is.
    const QPoint at = event->position().toPoint();
    QPoint pixel;
    const bool onPicture = PixelAt(at, pixel);
    if (event->angleDelta().y() > 0)
        ZoomIn();
    else if (event->angleDelta().y() < 0)
        ZoomOut();
    if (onPicture) {
        const QPoint now = ViewRectOf(pixel).topLeft();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + now.x() - at.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() + now.y() - at.y());
    }
    event->accept();
}

void TSheetView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    // Equal also zooms in, so that plus works without Shift on keyboards where the two share a
    // key.
    case Qt::Key_Equal:
        ZoomIn();
        return;
    case Qt::Key_Minus:
        ZoomOut();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}
