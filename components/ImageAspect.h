#pragma once

#include "TColor.h"
#include "TPaletteLog.h"
#include "TPicture.h"

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <exception>
#include <memory>
#include <vector>

class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;
class TBitmap;

Q_DECLARE_METATYPE(TPicture*)

// Shows its picture inside its client area: with Stretch a larger picture is
// shrunk to fit with its proportions kept (never enlarged), with Center it is
// centred; the rest is filled in the view's colour. Every change of the
// picture repaints the view, so callers load into or assign to Picture().
class TImageAspect : public QWidget {
    Q_OBJECT
    // What a form description writes of each setting is given by the
    // Is...Stored functions below; Qt 6 takes only constants here.
    Q_PROPERTY(TPicture* Picture READ PicturePtr WRITE SetPicture STORED false)
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)

public:
    static constexpr int DefaultWidth = 105;
    static constexpr int DefaultHeight = 105;

    explicit TImageAspect(QWidget* parent = nullptr);
    ~TImageAspect() override;

    // The owned picture itself; every change made on it repaints the view.
    TPicture& Picture() { return *FOwnedPicture; }
    const TPicture& Picture() const { return *FOwnedPicture; }
    TPicture* PicturePtr() const { return FOwnedPicture.get(); }
    // Copies source's graphic into the owned picture (none: empties it).
    void SetPicture(const TPicture* source);

    bool Center() const { return FCenterOn; }
    void SetCenter(bool value);
    bool Stretch() const { return FStretchOn; }
    void SetStretch(bool value);
    // The fill colour: the parent's colour until one is set.
    TColor Color() const;
    void SetColor(TColor value);
    bool ParentColor() const { return !FColorSet; }
    // Follow the parent's colour again.
    void SetParentColor(bool value);
    bool TabStop() const;
    void SetTabStop(bool value);

    // Written to a form description: Picture when it holds a graphic,
    // Center only when true, Stretch and TabStop only when false, Color only
    // after an explicit setting to something other than clWindow.
    bool IsPictureStored() const;
    bool IsCenterStored() const { return FCenterOn; }
    bool IsStretchStored() const { return !FStretchOn; }
    bool IsTabStopStored() const { return !TabStop(); }
    bool IsColorStored() const { return FColorSet && FColor != clWindow; }

    bool PictureSet() const { return FPictureSet; }
    // Where a paint draws the picture in a client area of the given size;
    // an empty rectangle when nothing of it is drawn.
    QRect PictureRect(int clientWidth, int clientHeight) const;
    QRect PictureRect() const { return PictureRect(width(), height()); }
    // The colour that the client area around the picture is filled with.
    QColor FillColor() const;

    // A picture side shrunk from side to limit, the other side scaled
    // alike: limit / side * other, rounded half to even.
    static int ScaledSide(int limit, int side, int other);
    // The palette steps of this view's paints.
    const TPaletteLog& PaletteLog() const { return FPaletteLog; }
    void ClearPaletteLog() { FPaletteLog.Clear(); }

signals:
    // A double-click, or Enter while the view has the focus.
    void Activated();
    // After every change of the picture, once the view has taken it.
    void PictureChanged();
    // What a paint could not finish, once that paint is over; with nothing
    // connected the message goes to qWarning.
    void PaintFailed(const QString& message);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void HandlePictureChange();
    void Paint();
    void PrepareImage();
    const QPixmap& ScaledPixmap(const QSize& size);
    void ReportError(const std::exception& error);

    std::unique_ptr<TPicture> FOwnedPicture;
    bool FStretchOn = true;
    bool FCenterOn = true;
    bool FPictureSet = false;

    TColor FColor = clWindow;
    bool FColorSet = false;
    TPaletteLog FPaletteLog;

    // Made from the picture on its first paint after a change, so that
    // painting a large sheet stays cheap: the picture at its own size, a
    // chain of halved copies to scale from, and the last scaled result.
    bool FImageValid = false;
    QImage FImage;
    QPixmap FNaturalPixmap;
    std::vector<QImage> FHalvings;
    QPixmap FScaledPixmap;
};
