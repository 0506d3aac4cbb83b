// The splitter between the main window's left bar and its text view, dragged
// with the mouse as a user would: both ways, down to each side's minimum.
#include "fmFont.h"

#include <QSplitter>
#include <QSplitterHandle>
#include <QtTest>

class tst_Splitter : public QObject {
    Q_OBJECT

private slots:
    void dragBothWays_data();
    void dragBothWays();
};

namespace {

// Drags the handle by dx pixels in steps, as a hand moves: pressed on its
// middle, moved, released.
void Drag(QSplitter& splitter, int dx)
{
    QSplitterHandle* handle = splitter.handle(1);
    const QPoint start(handle->width() / 2, handle->height() / 2);
    const QPoint globalStart = handle->mapToGlobal(start);
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(handle, handle->mapFromGlobal(globalStart + QPoint(dx * i / steps, 0)));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(globalStart + QPoint(dx, 0)));
}

} // namespace

void tst_Splitter::dragBothWays_data()
{
    QTest::addColumn<QList<int>>("drags");
    QTest::addColumn<int>("leftbar");
    // The left bar starts 105 wide in a window 506 wide.
    QTest::newRow("narrower") << QList<int>{-50} << 55;
    QTest::newRow("narrower, then wider again") << QList<int>{-60, 30} << 75;
    QTest::newRow("wider") << QList<int>{100} << 205;
    QTest::newRow("far left: the least width") << QList<int>{-400} << 24;
    QTest::newRow("far left and back") << QList<int>{-400, 120} << 144;
    QTest::newRow("far right: the text view keeps its least width") << QList<int>{600} << -1;
}

void tst_Splitter::dragBothWays()
{
    QFETCH(QList<int>, drags);
    QFETCH(int, leftbar);
    TfmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* splitter = window.findChild<QSplitter*>(QStringLiteral("RxSplitter1"));
    auto* panLeftbar = window.findChild<QWidget*>(QStringLiteral("panLeftbar"));
    auto* panMemo = window.findChild<QWidget*>(QStringLiteral("panMemo"));
    auto* memo = window.findChild<QWidget*>(QStringLiteral("Memo1"));
    QVERIFY(splitter && panLeftbar && panMemo && memo);
    QCOMPARE(panLeftbar->width(), 105);
    for (int dx : drags)
        Drag(*splitter, dx);
    if (leftbar >= 0) {
        QCOMPARE(panLeftbar->width(), leftbar);
    } else {
        // As narrow as the text view with its scroll bar can be.
        QVERIFY(panMemo->width() >= memo->minimumSizeHint().width());
        QVERIFY(panMemo->width() < 120);
    }
    QVERIFY(memo->width() > 0);
    QCOMPARE(panLeftbar->width() + splitter->handleWidth() + panMemo->width(), splitter->width());
}

QTEST_MAIN(tst_Splitter)
#include "tst_splitter.moc"
