/*
 * Shows a picture placed by the Stretch and Center settings and fills the rest with the fill
 * colour. Any picture change drops every cached rendering. The next paint converts the picture to
 * a QImage once. If the picture fits at its own size, that image is drawn as an unscaled pixmap.
 * Otherwise it is shrunk through a lazily built chain of 2 x 2 averaged halvings, and the nearest
 * one is smooth-scaled, with the result kept until the size changes. Paint failures go to
 * ReportError, which reports them after the paint.
 */
#include "ImageAspect.h"

#include "DeferredError.h"
#include "QtAdapters.h"
#include "TBitmap.h"
#include "TPackedRow.h"
#include "TPaletteDevice.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QtGlobal>

#include <cmath>
#include <cstring>

namespace {

// One row of an image as true colour, read straight from the formats that
// painting makes; a large sheet is never widened as a whole.
void WidenRow(const QImage& image, int y, const QList<QRgb>& table, std::vector<QRgb>& out)
{
    const int w = image.width();
    out.resize(std::size_t(w));
    const uchar* in = image.constScanLine(y);
    switch (image.format()) {
    case QImage::Format_Mono:
        for (int x = 0; x < w; ++x)
            out[std::size_t(x)] = table[int(TPackedRow<1>::Get(in, std::size_t(x)))];
        break;
    case QImage::Format_Indexed8:
        for (int x = 0; x < w; ++x)
            out[std::size_t(x)] = in[x] < table.size() ? table[in[x]] : qRgb(0, 0, 0);
        break;
    case QImage::Format_BGR888:
        for (int x = 0; x < w; ++x)
            out[std::size_t(x)] = qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
        break;
    case QImage::Format_RGB32:
        std::memcpy(out.data(), in, std::size_t(w) * sizeof(QRgb));
        break;
    default: {
        // Any other format is converted one row at a time, so a large image is never converted
        // whole.
        const QImage row = image.copy(0, y, w, 1).convertToFormat(QImage::Format_RGB32);
        std::memcpy(out.data(), row.constScanLine(0), std::size_t(w) * sizeof(QRgb));
        break;
    }
    }
}

// Each pixel the mean of a 2 x 2 block (the last row or column repeated on
// odd sizes): a large sheet shrinks in a few cheap steps.
QImage HalveMono(const QImage& source, const QList<QRgb>& table)
{
    // A 2 x 2 block holds 0 to 4 set bits: five colours between the two,
    // kept as indices so that the first step stays a quarter of true colour.
    QList<QRgb> mix(5);
    // Entry n is the colour of a block with n pixels of colour 1, each channel rounded to nearest.
    // For a black and white table, n = 1 gives (255 + 2) / 4 = 64.
    for (int n = 0; n <= 4; ++n)
        mix[n] = qRgb((qRed(table[0]) * (4 - n) + qRed(table[1]) * n + 2) / 4,
            (qGreen(table[0]) * (4 - n) + qGreen(table[1]) * n + 2) / 4,
            (qBlue(table[0]) * (4 - n) + qBlue(table[1]) * n + 2) / 4);
    const int w = source.width();
    const int h = source.height();
    QImage half(w / 2, h / 2, QImage::Format_Indexed8);
    half.setColorTable(mix);
    for (int y = 0; y < half.height(); ++y) {
        const uchar* row0 = source.constScanLine(2 * y);
        const uchar* row1 = source.constScanLine(2 * y + 1);
        uchar* out = half.scanLine(y);
        for (int x = 0; x < half.width(); ++x) {
            // The two pixels 2x and 2x + 1 of a one-bit row are one two-bit pixel x.
            const unsigned top = TPackedRow<2>::Get(row0, std::size_t(x));
            const unsigned bottom = TPackedRow<2>::Get(row1, std::size_t(x));
            // Adding the two bits of each field counts the block's set pixels, 0 to 4, which is
            // its index into mix. For example, top 2 (binary 10) and bottom 3 give 1 + 2 = 3.
            out[x] = uchar((top & 1) + (top >> 1) + (bottom & 1) + (bottom >> 1));
        }
    }
    return half;
}

QImage Halve(const QImage& source)
{
    const int w = source.width();
    const int h = source.height();
    QList<QRgb> table = source.colorTable();
    for (QRgb& entry : table)
        entry |= 0xFF000000u;
    if (source.format() == QImage::Format_Mono && table.size() < 2)
        table.resize(2, qRgb(0, 0, 0));
    // Only one-bit images of at least 2 x 2 take the indexed path. Smaller ones fall through to
    // the true-colour path below.
    if (source.format() == QImage::Format_Mono && w >= 2 && h >= 2)
        return HalveMono(source, table);
    std::vector<QRgb> row0;
    std::vector<QRgb> row1;
    // Each side is at least 1, and rows and columns past the edge repeat the last one. A 3 x 1
    // image gives 1 x 1, averaging pixels 0 and 1 of row 0 with themselves.
    QImage half(std::max(1, w / 2), std::max(1, h / 2), QImage::Format_RGB32);
    for (int y = 0; y < half.height(); ++y) {
        WidenRow(source, std::min(2 * y, h - 1), table, row0);
        WidenRow(source, std::min(2 * y + 1, h - 1), table, row1);
        auto* out = reinterpret_cast<QRgb*>(half.scanLine(y));
        for (int x = 0; x < half.width(); ++x) {
            const std::size_t x0 = std::size_t(std::min(2 * x, w - 1));
            const std::size_t x1 = std::size_t(std::min(2 * x + 1, w - 1));
            const quint32 a = row0[x0], b = row0[x1], c = row1[x0], d = row1[x1];
            // Red and blue are summed in one addition, sixteen bits apart. Four 8-bit values plus
            // 2 reach at most 1022, which fits below the next lane, and the + 2 rounds the divide
            // by four to nearest: channels 10, 11, 11, 11 give (43 + 2) / 4 = 11.
            const quint32 redBlue
                = ((a & 0xFF00FFu) + (b & 0xFF00FFu) + (c & 0xFF00FFu) + (d & 0xFF00FFu) + 0x020002u) >> 2;
            const quint32 green = ((a & 0xFF00u) + (b & 0xFF00u) + (c & 0xFF00u) + (d & 0xFF00u) + 0x0200u) >> 2;
            out[x] = 0xFF000000u | (redBlue & 0xFF00FFu) | (green & 0xFF00u);
        }
    }
    return half;
}

} // namespace

TImageAspect::TImageAspect(QWidget* parent)
    : QWidget(parent)
{
    resize(DefaultWidth, DefaultHeight);
    SetTabStop(true);
    FOwnedPicture = std::make_unique<TPicture>();
    // The owned picture reports each change back here, which clears the caches and repaints.
    FOwnedPicture->OnChange = [this] { HandlePictureChange(); };
    FCenterOn = true;
    FStretchOn = true;
    // Every paint covers the whole client area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TImageAspect::~TImageAspect()
{
    // The change hook is cleared first, so no change reported while the picture is released
    // reaches this view as it is destroyed.
    FOwnedPicture->OnChange = nullptr;
    FOwnedPicture.reset();
}

void TImageAspect::SetPicture(const TPicture* source)
{
    FOwnedPicture->Assign(source);
    // Assigning a picture to itself changes nothing but is still a write.
    if (source == FOwnedPicture.get())
        FOwnedPicture->Changed();
}

bool TImageAspect::IsPictureStored() const
{
    return FOwnedPicture->Graphic() != nullptr;
}

void TImageAspect::SetCenter(bool value)
{
    if (value == FCenterOn)
        return;
    FCenterOn = value;
    update();
}

void TImageAspect::SetStretch(bool value)
{
    if (value == FStretchOn)
        return;
    FStretchOn = value;
    update();
}

TColor TImageAspect::Color() const
{
    if (FColorSet)
        return FColor;
    if (const QWidget* parent = parentWidget())
        return FromQColor(parent->palette().color(QPalette::Window));
    return clWindow;
}

void TImageAspect::SetColor(TColor value)
{
    FColor = value;
    FColorSet = true;
    update();
}

void TImageAspect::SetParentColor(bool value)
{
    // Following the parent means FColorSet is false, so value == !FColorSet is the unchanged case
    // and returns early.
    if (value == !FColorSet)
        return;
    FColorSet = !value;
    if (!value)
        FColor = Color();
    update();
}

QColor TImageAspect::FillColor() const
{
    // This makes the same choice as Color(), but returns the parent's QColor directly, without a
    // TColor round trip.
    if (FColorSet)
        return ToQColor(FColor);
    if (const QWidget* parent = parentWidget())
        return parent->palette().color(QPalette::Window);
    return ToQColor(clWindow);
}

bool TImageAspect::TabStop() const
{
    return (focusPolicy() & Qt::TabFocus) != 0;
}

void TImageAspect::SetTabStop(bool value)
{
    setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus);
}

int TImageAspect::ScaledSide(int limit, int side, int other)
{
    // Extended precision and the default rounding mode: halfway goes to even.
    const long double ratio = static_cast<long double>(limit) / static_cast<long double>(side);
    // For limit 1, side 2 and other 5 the product is 2.5, which rounds to 2. With other 7 it is
    // 3.5, which rounds to 4.
    const long double scaled = ratio * static_cast<long double>(other);
    return static_cast<int>(std::nearbyintl(scaled));
}

QRect TImageAspect::PictureRect(int clientWidth, int clientHeight) const
{
    const TGraphic* graphic = FOwnedPicture->Graphic();
    int w = FOwnedPicture->Width();
    int h = FOwnedPicture->Height();
    if (FStretchOn) {
        // With Stretch, an absent or empty graphic draws nothing. Without Stretch, the picture's
        // own size is used even then.
        if (!graphic || graphic->Empty())
            return QRect();
        // Width is fitted first, then height, each keeping the proportions. A 400 x 200 picture in
        // a 100 x 30 area becomes 100 x 50, then 60 x 30.
        if (w > clientWidth) {
            h = ScaledSide(clientWidth, w, h);
            w = clientWidth;
        }
        if (h > clientHeight) {
            w = ScaledSide(clientHeight, h, w);
            h = clientHeight;
        }
    }
    // Without Stretch, a 105-wide picture in a 100-wide view starts at x = -5 / 2 = -2.
    QRect r(0, 0, w, h);
    // Truncating division: a picture larger than the view starts left of or
    // above it by half the difference, rounded toward zero.
    if (FCenterOn)
        r.translate((clientWidth - w) / 2, (clientHeight - h) / 2);
    return r;
}

void TImageAspect::HandlePictureChange()
{
    // Any change, even one that empties the picture, marks it set and drops every cached
    // rendering, so the next paint rebuilds from the new graphic.
    FPictureSet = true;
    FImageValid = false;
    FImage = QImage();
    FNaturalPixmap = QPixmap();
    FHalvings.clear();
    FScaledPixmap = QPixmap();
    update();
    emit PictureChanged();
}

void TImageAspect::PrepareImage()
{
    if (FImageValid)
        return;
    // When AsBitmap gives null, the image stays null and Paint fills the whole area.
    const TBitmap* bitmap = FOwnedPicture->AsBitmap();
    FImage = bitmap ? ToImage(*bitmap) : QImage();
    FImageValid = true;
}

const QPixmap& TImageAspect::ScaledPixmap(const QSize& size)
{
    // The cache is keyed on size alone. HandlePictureChange resets it to an empty pixmap, so a
    // result made for an earlier picture is never reused.
    if (FScaledPixmap.size() == size)
        return FScaledPixmap;
    // Scale from the smallest halving that is still at least the target
    // size: a large sheet is averaged down once, not on every resize.
    const QImage* source = &FImage;
    std::size_t level = 0;
    while (true) {
        const QSize half(std::max(1, source->width() / 2), std::max(1, source->height() / 2));
        // The loop stops when a further halving would fall below the target on either side, or
        // would not shrink at all. For a 300 x 240 target, a 1000 x 800 image halves once to 500 x
        // 400, then stops because 250 is below 300.
        if (half.width() < size.width() || half.height() < size.height() || half == source->size())
            break;
        // Halvings are built on demand and kept: level k halves level k - 1. A later, smaller
        // target extends the chain instead of rebuilding it.
        if (level == FHalvings.size())
            FHalvings.push_back(Halve(*source));
        source = &FHalvings[level];
        ++level;
    }
    // The aspect ratio is ignored here because PictureRect has already chosen the proportions.
    FScaledPixmap = QPixmap::fromImage(source->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return FScaledPixmap;
}

void TImageAspect::Paint()
{
    QPainter painter(this);
    const QColor fill = FillColor();
    // Until a picture has been assigned, the whole area is filled and no palette is touched.
    if (!FPictureSet) {
        painter.fillRect(rect(), fill);
        return;
    }

    // A palette picture brings its palette to the front while the view has
    // the keyboard focus; the earlier palette goes back afterwards.
    TPaletteDevice device(this, FPaletteLog);
    bool paletteSelected = false;
    unsigned previousPalette = 0;
    const TBitmap* bitmap = FOwnedPicture->AsBitmap();
    if (hasFocus() && bitmap && bitmap->PaletteHandle() != 0) {
        previousPalette = device.SelectPalette(bitmap->PaletteHandle(), false);
        paletteSelected = true;
        device.RealizePalette();
    }
    auto restorePalette = [&] {
        if (paletteSelected)
            device.SelectPalette(previousPalette, true);
    };

    // restorePalette runs on both exits, so an exception from drawing still puts back the earlier
    // palette before it propagates.
    try {
        const QRect r = PictureRect();
        if (!r.isEmpty()) {
            PrepareImage();
            if (!FImage.isNull()) {
                // At the picture's own size the unscaled pixmap is drawn, converted once and
                // reused on later paints.
                if (r.size() == FImage.size()) {
                    if (FNaturalPixmap.isNull())
                        FNaturalPixmap = QPixmap::fromImage(FImage);
                    painter.drawPixmap(r.topLeft(), FNaturalPixmap);
                } else {
                    painter.drawPixmap(r.topLeft(), ScaledPixmap(r.size()));
                }
            }
        }
        // Only the area outside the picture rectangle is filled, so the picture is not overdrawn.
        // With an empty rectangle that is the whole view.
        painter.setClipRegion(QRegion(rect()).subtracted(QRegion(r)));
        painter.fillRect(rect(), fill);
        painter.setClipping(false);
    } catch (...) {
        restorePalette();
        throw;
    }
    restorePalette();
}

void TImageAspect::paintEvent(QPaintEvent*)
{
    GuardPaint([this] { Paint(); }, [this](const std::exception& error) { ReportError(error); },
        "Unknown error while painting");
}

void TImageAspect::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The view repaints fully after a resize, since PictureRect depends on the client size and
    // centring moves the picture.
    update();
}

void TImageAspect::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only a left double-click activates, and the event goes on to the base class either way.
    if (event->button() == Qt::LeftButton)
        emit Activated();
    QWidget::mouseDoubleClickEvent(event);
}

void TImageAspect::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter with no modifier other than the keypad flag activates and is consumed. Shift+Enter and
    // all other keys go to the base class.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        emit Activated();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TImageAspect::ReportError(const std::exception& error)
{
    ReportDeferred(this, error, [this](const QString& message) {
        // With nothing connected to PaintFailed the report is not taken, and ReportDeferred turns
        // the message into a warning.
        if (!isSignalConnected(QMetaMethod::fromSignal(&TImageAspect::PaintFailed)))
            return false;
        emit PaintFailed(message);
        return true;
    });
}
