#include "AboutForm.h"

#include "BmpReader.h"
#include "EPlatformError.h"
#include "GlyphcutResources.h"
#include "PlatformMessages.h"
#include "QtAdapters.h"
#include "TBitmap.h"
#include "wiaTile.h"

#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QWindow>

#include <array>

namespace {

// The raw bytes of an embedded file.
QByteArray ResourceBytes(const char* name)
{
    QFile file(QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        throw EPlatformError(PlatformMessages::SInvalidBitmap);
    return file.readAll();
}

void LoadResourceBitmap(const char* name, TBitmap& target)
{
    const QByteArray bytes = ResourceBytes(name);
    TBmpReader::LoadFromBuffer(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()), target);
}

// How long after showing a window manager may take to frame the box.
constexpr qint64 FramingMilliseconds = 2000;

QMargins FrameMargins(const QWidget* widget)
{
    const QWindow* window = widget ? widget->windowHandle() : nullptr;
    return window ? window->frameMargins() : QMargins();
}

} // namespace

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    InitGlyphcutResources();
    setupUi(this);

    setFixedSize(ClientWidth, ClientHeight);

    // The tile keeps the transparent colour that the form gives it; taking
    // the picture would otherwise set the picture's own.
    const TColor tranColor = wiaTile1->TranColor();
    TBitmap tile;
    LoadResourceBitmap(GlyphcutResources::TileFile, tile);
    wiaTile1->WriteImage(&tile);
    wiaTile1->WriteTranColor(tranColor);

    TBitmap logo;
    LoadResourceBitmap(GlyphcutResources::LogoFile, logo);
    Image1->setPixmap(QPixmap::fromImage(ToRgbImage(logo, TOneBitColours::Palette())));

    connect(OKBtn, &QPushButton::clicked, this, &TAboutForm::OKBtnClick);
    urlEmail->installEventFilter(this);
    urlWebsite->installEventFilter(this);
    FitLabels();
}

TAboutForm::~TAboutForm() = default;

void TAboutForm::SetLogo(const QIcon& icon)
{
    // Stretched into its place; sized to the picture it holds.
    const QPixmap pixmap = icon.pixmap(QSize(32, 32));
    LogoIcon->setPixmap(pixmap);
    if (!pixmap.isNull())
        LogoIcon->resize(pixmap.deviceIndependentSize().toSize());
}

void TAboutForm::FitLabels()
{
    for (QLabel* label : {lblProductName, lblVersion, Label3, lblAuthor, Label5, Label6, urlEmail, urlWebsite})
        label->resize(label->sizeHint());
}

QString TAboutForm::LinkText(const QString& text)
{
    // A zero-terminated buffer of MaxLinkLength + 1 characters: the text is
    // cut at its end and at its first zero.
    std::array<QChar, MaxLinkLength + 1> buffer{};
    int length = 0;
    for (; length < MaxLinkLength && length < text.size() && !text[length].isNull(); ++length)
        buffer[std::size_t(length)] = text[length];
    // Half a character pair would make the address unreadable.
    if (length > 0 && buffer[std::size_t(length) - 1].isHighSurrogate())
        --length;
    return QString(buffer.data(), length);
}

void TAboutForm::OpenLink(const QString& text)
{
    // The desktop's answer is not looked at: a link that cannot be opened
    // leaves the box as it is.
    QDesktopServices::openUrl(QUrl(LinkText(text)));
}

void TAboutForm::OKBtnClick()
{
    done(1);
}

void TAboutForm::urlWebsiteClick()
{
    OpenLink(urlWebsite->text());
}

void TAboutForm::urlEmailClick()
{
    OpenLink("mailto:" + urlEmail->text());
}

void TAboutForm::reject()
{
    OKBtn->click();
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        // Shown inside the manager's frame: its margins are known now, and
        // the box is centred once more by them.
        if (!FFrameKnown && FShownFor.isValid() && FShownFor.elapsed() < FramingMilliseconds
            && !FrameMargins(this).isNull()) {
            FFrameKnown = true;
            CentreFrame();
        }
        return QDialog::eventFilter(watched, event);
    }
    if (watched != urlEmail && watched != urlWebsite)
        return QDialog::eventFilter(watched, event);
    // A click is a press and a release of the left button on the same link.
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            FPressedLink = watched;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const bool click = FPressedLink == watched
                && static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint());
            FPressedLink = nullptr;
            if (click) {
                if (watched == urlEmail)
                    urlEmailClick();
                else
                    urlWebsiteClick();
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutForm::CentreFrame()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Before the manager has framed the box, the owner's frame is the best
    // guess of its frame.
    QMargins margins = FrameMargins(this);
    if (margins.isNull() && parentWidget())
        margins = FrameMargins(parentWidget()->window());
    const QSize frame = size().grownBy(margins);
    const QRect area = screen->geometry();
    const QPoint corner(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
    // Placed by its client area, which means the same before and after the
    // manager has put a frame around it.
    const QRect client(corner + QPoint(margins.left(), margins.top()), size());
    if (geometry() != client)
        setGeometry(client);
}

void TAboutForm::showEvent(QShowEvent* event)
{
    // Centred on the screen every time it is shown, frame included.
    FShownFor.start();
    FFrameKnown = false;
    CentreFrame();
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
    QDialog::showEvent(event);
}
