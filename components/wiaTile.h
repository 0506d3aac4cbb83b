#pragma once

#include "TAlign.h"
#include "TBitmap.h"
#include "TColor.h"
#include "TComponentState.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

class QEvent;
class QPaintEvent;

// How the picture is laid into the tiles.
enum TwiaTileMode : std::uint8_t {
    tmFaded = 0,       // a two-colour silhouette in the fade colour on the parent's colour
    tmTransparent = 1, // pixels of the transparent colour show what lies beneath
    tmNormal = 2,      // the picture unchanged
};

// Fills its whole area with a picture repeated in tiles, from the top-left
// corner, cut at the right and bottom edges. It paints no background of its
// own: in tmTransparent the parent's pixels show through the picture's
// transparent colour. The derived bitmaps are rebuilt in full whenever the
// picture, the mode or a colour changes, so that painting only copies them.
class TwiaTile : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TBitmap* Image READ Image WRITE WriteImage)
    Q_PROPERTY(TColor TranColor READ TranColor WRITE WriteTranColor)
    Q_PROPERTY(TColor FadeColor READ FadeColor WRITE WriteFadeColor)
    Q_PROPERTY(bool Transparent READ ReadTransparent WRITE WriteTransparent STORED false)
    Q_PROPERTY(bool Faded READ ReadFaded WRITE WriteFaded STORED false)
    Q_PROPERTY(TwiaTileMode TileMode READ TileMode WRITE WriteTileMode)
    Q_PROPERTY(TAlign Align READ Align WRITE SetAlign)

public:
    static constexpr TColor DefaultFadeColor = clBtnHighlight;
    static constexpr TwiaTileMode DefaultTileMode = tmFaded;
    static constexpr TAlign DefaultAlign = alClient;
    static constexpr int DefaultWidth = 64;
    static constexpr int DefaultHeight = 64;

    // The compatibility warnings shown in this process, over all instances.
    static std::int32_t WarningCount;
    static constexpr std::int32_t MaxWarnings = 3;
    static constexpr const char* WarningCaption = "Warning";
    static constexpr const char* WarningText
        = "It is recommended that you use the TileMode property instead of the Transparent/Faded combination.";
    explicit TwiaTile(QWidget* parent = nullptr);
    ~TwiaTile() override;

    // The picture object itself; changes made on it rebuild the tiles.
    TBitmap* Image() const { return FUserImage.get(); }
    // Takes the bitmap's TransparentColor as TranColor, then copies the
    // bitmap. No bitmap: the tiles disappear, the picture stays.
    void WriteImage(TBitmap* value);

    TColor TranColor() const { return FTransparentKey; }
    void WriteTranColor(TColor value);
    TColor FadeColor() const { return FSilhouetteColor; }
    void WriteFadeColor(TColor value);
    TwiaTileMode TileMode() const { return FCurrentMode; }
    void WriteTileMode(TwiaTileMode value);

    // Older switches, mapped onto TileMode; never stored.
    bool ReadTransparent() const;
    void WriteTransparent(bool value);
    bool ReadFaded() const;
    void WriteFaded(bool value);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value);

    // Whether a form description writes the property: Image when the
    // picture is not empty, the others when not at their default;
    // TranColor always, Transparent and Faded never.
    bool IsImageStored() const;
    bool IsFadeColorStored() const;
    bool IsTileModeStored() const;
    bool IsAlignStored() const;

    TComponentState ComponentState() const { return FComponentState; }
    // csDesigning: edited in a form designer (grey when empty, warnings).
    void SetDesigning(bool value);
    // Brackets the application of stored settings; no warning in between.
    void BeginLoading();
    void Loaded();

    // Rebuilds the derived bitmaps from the picture, then repaints.
    void ImageChanged(void* sender);

    // The palette that painting needs: 0 when there is nothing to tile,
    // else the picture's (the derived bitmaps are true colour in
    // tmTransparent and tmFaded, made from that palette).
    unsigned GetPalette() const;

    // The tiles that a paint draws, each cut at the control's bounds, row by
    // row from the top, left to right within a row.
    std::vector<QRect> TileRects() const;

    const TBitmap& TileBitmap() const { return *FTileBitmap; }
    const TBitmap& MaskBitmap() const { return *FMaskBitmap; }

signals:
    // A rebuild has run to its end.
    void Rebuilt();
    // What a paint or an alignment could not finish, once that event is
    // over; with nothing connected the message goes to qWarning.
    void PaintFailed(const QString& message);

protected:
    // The compatibility warning itself, once counted: a beep and a modal
    // box over the control's window.
    virtual void ShowTileModeWarning();

    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WarnTileMode();
    void Paint();
    void ApplyAlign();
    void WatchParent();
    TColor ParentColor() const;
    void PrepareImages();
    void ReportError(const std::exception& error);

    std::unique_ptr<TBitmap> FTileBitmap;
    std::unique_ptr<TBitmap> FUserImage;
    TwiaTileMode FCurrentMode = tmFaded;
    TColor FTransparentKey = clBlack;
    TColor FSilhouetteColor = clBtnHighlight;
    std::unique_ptr<TBitmap> FMaskBitmap;

    TAlign FAlign = alClient;
    TComponentState FComponentState;
    QPointer<QWidget> FWatchedParent;
    // The palette of the picture that the derived bitmaps were made from.
    unsigned FPreparedPalette = 0;
    // What painting draws, made from the derived bitmaps once after they change.
    bool FImagesValid = false;
    QImage FTileImage;
    QImage FMaskImage;
    QImage FUserQImage;
};
