// The main window's about box: its texts, the double-click that opens it,
// and a box opened in the middle of a conversion.

#include "AboutDialog.h"
#include "AboutForm.h"
#include "FontDataFormat.h"
#include "GlyphcutResources.h"
#include "ModalBoxDriver.h"
#include "fmFont.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <chrono>

namespace {

// Path of the 8 x 16 sample sheet, built from the test-data folder that the build passes in as
// GLYPHCUT_TEST_DATA.
const QString SampleSheet = QStringLiteral(GLYPHCUT_TEST_DATA "/sample-sheet-8x16.bmp");

// The double-click is posted, not sent, so it waits in the event queue and is handled at a later
// dispatch of the running conversion instead of inside the Dispatching handler that calls this. It
// lands in the middle of the target, given in local and in global coordinates.
void PostDoubleClick(QWidget* target)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QCoreApplication::postEvent(target,
        new QMouseEvent(
            QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
}

} // namespace

class tst_AboutBox : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void texts();
    void doubleClickOpensBox();
    void boxHoldsConversion();
};

void tst_AboutBox::initTestCase()
{
    InitGlyphcutResources();
    QApplication::setWindowIcon(QIcon(GlyphcutResources::IconFile));
}

void tst_AboutBox::texts()
{
    TfmMain window;
    const TAboutDialog* about = window.AboutDialog();
    QVERIFY(about);
    QCOMPARE(about->objectName(), QString("adAbout"));
    QCOMPARE(about->ProductName(), QString("GLYPHCUT"));
    QCOMPARE(about->Version(), QString("1.00"));
    QCOMPARE(about->Comment(),
        QString("A simple bitmap to FontData converter. Use with HDRMAKER to make a Pascal include file."));
    QCOMPARE(about->Author(), QString("T. R. Helm"));
    QCOMPARE(about->Email(), QString(TfmMain::EmailAddress));
    QCOMPARE(about->Website(), QString(FontDataFormat::WebAddress));
    QVERIFY(!about->Email().startsWith("mailto:"));
    QVERIFY(about->Website().startsWith("https://"));
}

// The driver's callback reads the box's caption, version label and modality, then presses OK. The
// asserts then check that exactly one box came up, that none had to be closed by force, and that
// no modal widget is left afterwards.
void tst_AboutBox::doubleClickOpensBox()
{
    TfmMain window;
    window.show();
    auto* panInfo = window.findChild<QWidget*>("panInfo");
    QVERIFY(panInfo);

    QString caption, version;
    bool modal = false;
    TModalBoxDriver driver([&](QWidget* box) {
        if (auto* form = qobject_cast<TAboutForm*>(box)) {
            caption = form->windowTitle();
            version = form->lblVersion->text();
            modal = form->isModal();
            form->OKBtn->click();
        }
    });
    driver.Run([&] { QTest::mouseDClick(panInfo, Qt::LeftButton); });
    QCOMPARE(driver.Boxes(), 1);
    QCOMPARE(driver.ClosedByForce(), 0);
    QCOMPARE(caption, QString("About GLYPHCUT..."));
    QCOMPARE(version, QString("Version 1.00"));
    QVERIFY(modal);
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_AboutBox::boxHoldsConversion()
{
    // A window that is never shown converts the sheet without interruption; its lines are the
    // reference that the interrupted run must match.
    TfmMain plain;
    plain.LoadFile(SampleSheet);
    plain.btConvClick();
    const QStringList expected = plain.Lines();
    QVERIFY(expected.size() > 20);

    TfmMain window;
    window.show();
    window.LoadFile(SampleSheet);
    // A zero interval makes the window emit Dispatching often enough during the run for the count
    // to reach 200 before it ends.
    window.SetDispatchInterval(std::chrono::nanoseconds(0));
    auto* panInfo = window.findChild<QWidget*>("panInfo");
    QVERIFY(panInfo);

    int dispatches = 0;
    int atOpen = -1, atClose = -1;
    int linesAtOpen = -1, linesAtClose = -1;
    bool runningInBox = false;
    // On the 200th dispatch a double-click is queued on the info panel, so the box opens while the
    // conversion is still going.
    QObject::connect(&window, &TfmMain::Dispatching, [&] {
        if (++dispatches == 200)
            PostDoubleClick(panInfo);
    });
    // Look at the box once it is up, leave it open a while, then close it.
    TModalBoxDriver driver([&](QWidget* box) {
        auto* form = qobject_cast<TAboutForm*>(box);
        if (!form)
            return;
        atOpen = dispatches;
        linesAtOpen = window.LineCount();
        runningInBox = window.Running();
        // The timer has the form as its context, so it is dropped if the form goes away first. The
        // form pointer is captured by value because the callback's parameter does not outlive the
        // callback.
        QTimer::singleShot(300, form, [&, form] {
            atClose = dispatches;
            linesAtClose = window.LineCount();
            QTest::keyClick(form, Qt::Key_Escape);
        });
    });
    driver.Run([&] { window.btConvClick(); });
    QCOMPARE(driver.ClosedByForce(), 0);

    QVERIFY2(atOpen >= 200, "the box did not open during the run");
    QVERIFY(runningInBox);
    // The counts being equal at open and at close show that the run made no dispatch and added no
    // line while the box was up.
    QCOMPARE(atClose, atOpen);
    QCOMPARE(linesAtClose, linesAtOpen);
    // After the box closes, the run goes on, ends, and gives the same lines as the uninterrupted
    // run.
    QVERIFY(dispatches > atClose);
    QVERIFY(!window.Running());
    QCOMPARE(window.Lines(), expected);
}

QTEST_MAIN(tst_AboutBox)
#include "tst_aboutbox.moc"
