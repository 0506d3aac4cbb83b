#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QMargins>
#include <QString>

#include "ui_AboutForm.h"

class QEvent;
class QIcon;
class QShowEvent;

// The about box: the program's icon, name, version, a comment, the author
// and two links over a tiled background, closed with OK, Enter or Esc. It is
// built from AboutForm.ui for one showing; its controls are the form's own
// fields (LogoIcon, lblProductName ... lblComments).
class TAboutForm : public QDialog, public Ui::AboutForm {
    Q_OBJECT

public:
    static constexpr int ClientWidth = 353;
    static constexpr int ClientHeight = 345;
    // The links hand at most this many characters to the desktop.
    static constexpr int MaxLinkLength = 255;

    // Throws EPlatformError when an embedded picture cannot be read.
    explicit TAboutForm(QWidget* parent = nullptr);
    ~TAboutForm() override;

    // A copy of the icon, at its 32 x 32 size.
    void SetLogo(const QIcon& icon);
    // Sizes the labels that follow their captions to their texts.
    void FitLabels();

    // What a link hands to the desktop: the text up to its first zero
    // character, cut to MaxLinkLength characters.
    static QString LinkText(const QString& text);

public slots:
    void OKBtnClick();
    void urlWebsiteClick();
    void urlEmailClick();
    // Esc presses OK, as the box's cancel button.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static void OpenLink(const QString& text);
    // Puts the middle of the frame, title bar included, on the middle of
    // the screen, with the frame's margins as far as they are known yet.
    void CentreFrame();

    QObject* FPressedLink = nullptr;
    // A window manager frames the box after it is shown: once the frame is
    // known (within a short while after showing) the box is centred again.
    QElapsedTimer FShownFor;
    bool FFrameKnown = false;
};
