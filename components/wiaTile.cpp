#include "wiaTile.h"

#include "DeferredError.h"
#include "EPlatformError.h"
#include "PlatformMessages.h"
#include "QtAdapters.h"
#include "RasterOps.h"
#include "TCanvas.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPainter>
#include <QPalette>
#include <QtGlobal>

#include <algorithm>
#include <stdexcept>
#include <string>

std::int32_t TwiaTile::WarningCount = 0;

namespace {

// Whether a one-bit bitmap's two colours are black and white.
bool PlainMono(const TBitmap& bitmap)
{
    const std::vector<TColor>& palette = bitmap.Palette();
    return palette.size() == 2
        && ((palette[0] == clBlack && palette[1] == clWhite) || (palette[0] == clWhite && palette[1] == clBlack));
}

} // namespace

TwiaTile::TwiaTile(QWidget* parent)
    : QWidget(parent)
{
    FUserImage = std::make_unique<TBitmap>();
    FTileBitmap = std::make_unique<TBitmap>();
    FMaskBitmap = std::make_unique<TBitmap>();
    FUserImage->OnChange = [this] {
        FImagesValid = false;
        ImageChanged(FUserImage.get());
    };
    FTileBitmap->OnChange = [this] { FImagesValid = false; };
    FMaskBitmap->OnChange = [this] { FImagesValid = false; };
    FSilhouetteColor = DefaultFadeColor;
    FCurrentMode = DefaultTileMode;

    // No background of our own: the parent's pixels lie beneath the tiles.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent, false);

    setGeometry(0, 0, DefaultWidth, DefaultHeight);
    FAlign = DefaultAlign;
    WatchParent();
    ApplyAlign();
}

TwiaTile::~TwiaTile()
{
    if (FWatchedParent)
        FWatchedParent->removeEventFilter(this);
    FTileBitmap.reset();
    FMaskBitmap.reset();
    FUserImage->OnChange = nullptr;
    FUserImage.reset();
}

void TwiaTile::WriteImage(TBitmap* value)
{
    if (!value) {
        FTileBitmap->SetHeight(0);
        FTileBitmap->SetWidth(0);
        return;
    }
    FTransparentKey = value->TransparentColor();
    if (value == FUserImage.get()) {
        // Copying the picture onto itself changes nothing and so would not
        // rebuild; the transparent colour may have changed all the same.
        ImageChanged(this);
        return;
    }
    FUserImage->Assign(value);
}

void TwiaTile::WriteTranColor(TColor value)
{
    FTransparentKey = value;
    ImageChanged(this);
}

void TwiaTile::WriteFadeColor(TColor value)
{
    FSilhouetteColor = value;
    ImageChanged(this);
}

void TwiaTile::WriteTileMode(TwiaTileMode value)
{
    if (value == FCurrentMode)
        return;
    FCurrentMode = value;
    ImageChanged(this);
}

bool TwiaTile::ReadTransparent() const
{
    return FCurrentMode == tmTransparent;
}

void TwiaTile::WriteTransparent(bool value)
{
    WriteTileMode(value ? tmTransparent : tmNormal);
    WarnTileMode();
}

bool TwiaTile::ReadFaded() const
{
    return FCurrentMode == tmFaded;
}

void TwiaTile::WriteFaded(bool value)
{
    if (value)
        WriteTileMode(tmFaded);
    else if (FCurrentMode == tmFaded)
        WriteTileMode(tmTransparent);
    WarnTileMode();
}

void TwiaTile::SetAlign(TAlign value)
{
    FAlign = value;
    ApplyAlign();
}

bool TwiaTile::IsImageStored() const
{
    return !FUserImage->Empty();
}

bool TwiaTile::IsFadeColorStored() const
{
    return FSilhouetteColor != DefaultFadeColor;
}

bool TwiaTile::IsTileModeStored() const
{
    return FCurrentMode != DefaultTileMode;
}

bool TwiaTile::IsAlignStored() const
{
    return FAlign != DefaultAlign;
}

void TwiaTile::SetDesigning(bool value)
{
    if (value)
        FComponentState.Include(csDesigning);
    else
        FComponentState.Exclude(csDesigning);
    update();
}

void TwiaTile::BeginLoading()
{
    FComponentState.Include(csLoading);
}

void TwiaTile::Loaded()
{
    FComponentState.Exclude(csLoading);
}

void TwiaTile::ImageChanged(void*)
{
    TBitmap& tile = *FTileBitmap;
    TBitmap& mask = *FMaskBitmap;
    tile.Assign(FUserImage.get());
    mask.Assign(FUserImage.get());
    const HDC tileDC = tile.Canvas()->Handle();
    const HDC maskDC = mask.Canvas()->Handle();
    const TColor savedBk = GetBkColor(tileDC);
    mask.SetWidth(tile.Width());
    mask.SetHeight(tile.Height());
    mask.SetMonochrome(true);
    // A one-bit picture with a colour table of its own stays one bit above;
    // the mask is converted by its colours all the same, so that it holds
    // black and white and nothing of the picture's table.
    if (!PlainMono(mask)) {
        mask.SetMonochrome(false);
        mask.SetMonochrome(true);
    }
    // The block operations below work in true colour, which has no palette:
    // the picture's is kept for the palette query.
    FPreparedPalette = tile.PaletteHandle();

    if (FCurrentMode != tmNormal) {
        // The colour rules of the block copies hold between true colour and
        // one bit per pixel; one-bit and palette pictures are worked on in
        // true colour, so that their pixels of the transparent colour
        // become exactly black, white or the parent's colour.
        if (tile.PixelFormat() != pf24bit && tile.PixelFormat() != pf32bit)
            tile.SetPixelFormat(pf24bit);
        const int width = tile.Width();
        const int height = tile.Height();

        // The mask: white where the picture has the transparent colour.
        SetBkColor(tileDC, FTransparentKey);
        BitBlt(maskDC, 0, 0, width, height, tileDC, 0, 0, SRCCOPY);

        if (FCurrentMode == tmTransparent) {
            // The mask's white arrives as black: the transparent pixels
            // turn black, all others keep their colour.
            SetBkColor(tileDC, clBlack);
            SetTextColor(tileDC, clWhite);
            BitBlt(tileDC, 0, 0, width, height, maskDC, 0, 0, SRCAND);
            SetBkColor(tileDC, savedBk);
        } else {
            // The silhouette in one copy: the mask's white (the transparent
            // pixels) arrives as the parent's colour, its black as the fade
            // colour. Made in one step, a fade colour that is itself white
            // survives beside the parent's colour.
            SetBkColor(tileDC, ParentColor());
            SetTextColor(tileDC, FSilhouetteColor);
            BitBlt(tileDC, 0, 0, width, height, maskDC, 0, 0, SRCCOPY);
            SetBkColor(tileDC, savedBk);
            mask.SetMonochrome(false);
        }
    }

    update();
    emit Rebuilt();
}

TColor TwiaTile::ParentColor() const
{
    // Without a parent yet, the colour that a parent form starts with.
    const QWidget* parent = parentWidget();
    if (!parent)
        return clBtnFace;
    return FromQColor(parent->palette().color(parent->backgroundRole()));
}

unsigned TwiaTile::GetPalette() const
{
    if (FTileBitmap->Height() <= 0 || FTileBitmap->Width() <= 0)
        return 0;
    switch (FCurrentMode) {
    case tmFaded:
        return FMaskBitmap->PaletteHandle() ? FMaskBitmap->PaletteHandle() : FPreparedPalette;
    case tmTransparent:
        return FTileBitmap->PaletteHandle() ? FTileBitmap->PaletteHandle() : FPreparedPalette;
    case tmNormal:
        return FUserImage->PaletteHandle();
    }
    return 0;
}

std::vector<QRect> TwiaTile::TileRects() const
{
    std::vector<QRect> rects;
    const int tileWidth = FTileBitmap->Width();
    const int tileHeight = FTileBitmap->Height();
    if (tileWidth <= 0 || tileHeight <= 0)
        return rects;
    for (int y = 0; y < height(); y += tileHeight)
        for (int x = 0; x < width(); x += tileWidth)
            rects.emplace_back(x, y, std::min(tileWidth, width() - x), std::min(tileHeight, height() - y));
    return rects;
}

void TwiaTile::WarnTileMode()
{
    if (!FComponentState.Contains(csDesigning))
        return;
    if (FComponentState.Contains(csLoading))
        return;
    if (WarningCount >= MaxWarnings)
        return;
    ++WarningCount;
    ShowTileModeWarning();
}

void TwiaTile::ShowTileModeWarning()
{
    QApplication::beep();
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(WarningCaption), QString::fromLatin1(WarningText),
        QMessageBox::Ok, window());
    box.exec();
}

void TwiaTile::PrepareImages()
{
    if (FImagesValid)
        return;
    // Marked first: images that cannot be made are reported by one paint,
    // not again by every paint until the bitmaps change.
    FImagesValid = true;
    FTileImage = QImage();
    FMaskImage = QImage();
    FUserQImage = QImage();
    switch (FCurrentMode) {
    case tmFaded:
        FTileImage = ToRgbImage(*FTileBitmap, TOneBitColours::Palette());
        break;
    case tmTransparent:
        FTileImage = ToRgbImage(*FTileBitmap, TOneBitColours::Palette());
        FMaskImage = ToRgbImage(*FMaskBitmap, TOneBitColours::Palette());
        break;
    case tmNormal:
        FUserQImage = ToRgbImage(*FUserImage, TOneBitColours::Palette());
        break;
    }
}

void TwiaTile::Paint()
{
    QPainter painter(this);
    if (FTileBitmap->Height() <= 0 || FTileBitmap->Width() <= 0) {
        if (FComponentState.Contains(csDesigning))
            painter.fillRect(rect(), QColor(ToQRgb(clGray)));
        return;
    }
    PrepareImages();
    for (const QRect& r : TileRects()) {
        const QRect source(0, 0, r.width(), r.height());
        switch (FCurrentMode) {
        case tmFaded:
            painter.drawImage(r.topLeft(), FTileImage, source);
            break;
        case tmNormal:
            painter.drawImage(r.topLeft(), FUserQImage, source);
            break;
        case tmTransparent:
            painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            painter.drawImage(r.topLeft(), FMaskImage, source);
            painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
            painter.drawImage(r.topLeft(), FTileImage, source);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            break;
        }
    }
}

void TwiaTile::paintEvent(QPaintEvent*)
{
    GuardPaint([this] { Paint(); }, [this](const std::exception& error) { ReportError(error); },
        "Unknown error while painting the tiles");
}

bool TwiaTile::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange) {
        WatchParent();
        try {
            ApplyAlign();
        } catch (const std::exception& error) {
            ReportError(error);
        }
    }
    return QWidget::event(event);
}

bool TwiaTile::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FWatchedParent && event->type() == QEvent::Resize) {
        try {
            ApplyAlign();
        } catch (const std::exception& error) {
            ReportError(error);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TwiaTile::WatchParent()
{
    QWidget* parent = parentWidget();
    if (parent == FWatchedParent)
        return;
    if (FWatchedParent)
        FWatchedParent->removeEventFilter(this);
    FWatchedParent = parent;
    if (FWatchedParent)
        FWatchedParent->installEventFilter(this);
}

void TwiaTile::ApplyAlign()
{
    const QWidget* parent = parentWidget();
    if (!parent)
        return;
    const QRect area = parent->rect();
    switch (FAlign) {
    case alNone:
        break;
    case alTop:
        setGeometry(0, 0, area.width(), height());
        break;
    case alBottom:
        setGeometry(0, area.height() - height(), area.width(), height());
        break;
    case alLeft:
        setGeometry(0, 0, width(), area.height());
        break;
    case alRight:
        setGeometry(area.width() - width(), 0, width(), area.height());
        break;
    case alClient:
        setGeometry(area);
        break;
    }
}

void TwiaTile::ReportError(const std::exception& error)
{
    ReportDeferred(this, error, [this](const QString& message) {
        if (!isSignalConnected(QMetaMethod::fromSignal(&TwiaTile::PaintFailed)))
            return false;
        emit PaintFailed(message);
        return true;
    });
}
