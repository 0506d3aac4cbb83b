// The about box: its texts, links, keys, build per showing, layout and the
// embedded pictures it shows.

#include "AboutDialog.h"
#include "AboutForm.h"
#include "Bevel.h"
#include "BmpReader.h"
#include "GlyphcutResources.h"
#include "ModalBoxDriver.h"
#include "TBitmap.h"
#include "wiaTile.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

// Runs Execute while `inspect` looks at the shown form; `close` then ends the
// showing. A box that is still open after a few seconds is closed by force,
// so a failing test cannot hang.
struct TShowing {
    // Set from the form's visibility when the driver first meets it, so it stays false if no
    // TAboutForm ever appears during the showing.
    bool Shown = false;
    bool ClosedByForce = false;
    // Stays -1 unless QDialog::finished arrives, so a box that was torn down without finishing is
    // told apart from one that returned a result.
    int Result = -1;
};

// The driver hands each modal box it meets to the lambda; boxes that are not a TAboutForm are
// passed over, so any other box is left to the driver's forced close. The returned record is
// filled only after Run has come back.
TShowing ExecuteWith(TAboutDialog& dialog, const std::function<void(TAboutForm*)>& inspect,
    const std::function<void(TAboutForm*)>& close)
{
    TShowing showing;
    // Captures by reference are sound because the driver calls back only inside Run, while
    // showing, inspect and close are all still alive.
    TModalBoxDriver driver([&](QWidget* box) {
        auto* form = qobject_cast<TAboutForm*>(box);
        if (!form)
            return;
        showing.Shown = form->isVisible();
        // Connected before close is called, so the finished signal that closing sends is recorded
        // in Result.
        QObject::connect(form, &QDialog::finished, [&showing](int result) { showing.Result = result; });
        inspect(form);
        close(form);
    });
    // Run returns only once Execute's modal loop has ended, either by close or by the driver's
    // forced close.
    driver.Run([&] { dialog.Execute(); });
    // Any forced close at all, not just one, marks the showing as ended by force.
    showing.ClosedByForce = driver.ClosedByForce() > 0;
    return showing;
}

void PressOK(TAboutForm* form)
{
    QTest::mouseClick(form->OKBtn, Qt::LeftButton);
}

// Registers the resources before opening, so a resource path from GlyphcutResources resolves. If
// the file cannot be opened it returns an empty array, which the callers' size checks then reject.
QByteArray ResourceBytes(const char* name)
{
    InitGlyphcutResources();
    QFile file(QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void LoadResource(const char* name, TBitmap& target)
{
    const QByteArray bytes = ResourceBytes(name);
    TBmpReader::LoadFromBuffer(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()), target);
}

// Reads a little-endian 16-bit value. For example, the bytes 0x01, 0x00 give 1. Each byte goes
// through uint8_t before widening, so a byte such as 0xFF counts as 255 rather than being
// sign-extended.
unsigned Le16(const QByteArray& b, int at)
{
    return unsigned(std::uint8_t(b[at])) | unsigned(std::uint8_t(b[at + 1])) << 8;
}

// The tile's shade of each pixel, 0 the darkest, by the order of the colours.
std::vector<std::vector<int>> ShadeRanks(const TBitmap& tile, const std::vector<TColor>& shades)
{
    // Indexed as ranks[y][x], row first, to match how the seamless test walks rows and columns.
    std::vector<std::vector<int>> ranks(std::size_t(tile.Height()), std::vector<int>(std::size_t(tile.Width())));
    for (int y = 0; y < tile.Height(); ++y)
        for (int x = 0; x < tile.Width(); ++x) {
            const TColor c = tile.Pixel(x, y);
            // A colour missing from shades gets shades.size() as its rank. With 3 shades, an
            // unlisted colour ranks 3.
            ranks[std::size_t(y)][std::size_t(x)] = int(std::find(shades.begin(), shades.end(), c) - shades.begin());
        }
    return ranks;
}

// Whether the box runs on an X display that a window manager frames.
bool HasWindowManager()
{
    // Only the xcb platform is probed; any other platform answers false, so the window-manager
    // tests skip there.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return false;
    QWidget probe;
    probe.resize(50, 50);
    probe.show();
    // A probe that never gets exposed also counts as having no window manager.
    if (!QTest::qWaitForWindowExposed(&probe))
        return false;
    // Gives a manager time to frame the probe before its margins are read.
    QTest::qWait(100);
    // Non-zero frame margins mean something drew a frame around the window.
    return !probe.windowHandle()->frameMargins().isNull();
}

} // namespace

// Collects every URL that QDesktopServices routes to it. The slot must stay named Open, because
// the handler is registered by that string.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    QStringList Urls;
public slots:
    void Open(const QUrl& url) { Urls << url.toString(); }
};

class tst_AboutDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void texts_data();
    void texts();
    void mainWindowValues();
    void links_data();
    void links();
    void linkTextStopsAtZero();
    void closing_data();
    void closing();
    void freshFormEachCall();
    void tilePaintFailureReachesTheOwner();
    void onlyOKTakesFocus();
    void dialogOfTheOwnersWindow_data();
    void dialogOfTheOwnersWindow();
    void windowManagerHints();
    void minimisedWithItsOwner();
    void layout_data();
    void layout();
    void windowFrame();
    void labelsFollowCaptions();
    void longCommentIsCut();
    void tileSettings();
    void tilePicture();
    void tileIsSeamless();
    void logoPicture();
    void mainIcon();

private:
    // Outlives the handler registration, which lasts until cleanupTestCase unsets it.
    TUrlCatcher FCatcher;
};

void tst_AboutDialog::initTestCase()
{
    InitGlyphcutResources();
    // The application icon is set here so that mainIcon can check that QApplication::windowIcon is
    // not null.
    QApplication::setWindowIcon(QIcon(GlyphcutResources::IconFile));
    // Routing these schemes to the catcher means a clicked link opens nothing outside the test,
    // and the links test can read what was handed over.
    for (const char* scheme : {"mailto", "http", "https"})
        QDesktopServices::setUrlHandler(scheme, &FCatcher, "Open");
}

void tst_AboutDialog::cleanupTestCase()
{
    // Unset so QDesktopServices keeps no pointer to the catcher once the test object is gone.
    for (const char* scheme : {"mailto", "http", "https"})
        QDesktopServices::unsetUrlHandler(scheme);
}

void tst_AboutDialog::texts_data()
{
    QTest::addColumn<QString>("productName");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("versionText");

    // The caption is "About " + name + "..." and the version label is "Version " + version, as
    // each row shows.
    QTest::newRow("named") << "GLYPHCUT"
                           << "1.00"
                           << "About GLYPHCUT..."
                           << "Version 1.00";
    // With an empty name the caption still keeps both pieces around it, giving "About ...".
    QTest::newRow("empty name") << ""
                                << "1.00"
                                << "About ..."
                                << "Version 1.00";
    QTest::newRow("empty version") << "GLYPHCUT"
                                   << ""
                                   << "About GLYPHCUT..."
                                   << "Version ";
    // With Qt::PlainText expected, this row proves that "<b>" and "&" are shown as characters
    // rather than read as markup.
    QTest::newRow("markup stays text") << "<b>X</b>"
                                       << "2 & 3"
                                       << "About <b>X</b>..."
                                       << "Version 2 & 3";
}

void tst_AboutDialog::texts()
{
    QFETCH(QString, productName);
    QFETCH(QString, version);
    QFETCH(QString, caption);
    QFETCH(QString, versionText);

    TAboutDialog dialog;
    dialog.SetProductName(productName);
    dialog.SetVersion(version);
    QString shownCaption, shownName, shownVersion;
    Qt::TextFormat format = Qt::AutoText;
    const TShowing showing = ExecuteWith(
        dialog,
        [&](TAboutForm* form) {
            shownCaption = form->windowTitle();
            shownName = form->lblProductName->text();
            shownVersion = form->lblVersion->text();
            // The format is read so that the markup row proves the label stays plain text even
            // though its own text matches.
            format = form->lblProductName->textFormat();
        },
        PressOK);

    QVERIFY(showing.Shown);
    QVERIFY(!showing.ClosedByForce);
    QCOMPARE(shownCaption, caption);
    QCOMPARE(shownName, productName);
    QCOMPARE(shownVersion, versionText);
    QCOMPARE(format, Qt::PlainText);
}

void tst_AboutDialog::mainWindowValues()
{
    TAboutDialog dialog;
    // These values go through Qt's property system, so each name must be a property of
    // TAboutDialog; reading Author back confirms that setting a property reaches the dialog.
    dialog.setProperty("ProductName", "GLYPHCUT");
    dialog.setProperty("Version", "1.00");
    dialog.setProperty(
        "Comment", "A simple bitmap to FontData converter. Use with HDRMAKER to make a Pascal include file.");
    dialog.setProperty("Author", "T. R. Helm");
    dialog.setProperty("Email", "team@glyphcut.org");
    dialog.setProperty("Website", "https://glyphcut.org");
    QCOMPARE(dialog.Author(), QString("T. R. Helm"));

    std::map<QString, QString> texts;
    QColor linkColour;
    bool underlined = false;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    bool commentWraps = false;
    const TShowing showing = ExecuteWith(
        dialog,
        [&](TAboutForm* form) {
            // Keyed by objectName. A label missing from the map reads as an empty QString under
            // operator[], so a renamed label fails its comparison instead of crashing.
            for (QLabel* label : form->findChildren<QLabel*>())
                texts[label->objectName()] = label->text();
            texts["caption"] = form->windowTitle();
            // Polished first so that the palette read below reflects the style and any style sheet
            // applied to the link.
            form->urlEmail->ensurePolished();
            linkColour = form->urlEmail->palette().color(form->urlEmail->foregroundRole());
            underlined = form->urlWebsite->font().underline() && form->urlEmail->font().underline();
            cursor = form->urlWebsite->cursor().shape();
            commentWraps = form->lblComments->wordWrap();
        },
        PressOK);

    QVERIFY(showing.Shown);
    QCOMPARE(texts["caption"], QString("About GLYPHCUT..."));
    QCOMPARE(texts["lblProductName"], QString("GLYPHCUT"));
    QCOMPARE(texts["lblVersion"], QString("Version 1.00"));
    QCOMPARE(texts["lblComments"],
        QString("A simple bitmap to FontData converter. Use with HDRMAKER to make a Pascal include file."));
    QCOMPARE(texts["Label3"], QString("Written by :"));
    QCOMPARE(texts["lblAuthor"], QString("T. R. Helm"));
    QCOMPARE(texts["Label5"], QString("E-mail :"));
    QCOMPARE(texts["Label6"], QString("Web page :"));
    QCOMPARE(texts["urlEmail"], QString("team@glyphcut.org"));
    QCOMPARE(texts["urlWebsite"], QString("https://glyphcut.org"));
    QCOMPARE(linkColour, QColor(0, 255, 255));
    QVERIFY(underlined);
    QCOMPARE(cursor, Qt::PointingHandCursor);
    QVERIFY(commentWraps);
}

void tst_AboutDialog::links_data()
{
    QTest::addColumn<bool>("email");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("handed");

    // web is 20 characters, so web255 is web plus 235 'a's, exactly 255 characters.
    const QString web = "https://example.org/";
    const QString web255 = web + QString(255 - web.size(), 'a');
    QTest::newRow("web address") << false << "https://glyphcut.org"
                                 << "https://glyphcut.org";
    QTest::newRow("web 255 whole") << false << web255 << web255;
    // One character over the limit, so only the trailing "b" is dropped.
    QTest::newRow("web 256 loses its last") << false << web255 + "b" << web255;
    QTest::newRow("web far too long") << false << web255 + QString(1000, 'c') << web255;

    // 236 'm's plus the 12 characters of "@example.org" make 248; with the 7 characters of
    // "mailto:" that is 255.
    const QString mail248 = QString(236, 'm') + "@example.org";
    QTest::newRow("e-mail") << true << "team@glyphcut.org"
                            << "mailto:team@glyphcut.org";
    QTest::newRow("e-mail 248 fills 255") << true << mail248 << "mailto:" + mail248;
    // One more character gives 256 after the prefix, so the handed URL loses its final "g".
    QTest::newRow("e-mail 249 is cut") << true << "x" + mail248 << ("mailto:x" + mail248).left(255);
    QTest::newRow("empty e-mail") << true << ""
                                  << "mailto:";
}

void tst_AboutDialog::links()
{
    QFETCH(bool, email);
    QFETCH(QString, caption);
    QFETCH(QString, handed);
    // Guards the table itself: no row may expect more than 255 characters.
    QCOMPARE(handed.size() <= 255, true);

    TAboutDialog dialog;
    if (email)
        dialog.SetEmail(caption);
    else
        dialog.SetWebsite(caption);
    // Cleared because one catcher serves every row.
    FCatcher.Urls.clear();
    bool openAfterClicks = false;
    const TShowing showing = ExecuteWith(
        dialog,
        [&](TAboutForm* form) {
            QLabel* link = email ? form->urlEmail : form->urlWebsite;
            // An empty caption still gives the link a place to click.
            if (link->width() == 0 || link->height() == 0)
                link->resize(10, 10);
            // Clicking twice checks that each click opens the link again and that clicking leaves
            // the box open.
            QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(1, 1));
            QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(1, 1));
            openAfterClicks = form->isVisible();
        },
        PressOK);

    QVERIFY(showing.Shown);
    QVERIFY(openAfterClicks);
    // Two clicks must hand over the same URL twice.
    QCOMPARE(FCatcher.Urls, QStringList({handed, handed}));
}

void tst_AboutDialog::linkTextStopsAtZero()
{
    // LinkText ends at the first NUL, cuts 300 characters down to 255, and leaves an empty string
    // empty.
    QCOMPARE(TAboutForm::LinkText(QString("https://a.example") + QChar(0) + "tail"), QString("https://a.example"));
    QCOMPARE(TAboutForm::LinkText(QString(300, 'x')).size(), 255);
    QCOMPARE(TAboutForm::LinkText(QString()), QString());
}

void tst_AboutDialog::closing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("click");
    // The key column is unused when click is true.
    QTest::newRow("OK") << 0 << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << false;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << false;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << false;
}

void tst_AboutDialog::closing()
{
    QFETCH(int, key);
    QFETCH(bool, click);

    TAboutDialog dialog;
    dialog.SetProductName("GLYPHCUT");
    const TShowing showing = ExecuteWith(
        dialog, [](TAboutForm*) {},
        [&](TAboutForm* form) {
            if (click)
                QTest::mouseClick(form->OKBtn, Qt::LeftButton);
            else
                QTest::keyClick(form, Qt::Key(key));
        });
    QVERIFY(showing.Shown);
    QVERIFY(!showing.ClosedByForce);
    // Every way of closing, Esc included, must end the box with result 1.
    QCOMPARE(showing.Result, 1);
}

void tst_AboutDialog::freshFormEachCall()
{
    TAboutDialog dialog;
    dialog.SetAuthor("First");
    // The QPointer turns null once the form is destroyed, which shows the form lives only for one
    // Execute call.
    QPointer<TAboutForm> first;
    QString firstAuthor;
    ExecuteWith(
        dialog,
        [&](TAboutForm* form) {
            first = form;
            firstAuthor = form->lblAuthor->text();
            // Changed on the shown form only; the next box must not keep it.
            form->urlWebsite->setText("changed on the form");
        },
        PressOK);
    QVERIFY(first.isNull());

    dialog.SetAuthor("Second");
    QString secondAuthor, secondWeb;
    bool secondShown = false;
    const TShowing showing = ExecuteWith(
        dialog,
        [&](TAboutForm* form) {
            secondShown = true;
            secondAuthor = form->lblAuthor->text();
            secondWeb = form->urlWebsite->text();
        },
        PressOK);
    QVERIFY(showing.Shown && secondShown);
    QCOMPARE(firstAuthor, QString("First"));
    QCOMPARE(secondAuthor, QString("Second"));
    // The website was never set on the dialog, so the second box must show it empty rather than
    // carry over the edit made on the first form.
    QCOMPARE(secondWeb, QString());
    // No form is left behind as a child of the dialog.
    QVERIFY(dialog.findChildren<TAboutForm*>().isEmpty());
}

void tst_AboutDialog::tilePaintFailureReachesTheOwner()
{
    // What the tiled background could not paint comes out of the dialog,
    // where the program connects its error box.
    TAboutDialog dialog;
    // The spy records each PaintFailed the dialog emits and the message it carries.
    QSignalSpy failures(&dialog, &TAboutDialog::PaintFailed);
    const TShowing showing = ExecuteWith(
        dialog, [&](TAboutForm* form) { emit form->wiaTile1->PaintFailed(QStringLiteral("Out of system resources")); },
        PressOK);
    QVERIFY(showing.Shown);
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures.at(0).at(0).toString(), QStringLiteral("Out of system resources"));
}

void tst_AboutDialog::onlyOKTakesFocus()
{
    TAboutDialog dialog;
    QWidget* focused = nullptr;
    QStringList focusable;
    bool isDefault = false;
    ExecuteWith(
        dialog,
        [&](TAboutForm* form) {
            // On a real display the focus arrives when the box is activated.
            if (!QTest::qWaitForWindowActive(form))
                return;
            QTRY_VERIFY(QApplication::focusWidget() != nullptr);
            focused = QApplication::focusWidget();
            // Every child whose focus policy is anything but NoFocus is listed; only OKBtn is
            // expected.
            for (QWidget* child : form->findChildren<QWidget*>())
                if (child->focusPolicy() != Qt::NoFocus)
                    focusable << child->objectName();
            isDefault = form->OKBtn->isDefault();
            // Focus on any widget other than OK is turned into null, so the later check fails.
            if (focused != form->OKBtn)
                focused = nullptr;
        },
        PressOK);
    QVERIFY(focused != nullptr);
    QCOMPARE(focusable, QStringList({"OKBtn"}));
    QVERIFY(isDefault);
}

void tst_AboutDialog::dialogOfTheOwnersWindow_data()
{
    QTest::addColumn<bool>("ownedByAWidget");
    QTest::newRow("owned by a control of the window") << true;
    QTest::newRow("owned by no widget: the active window") << false;
}

void tst_AboutDialog::dialogOfTheOwnersWindow()
{
    // A dialog of the main window: window managers keep it above that window
    // and minimise and restore the two together.
    QFETCH(bool, ownedByAWidget);
    QWidget window;
    window.resize(300, 200);
    QWidget* control = new QWidget(&window);
    window.show();
    // Made active so that the row with no owning widget still has a window for the dialog to find.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The owner is either a child control of the window or nothing at all; in both cases the form
    // is expected to be parented to the top-level window.
    TAboutDialog dialog(ownedByAWidget ? static_cast<QObject*>(control) : nullptr);
    QWidget* parent = nullptr;
    QWindow* transientParent = nullptr;
    const TShowing showing = ExecuteWith(
        dialog,
        [&](TAboutForm* form) {
            parent = form->parentWidget();
            transientParent = form->windowHandle() ? form->windowHandle()->transientParent() : nullptr;
        },
        PressOK);
    QVERIFY(showing.Shown);
    QCOMPARE(parent, &window);
    QCOMPARE(transientParent, window.windowHandle());
    // No form stays under the window once the box has closed.
    QCOMPARE(window.findChildren<TAboutForm*>().size(), 0);
}

void tst_AboutDialog::windowManagerHints()
{
    // What a window manager reads of the shown box: a dialog transient for
    // the owner's window that asks for no minimise, maximise or close
    // function, and that cannot be resized.
    if (!HasWindowManager())
        QSKIP("needs an X display with a window manager");
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    if (xprop.isEmpty())
        QSKIP("xprop is not installed");
    QWidget window;
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TAboutDialog dialog(&window);
    QString transient, motif, allowed;
    ExecuteWith(
        dialog,
        [&](TAboutForm* form) {
            QVERIFY(QTest::qWaitForWindowExposed(form));
            // Waits until the frame geometry differs from the client geometry, that is, until the
            // manager has framed the box, before its properties are read.
            QTRY_VERIFY(form->frameGeometry() != form->geometry());
            // Runs xprop synchronously on the form's X window, waiting at most 5 s, and returns
            // its trimmed standard output.
            auto property = [&](const char* name) {
                QProcess run;
                run.start(xprop, {QStringLiteral("-id"), QString::number(form->winId()), QString::fromLatin1(name)});
                run.waitForFinished(5000);
                return QString::fromLocal8Bit(run.readAllStandardOutput()).trimmed();
            };
            transient = property("WM_TRANSIENT_FOR");
            motif = property("_MOTIF_WM_HINTS");
            allowed = property("_NET_WM_ALLOWED_ACTIONS");
        },
        PressOK);
    // xprop prints the owner's id in hex after "0x", so the output must end with the window's own
    // id.
    QVERIFY2(transient.endsWith(QStringLiteral("0x") + QString::number(window.winId(), 16)), qPrintable(transient));
    // flags, functions, decorations, ...: the functions are given and hold
    // none of minimise (8), maximise (16) and close (32).
    const QStringList fields = motif.section(u'=', 1).split(u',', Qt::SkipEmptyParts);
    QVERIFY2(fields.size() >= 3, qPrintable(motif));
    bool ok = false;
    const unsigned flags = fields[0].trimmed().toUInt(&ok, 16);
    QVERIFY(ok);
    const unsigned functions = fields[1].trimmed().toUInt(&ok, 16);
    QVERIFY(ok);
    // In the Motif hints, flag bit 1 says the functions field is given, so its value counts.
    QVERIFY2(flags & 1u, qPrintable(motif));
    // 0x39 is 1 | 8 | 16 | 32. Besides minimise, maximise and close, this also forbids bit 1,
    // which in Motif means "all functions" and would turn the remaining bits into functions to
    // remove.
    QVERIFY2(!(functions & 0x39u), qPrintable(motif));
    QVERIFY2(!allowed.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE")), qPrintable(allowed));
    QVERIFY2(!allowed.contains(QStringLiteral("_NET_WM_ACTION_RESIZE")), qPrintable(allowed));
}

void tst_AboutDialog::minimisedWithItsOwner()
{
    // A window manager that offers to minimise the box anyway takes the
    // blocked main window along, and brings both back together.
    if (!HasWindowManager())
        QSKIP("needs an X display with a window manager");
    QWidget window;
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TAboutDialog dialog(&window);
    bool ownerMinimised = false;
    bool boxBack = false;
    ExecuteWith(
        dialog,
        [&](TAboutForm* form) {
            // A window manager ignores a minimise request for a window it has
            // not taken over yet, and a sanitizer build is slow: wait until the
            // box is active, and give the manager time.
            QVERIFY(QTest::qWaitForWindowExposed(form));
            // Up to 15 s is allowed because the manager must take the box over before it will act
            // on the minimise request.
            QVERIFY(QTest::qWaitForWindowActive(form, 15000));
            form->showMinimized();
            // Minimising the box must take the owner window down with it.
            QTRY_VERIFY_WITH_TIMEOUT(window.isMinimized(), 15000);
            ownerMinimised = true;
            // Restoring only the owner must bring the box back unminimised and exposed.
            window.showNormal();
            QTRY_VERIFY_WITH_TIMEOUT(!form->isMinimized() && form->windowHandle()->isExposed(), 15000);
            boxBack = true;
        },
        PressOK);
    QVERIFY(ownerMinimised);
    QVERIFY(boxBack);
}

void tst_AboutDialog::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    // The tile covers the whole client area, which is the fixed 353 x 345 that windowFrame checks.
    QTest::newRow("wiaTile1") << "wiaTile1" << QRect(0, 0, 353, 345);
    QTest::newRow("LogoIcon") << "LogoIcon" << QRect(8, 8, 32, 32);
    QTest::newRow("Bevel2") << "Bevel2" << QRect(56, 80, 297, 9);
    QTest::newRow("Bevel3") << "Bevel3" << QRect(56, 184, 297, 9);
    QTest::newRow("Bevel1") << "Bevel1" << QRect(48, 0, 9, 257);
    QTest::newRow("Bevel4") << "Bevel4" << QRect(8, 256, 132, 77);
    QTest::newRow("Image1") << "Image1" << QRect(9, 257, 130, 75);
    QTest::newRow("lblComments") << "lblComments" << QRect(56, 88, 289, 89);
    QTest::newRow("OKBtn") << "OKBtn" << QRect(272, 272, 73, 25);
    // Labels that follow their captions: only their corners are fixed.
    QTest::newRow("lblProductName") << "lblProductName" << QRect(56, 8, 0, 0);
    QTest::newRow("lblVersion") << "lblVersion" << QRect(56, 48, 0, 0);
    QTest::newRow("Label3") << "Label3" << QRect(56, 192, 0, 0);
    QTest::newRow("lblAuthor") << "lblAuthor" << QRect(64, 208, 0, 0);
    QTest::newRow("Label5") << "Label5" << QRect(64, 224, 0, 0);
    QTest::newRow("Label6") << "Label6" << QRect(64, 240, 0, 0);
    QTest::newRow("urlEmail") << "urlEmail" << QRect(128, 224, 0, 0);
    QTest::newRow("urlWebsite") << "urlWebsite" << QRect(128, 240, 0, 0);
}

void tst_AboutDialog::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);

    TAboutForm form;
    form.show();
    auto* control = form.findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), &form);
    // Empty places are checked by position only, while all others must match their whole geometry.
    if (place.isEmpty())
        QCOMPARE(control->pos(), place.topLeft());
    else
        QCOMPARE(control->geometry(), place);
}

void tst_AboutDialog::windowFrame()
{
    TAboutForm form;
    const Qt::WindowFlags flags = form.windowFlags();
    // CustomizeWindowHint lets the flags leave out the system menu, close and min/max buttons,
    // which are then checked to be absent.
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(!(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    QCOMPARE(form.minimumSize(), QSize(353, 345));
    QCOMPARE(form.maximumSize(), QSize(353, 345));
    QCOMPARE(form.windowTitle(), QString("About..."));
    QCOMPARE(form.objectName(), QString("AboutForm"));

    // Creation order: the tile first, under everything; the button last, on top.
    QStringList order;
    // children() keeps creation order, and sibling widgets stack in that order, which is why the
    // tile, created first, paints under everything else.
    for (QObject* child : form.children())
        if (child->isWidgetType())
            order << child->objectName();
    QCOMPARE(order,
        QStringList({"wiaTile1", "LogoIcon", "lblProductName", "lblVersion", "Bevel2", "Bevel3", "Bevel1", "Label3",
            "lblAuthor", "Label5", "Label6", "urlEmail", "urlWebsite", "Bevel4", "Image1", "lblComments", "OKBtn"}));
    QCOMPARE(form.Bevel2->Shape(), TBevel::bsTopLine);
    QCOMPARE(form.Bevel3->Shape(), TBevel::bsTopLine);
    QCOMPARE(form.Bevel1->Shape(), TBevel::bsLeftLine);
    QCOMPARE(form.Bevel4->Shape(), TBevel::bsBox);

    // The middle of the frame, title bar included, on the middle of the
    // screen; under a window manager once it has framed the box.
    QWidget owner;
    owner.setGeometry(40, 60, 300, 200);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    TAboutForm owned(&owner);
    // The box with no owner and the box owned by a window at 40,60 are both expected centred on
    // the screen, not on the owner.
    for (TAboutForm* shown : {&form, &owned}) {
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        const QRect screen = shown->screen()->geometry();
        // On a 1920 x 1080 screen at 0,0, the middle is 960,540.
        const QPoint middle(screen.x() + screen.width() / 2, screen.y() + screen.height() / 2);
        auto centred = [&] {
            const QRect frame = shown->frameGeometry();
            // A tolerance of one pixel absorbs halving an odd size. For example, a frame 355 wide
            // has its centre at x + 177.
            return qAbs(frame.x() + frame.width() / 2 - middle.x()) <= 1
                && qAbs(frame.y() + frame.height() / 2 - middle.y()) <= 1;
        };
        // Under a manager, the position is checked only once the frame exists, because framing can
        // move the box.
        if (HasWindowManager())
            QTRY_VERIFY(shown->frameGeometry() != shown->geometry());
        QTRY_VERIFY2(centred(),
            qPrintable(QStringLiteral("frame at %1,%2 %3x%4")
                           .arg(shown->frameGeometry().x())
                           .arg(shown->frameGeometry().y())
                           .arg(shown->frameGeometry().width())
                           .arg(shown->frameGeometry().height())));
        shown->hide();
    }
    // The labels must not fill their own background, so the tile shows through behind them.
    for (QLabel* label : form.findChildren<QLabel*>())
        QVERIFY(!label->autoFillBackground());
}

void tst_AboutDialog::labelsFollowCaptions()
{
    TAboutDialog dialog;
    // A long author must make the label grow to its size hint, wider than 41 pixels.
    dialog.SetAuthor("A much longer author name than the form's own");
    // A one-letter name checks that the label also shrinks to fit its caption.
    dialog.SetProductName("G");
    QSize author, hint, name, nameHint, logo;
    bool logoShown = false;
    ExecuteWith(
        dialog,
        [&](TAboutForm* form) {
            author = form->lblAuthor->size();
            hint = form->lblAuthor->sizeHint();
            name = form->lblProductName->size();
            nameHint = form->lblProductName->sizeHint();
            logoShown = !form->LogoIcon->pixmap().isNull();
            logo = form->LogoIcon->size();
        },
        PressOK);
    QCOMPARE(author, hint);
    QVERIFY(author.width() > 41);
    QCOMPARE(name, nameHint);
    QVERIFY(logoShown);
    QCOMPARE(logo, QSize(32, 32));
}

void tst_AboutDialog::longCommentIsCut()
{
    QString comment;
    // Sixty repeats of 15 characters make 900 characters, far more than the label can hold.
    for (int i = 0; i < 60; ++i)
        comment += "wrapping words ";
    TAboutDialog dialog;
    dialog.SetComment(comment);
    QSize size;
    int needed = 0;
    ExecuteWith(
        dialog,
        [&](TAboutForm* form) {
            size = form->lblComments->size();
            needed = form->lblComments->heightForWidth(size.width());
        },
        PressOK);
    // The label keeps its 289 x 89 size even though heightForWidth needs more than 89, so the text
    // is cut rather than the label grown.
    QCOMPARE(size, QSize(289, 89));
    QVERIFY(needed > 89);
}

void tst_AboutDialog::tileSettings()
{
    TAboutForm form;
    QCOMPARE(form.wiaTile1->TranColor(), TColor(45976708));
    // The decimal and hex literals are the same value, so both checks read one colour.
    QCOMPARE(form.wiaTile1->TranColor(), TColor(0x02BD8C84));
    QCOMPARE(form.wiaTile1->TileMode(), tmNormal);
    QCOMPARE(form.wiaTile1->Image()->Width(), 128);
    QCOMPARE(form.wiaTile1->Image()->Height(), 128);
    QCOMPARE(form.wiaTile1->FadeColor(), clBtnHighlight);
}

void tst_AboutDialog::tilePicture()
{
    TBitmap tile;
    LoadResource(GlyphcutResources::TileFile, tile);
    QCOMPARE(tile.Width(), 128);
    QCOMPARE(tile.Height(), 128);
    QCOMPARE(tile.PixelFormat(), pf8bit);
    QCOMPARE(tile.Palette().size(), std::size_t(256));

    std::map<TColor, int> counts;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            ++counts[tile.Pixel(x, y)];
    // The tile must use exactly 10 distinct colours.
    QCOMPARE(counts.size(), std::size_t(10));
    // Starting the lightest at 0 and the darkest at 0xFFFFFF lets the first colour replace both;
    // lightness is judged by the red channel alone.
    TColor lightest = 0, darkest = 0xFFFFFF;
    TColor common = 0;
    int most = 0;
    for (const auto& [colour, count] : counts) {
        QVERIFY(GetRValue(colour) >= 115 && GetRValue(colour) <= 148);
        QVERIFY(GetGValue(colour) >= 123 && GetGValue(colour) <= 156);
        QVERIFY(GetBValue(colour) >= 181 && GetBValue(colour) <= 198);
        if (GetRValue(colour) > GetRValue(lightest))
            lightest = colour;
        if (GetRValue(colour) < GetRValue(darkest))
            darkest = colour;
        // A strict > means a tie keeps the colour that comes first in the map's order.
        if (count > most) {
            most = count;
            common = colour;
        }
    }
    QCOMPARE(darkest, RGB(115, 123, 181));
    QCOMPARE(lightest, RGB(148, 156, 198));
    QCOMPARE(tile.Pixel(0, 127), RGB(132, 140, 189));
    QCOMPARE(common, RGB(132, 140, 189));
    // The most common colour must cover roughly a third of the 16384 pixels; for example, 5500
    // pixels gives about 0.336.
    const double share = double(most) / (128 * 128);
    QVERIFY2(share > 0.30 && share < 0.37, qPrintable(QString::number(share)));
    QCOMPARE(tile.TransparentColor(), TColor(45976708));
}

// Seamless: stepping across an edge into the next tile changes the shade no
// more than the largest step between neighbours inside the tile, and on
// average no more than twice the average step inside.
void tst_AboutDialog::tileIsSeamless()
{
    TBitmap tile;
    LoadResource(GlyphcutResources::TileFile, tile);
    QCOMPARE(tile.Width(), 128);
    std::vector<TColor> shades;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            if (std::find(shades.begin(), shades.end(), tile.Pixel(x, y)) == shades.end())
                shades.push_back(tile.Pixel(x, y));
    // Sorted by red alone, so rank 0 is the darkest shade, the same order the bounds check in
    // tilePicture uses.
    std::sort(shades.begin(), shades.end(), [](TColor a, TColor b) { return GetRValue(a) < GetRValue(b); });
    const auto rank = ShadeRanks(tile, shades);

    struct TSteps {
        int Max = 0;
        double Sum = 0;
        int Count = 0;
        void Add(int a, int b)
        {
            Max = std::max(Max, std::abs(a - b));
            Sum += std::abs(a - b);
            ++Count;
        }
        double Mean() const { return Sum / Count; }
    };
    // For each index i, a row and a column contribute 127 inside pairs each, and one wrap-around
    // pair each: column 127 to column 0, and row 127 to row 0. That gives 16256 inside steps and
    // 128 across steps per direction.
    TSteps insideX, acrossX, insideY, acrossY;
    for (int i = 0; i < 128; ++i) {
        for (int j = 0; j + 1 < 128; ++j) {
            insideX.Add(rank[i][j], rank[i][j + 1]);
            insideY.Add(rank[j][i], rank[j + 1][i]);
        }
        acrossX.Add(rank[i][127], rank[i][0]);
        acrossY.Add(rank[127][i], rank[0][i]);
    }
    // A tile with no change at all would make the comparisons below meaningless, so some step
    // inside a row must exist.
    QVERIFY(insideX.Max > 0);
    QVERIFY(acrossX.Max <= insideX.Max);
    QVERIFY(acrossY.Max <= insideY.Max);
    // For example, an inside mean of 0.4 lets the steps across the edge average at most 0.8.
    QVERIFY2(acrossX.Mean() <= 2 * insideX.Mean(), qPrintable(QString::number(acrossX.Mean())));
    QVERIFY2(acrossY.Mean() <= 2 * insideY.Mean(), qPrintable(QString::number(acrossY.Mean())));
}

void tst_AboutDialog::logoPicture()
{
    TBitmap logo;
    LoadResource(GlyphcutResources::LogoFile, logo);
    QCOMPARE(logo.Width(), 130);
    QCOMPARE(logo.Height(), 75);
    QCOMPARE(logo.PixelFormat(), pf8bit);
    QCOMPARE(logo.Palette().size(), std::size_t(256));
    // Each byte of a pf8bit scan line is a palette index; the logo must use all 256 entries at
    // least once.
    std::vector<bool> used(256, false);
    for (int y = 0; y < 75; ++y)
        for (int x = 0; x < 130; ++x)
            used[logo.ScanLine(y)[x]] = true;
    QCOMPARE(std::count(used.begin(), used.end(), true), 256);
}

void tst_AboutDialog::mainIcon()
{
    const QByteArray ico = ResourceBytes(GlyphcutResources::IconFile);
    // 22 bytes cover the 6-byte ICO header and one 16-byte directory entry; the 40 is the bitmap
    // info header of the image that follows.
    QVERIFY(ico.size() > 22 + 40);
    QCOMPARE(Le16(ico, 0), 0u);
    QCOMPARE(Le16(ico, 2), 1u); // an icon
    QCOMPARE(Le16(ico, 4), 1u); // one image
    // Directory entry bytes: width 32, height 32, and a 16-colour count at byte 8.
    QCOMPARE(int(std::uint8_t(ico[6])), 32);
    QCOMPARE(int(std::uint8_t(ico[7])), 32);
    QCOMPARE(int(std::uint8_t(ico[8])), 16);
    // The directory entry's bits-per-pixel field sits 6 bytes into the entry.
    QCOMPARE(Le16(ico, 12), 4u); // bits per pixel
    // The bitmap header's bit count sits 14 bytes into that header, which starts at byte 22.
    QCOMPARE(Le16(ico, 22 + 14), 4u);

    // Decoded through Qt's ICO image format, so the file must also load as a real 32 x 32 image.
    const QImage image = QImage::fromData(ico, "ICO");
    QCOMPARE(image.size(), QSize(32, 32));
    const QImage png(GlyphcutResources::IconPngFile);
    QCOMPARE(png.size(), QSize(32, 32));
    QVERIFY(!QApplication::windowIcon().isNull());
    QCOMPARE(QApplication::windowIcon().pixmap(QSize(32, 32)).size(), QSize(32, 32));

    // The desktop's icon shows the same pixels as the program's.
    const QImage a = image.convertToFormat(QImage::Format_ARGB32);
    const QImage b = png.convertToFormat(QImage::Format_ARGB32);
    std::set<QRgb> colours;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            QCOMPARE(a.pixel(x, y), b.pixel(x, y));
            // Only fully opaque pixels are counted as colours; at 4 bits per pixel there can be no
            // more than 16.
            if (qAlpha(a.pixel(x, y)) == 255)
                colours.insert(a.pixel(x, y));
        }
    QVERIFY(colours.size() <= 16);
}

QTEST_MAIN(tst_AboutDialog)
#include "tst_aboutdialog.moc"
