#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>

#include <cstdint>

class TBitmap;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;
class QWheelEvent;

// A picture at a zoom the user picks, pixel-sharp, scrollable, with a cell
// grid drawn over it, the strips right of and below the last whole cells
// shaded, and one cell marked. Painting draws only the part in sight: the
// picture is widened to true colour a visible piece at a time, and shrunk
// once per zoom when it is shown smaller than its own size.
class TSheetView : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int MaxZoom = 32;
    // Zoom() of the fit setting.
    static constexpr int ZoomFit = 0;

    explicit TSheetView(QWidget* parent = nullptr);
    ~TSheetView() override;

    // Takes a copy of the picture to show; nullptr or an empty one shows none.
    void SetPicture(const TBitmap* bitmap);
    QSize PictureSize() const { return FImage.size(); }

    // Cells of width x height pixels from the top-left corner; 0 hides the grid.
    void SetGrid(std::uint32_t width, std::uint32_t height);
    bool HasGrid() const { return FCellWidth > 0 && FCellHeight > 0; }
    std::int64_t CellColumns() const;
    std::int64_t CellRows() const;

    // ZoomFit or 1 to MaxZoom.
    void SetZoom(int zoom);
    int Zoom() const { return FZoom; }
    void ZoomIn();
    void ZoomOut();
    // Screen pixels per picture pixel (fit resolved): a whole number, or
    // 1 / Shrink() when the picture is shown smaller.
    int Magnification() const;
    int Shrink() const;

    // The picture pixel under a point of the viewport; false off the picture.
    bool PixelAt(const QPoint& point, QPoint& pixel) const;
    // The viewport rectangle that shows a picture pixel.
    QRect ViewRectOf(const QPoint& pixel) const;
    // The whole cell that holds a pixel; false outside the whole cells.
    bool CellAt(const QPoint& pixel, std::int64_t& column, std::int64_t& row) const;
    // The glyph number of a cell in the conversion's order, column by column.
    std::int64_t GlyphOf(std::int64_t column, std::int64_t row) const { return column * CellRows() + row; }

    // -1, -1 marks none.
    void SetMarkedCell(std::int64_t column, std::int64_t row);
    std::int64_t MarkedColumn() const { return FMarkedColumn; }
    std::int64_t MarkedRow() const { return FMarkedRow; }
    // Scrolls so that the pixel (a cell's corner) is in sight.
    void ShowPixel(const QPoint& pixel);
    void ShowCell(std::int64_t column, std::int64_t row);

signals:
    // The mouse moved over a picture pixel, or (inside false) left the picture.
    void Hovered(const QPoint& pixel, bool inside);
    void CellClicked(std::int64_t column, std::int64_t row);
    void ZoomChanged(int zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void Paint(QPaintEvent* event);
    void UpdateScrollBars();
    // The picture's top-left corner in viewport coordinates.
    QPoint Origin() const;
    QSize ShownSize() const;
    const QPixmap& Shrunk();
    QRect CellViewRect(std::int64_t column, std::int64_t row) const;

    QImage FImage;
    QPixmap FShrunk;
    // The last frame, kept for its memory.
    QImage FFrame;
    int FShrunkBy = 0;
    std::uint32_t FCellWidth = 0;
    std::uint32_t FCellHeight = 0;
    int FZoom = ZoomFit;
    std::int64_t FMarkedColumn = -1;
    std::int64_t FMarkedRow = -1;
};
