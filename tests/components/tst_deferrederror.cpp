// A failure inside a paint is reported once the paint is over: to the
// component's receiver when it takes it, else as a warning, and as a warning
// too when the component has gone meanwhile.
#include "DeferredError.h"

#include <QCoreApplication>
#include <QObject>
#include <QRegularExpression>
#include <QtTest>

#include <memory>
#include <stdexcept>

class TDeferredErrorTest : public QObject {
    Q_OBJECT

private slots:
    void reportedAfterTheEvent_data();
    void reportedAfterTheEvent();
};

void TDeferredErrorTest::reportedAfterTheEvent_data()
{
    QTest::addColumn<bool>("taken");
    QTest::addColumn<bool>("senderGone");
    QTest::addColumn<bool>("reportCalled");
    QTest::addColumn<bool>("warned");
    QTest::newRow("taken by the receiver") << true << false << true << false;
    QTest::newRow("nobody takes it: a warning") << false << false << true << true;
    QTest::newRow("the sender has gone: a warning") << true << true << false << true;
}

void TDeferredErrorTest::reportedAfterTheEvent()
{
    QFETCH(bool, taken);
    QFETCH(bool, senderGone);
    QFETCH(bool, reportCalled);
    QFETCH(bool, warned);
    auto sender = std::make_unique<QObject>();
    QStringList reports;
    ReportDeferred(sender.get(), std::runtime_error("Out of system resources"), [&](const QString& message) {
        reports << message;
        return taken;
    });
    // Nothing inside the event that failed.
    QCOMPARE(reports, QStringList());
    if (senderGone)
        sender.reset();
    if (warned)
        QTest::ignoreMessage(QtWarningMsg, "Out of system resources");
    else
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    QCoreApplication::processEvents();
    QCOMPARE(reports, reportCalled ? QStringList{"Out of system resources"} : QStringList());
}

QTEST_MAIN(TDeferredErrorTest)
#include "tst_deferrederror.moc"
