// A whole session of the desktop program leaves nothing behind: load,
// convert, cancel, save, a failed load with its error box, the about box,
// close. The heap is the leak checker's (this test runs in the sanitizer
// build too); widgets it cannot see, since Qt keeps a list of every widget,
// so that list must be empty once the window is gone.
#include "AboutForm.h"
#include "TFileDialog.h"
#include "TMainWindowServices.h"
#include "fmFont.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

const QString SampleSheet = QStringLiteral(GLYPHCUT_TEST_DATA "/sample-sheet-8x16.bmp");

QStringList WidgetNames(const QWidgetList& widgets)
{
    QStringList names;
    for (const QWidget* widget : widgets)
        names << QString("%1 \"%2\"").arg(widget->metaObject()->className(), widget->objectName());
    return names;
}

// The file dialogs answered with NextName; the error box is the real one.
class TNamedFiles : public TMainWindowServices {
public:
    QString NextName;

    bool ExecuteOpen(TFileDialog& dialog, QWidget*) override { return Answer(dialog); }
    bool ExecuteSave(TFileDialog& dialog, QWidget*) override { return Answer(dialog); }

private:
    bool Answer(TFileDialog& dialog)
    {
        return dialog.ExecuteWith([this](TFileDialog& shown) {
            shown.SetFileName(NextName);
            return true;
        });
    }
};

} // namespace

class TAppLeaks : public QObject {
    Q_OBJECT

private slots:
    void wholeSessionFreesEverything();
};

void TAppLeaks::wholeSessionFreesEverything()
{
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString saved = scratch.filePath("font.gly");
    const QString broken = scratch.filePath("broken.bmp");
    {
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("BM\x10\x00");
    }
    QCOMPARE(WidgetNames(QApplication::allWidgets()), QStringList());

    TNamedFiles services;
    QString& nextName = services.NextName;
    int boxes = 0;
    bool aboutShown = false;
    {
        auto window = std::make_unique<TfmMain>(services);
        window->show();
        auto* load = window->findChild<QPushButton*>("btLoad");
        auto* convert = window->findChild<QPushButton*>("btConv");
        auto* save = window->findChild<QPushButton*>("btSave");
        auto* cancel = window->findChild<QPushButton*>("btCancel");
        auto* panInfo = window->findChild<QWidget*>("panInfo");
        QVERIFY(load && convert && save && cancel && panInfo);

        nextName = SampleSheet;
        QTest::mouseClick(load, Qt::LeftButton);

        // A run cancelled part-way, then a whole one.
        window->SetDispatchInterval(std::chrono::nanoseconds(0));
        int dispatches = 0;
        const QMetaObject::Connection dispatching = QObject::connect(window.get(), &TfmMain::Dispatching, [&] {
            if (++dispatches == 300)
                cancel->click();
        });
        QTest::mouseClick(convert, Qt::LeftButton);
        QCOMPARE(window->Lines().last(), QString("Conversion cancelled at user's request."));
        QObject::disconnect(dispatching);
        window->SetDispatchInterval(std::chrono::milliseconds(10));
        QTest::mouseClick(convert, Qt::LeftButton);
        QCOMPARE(window->LineCount(), 2181);

        nextName = saved;
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(QFileInfo(saved).size(), qint64(window->FontDataBytes().size()));

        // The real error box, closed by its button. The load runs an event
        // loop of its own before the box shows: look until the box is there.
        QTimer boxCloser;
        boxCloser.setInterval(5);
        QObject::connect(&boxCloser, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++boxes;
                boxCloser.stop();
                box->button(QMessageBox::Ok)->click();
            }
        });
        boxCloser.start();
        nextName = broken;
        QTest::mouseClick(load, Qt::LeftButton);
        boxCloser.stop();

        QTimer::singleShot(0, [&] {
            if (auto* form = qobject_cast<TAboutForm*>(QApplication::activeModalWidget())) {
                aboutShown = true;
                form->OKBtn->click();
            }
        });
        QTest::mouseDClick(panInfo, Qt::LeftButton);

        window->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(boxes, 1);
    QVERIFY(aboutShown);
    QCOMPARE(WidgetNames(QApplication::allWidgets()), QStringList());
}

QTEST_MAIN(TAppLeaks)
#include "tst_appleaks.moc"
