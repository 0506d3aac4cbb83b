// How the size texts are read: the integer rules, and what the conversion
// makes of each value.

#include "EPlatformError.h"
#include "SheetFixtures.h"
#include "SysUtils.h"
#include "TFontConverter.h"
#include "TRecordingHost.h"

#include <QtTest>

class TCellSizeTextTest : public QObject {
    Q_OBJECT

private slots:
    void integerRules_data();
    void integerRules();
};

void TCellSizeTextTest::integerRules_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    // The row name is the text in quotes, so rows that differ only by blanks stay distinct.
    auto accepted = [](const char* text, int value) {
        QTest::newRow(qPrintable(QString("'%1'").arg(text))) << QByteArray(text) << true << value;
    };
    auto refused = [](const char* text) {
        QTest::newRow(qPrintable(QString("'%1'").arg(text))) << QByteArray(text) << false << 0;
    };
    accepted("8", 8);
    accepted(" 8", 8);
    accepted("   16", 16);
    accepted("+8", 8);
    accepted("-8", -8);
    accepted("0", 0);
    accepted("-0", 0);
    accepted("007", 7);
    accepted("$10", 16);
    accepted("$a", 10);
    accepted(" $Ff", 255);
    accepted("$0000000010", 16);
    // Eight hex digits fill the 32-bit pattern, so $ffffffff is -1 and $80000000 is the lowest
    // int. A ninth significant digit is refused.
    accepted("$ffffffff", -1);
    accepted("$80000000", int(0x80000000u));
    accepted("65535", 65535);
    accepted("-2147483648", -2147483647 - 1);
    accepted("2147483647", 2147483647);
    refused("8 ");
    refused("");
    refused(" ");
    refused("-$10");
    refused("+$10");
    refused("$");
    refused("2147483648");
    refused("-2147483649");
    refused("99999999999999999999");
    refused("$100000000");
    refused("0x10");
    refused("1e3");
    refused("+");
    refused("-");
    refused("+-8");
    refused("8a");
    refused("\t8");
    refused("$g");
}

void TCellSizeTextTest::integerRules()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(int, value);

    const std::string typed = text.toStdString();
    // Every refusal, from TryStrToInt's false to StrToInt's exception, must carry exactly this
    // message.
    const QString invalid = QString("'%1' is not a valid integer value").arg(QString::fromLatin1(text));
    std::int32_t parsed = 12345;
    QCOMPARE(TryStrToInt(typed, parsed), valid);
    try {
        // A valid text must parse without throwing; an invalid one must throw EPlatformError
        // before QVERIFY is reached.
        QCOMPARE(StrToInt(typed), value);
        QVERIFY(valid);
    } catch (const EPlatformError& error) {
        QVERIFY(!valid);
        QCOMPARE(QString::fromLatin1(error.what()), invalid);
    }

    // The same text as X Size, then as Y Size, of a 24 x 24 picture.
    const auto picture
        = SheetFixtures::TrueColour(24, 24, pf24bit, [](int x, int y) { return (x ^ y) & 1 ? clWhite : clBlack; });
    // The same text is tried as X and then as Y, each time with a fresh host whose one line
    // "before" shows whether the text was replaced.
    for (const bool asX : {true, false}) {
        TRecordingHost host;
        host.CurrentPicture = picture.get();
        (asX ? host.XText : host.YText) = typed;
        host.Lines.AppendLines("before\n");
        QString message;
        try {
            TFontConverter(host).Run();
        } catch (const EPlatformError& error) {
            message = QString::fromLatin1(error.what());
        }
        if (!valid) {
            QCOMPARE(message, invalid);
            // A text that is not an integer fails before anything is written, so the single line
            // "before" remains.
            QCOMPARE(host.Lines.Count(), std::size_t(1));
        } else if (value < 0 || value > 65535) {
            // Integers outside 0..65535, $ffffffff (-1) among them, are refused with their own
            // message, again before the lines change.
            QCOMPARE(message, QString("'%1' is not a valid cell size: use 0 to 65535").arg(QString::fromLatin1(text)));
            QCOMPARE(host.Lines.Count(), std::size_t(1));
        } else if (value == 0) {
            // Zero gets through the checks and fails at the division; the lines are not compared
            // here.
            QCOMPARE(message, QString("Division by zero"));
        } else {
            QCOMPARE(message, QString());
            // With X 5, the sheet has 24 / 5 = 4 cell columns of 24 / 16 = 1 cell row, giving 4
            // glyphs. With Y 5, it has 3 columns of 4 rows, giving 12 glyphs.
            const int glyphs = asX ? (24 / value) * (24 / 16) : (24 / 8) * (24 / value);
            QCOMPARE(QString::fromStdString(host.Lines.Line(3)), QString::number(glyphs));
            // The height line echoes the Y text exactly as typed, so " $Ff" stays " $Ff".
            QCOMPARE(QString::fromStdString(host.Lines.Line(4)), asX ? QString("16") : QString::fromLatin1(text));
        }
    }
}

QTEST_GUILESS_MAIN(TCellSizeTextTest)
#include "tst_CellSizeText.moc"
