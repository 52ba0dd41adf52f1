#include <QTest>

#include "schedule/RigFrequency.h"

// A row's column 1 read as the frequency a radio is tuned to.
class RigFrequencyTest : public QObject {
    Q_OBJECT

private slots:
    void readsKilohertz_data();
    void readsKilohertz();
    void writesKilohertz_data();
    void writesKilohertz();
};

void RigFrequencyTest::readsKilohertz_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("isFrequency");
    QTest::addColumn<quint64>("hz");

    auto frequency = [](const char* name, const QString& cell, quint64 hz) {
        QTest::newRow(name) << cell << true << hz;
    };
    auto notFrequency = [](const char* name, const QString& cell) {
        QTest::newRow(name) << cell << false << quint64(0);
    };

    // Whole kHz and up to three decimals, converted exactly.
    frequency("whole", "9420", 9420000);
    frequency("one decimal", "16.3", 16300);
    frequency("half kHz", "6005.5", 6005500);
    frequency("three decimals", "14070.125", 14070125);
    frequency("trailing zeros", "9420.000", 9420000);
    // 4.35 and 1.001 have no exact binary fraction: scaled in floating point they come out as
    // 4349.99… and 1000.99…, and a cut to an integer loses a hertz.
    frequency("no binary fraction", "4.35", 4350);
    frequency("just above the lowest", "1.001", 1001);
    frequency("leading zeros", "009420", 9420000);
    frequency("many leading zeros", QString(40, QLatin1Char('0')) + "9420", 9420000);

    // The range: 1 kHz to 100 GHz, both ends included.
    frequency("lowest", "1", 1000);
    frequency("lowest with decimals", "1.000", 1000);
    frequency("highest", "100000000", 100000000000ULL);
    notFrequency("just below the lowest", "0.999");
    notFrequency("zero", "0");
    notFrequency("zero with decimals", "0.000");
    notFrequency("just above the highest", "100000000.001");
    notFrequency("ten times the highest", "1000000000");
    notFrequency("overflows 64 bits", "99999999999999999999999999");
    notFrequency("overflows after scaling", "18446744073709552");

    // Anything else is not a number of kHz as the table writes it.
    notFrequency("empty", "");
    notFrequency("line break and a command", "9420\nq");
    notFrequency("line break at the end", "9420\n");
    notFrequency("carriage return", "9420\r");
    notFrequency("exponent", "1e4");
    notFrequency("negative", "-5");
    notFrequency("plus sign", "+9420");
    notFrequency("blank inside", "9 420");
    notFrequency("leading blank", " 9420");
    notFrequency("trailing blank", "9420 ");
    notFrequency("tab", "9420\t");
    notFrequency("no-break space inside", QStringLiteral("9\u00a0420"));
    notFrequency("point at the end", "9420.");
    notFrequency("point at the start", ".5");
    notFrequency("point alone", ".");
    notFrequency("four decimals", "9420.1234");
    notFrequency("two points", "9.42.0");
    notFrequency("decimal comma", "6005,5");
    notFrequency("unit", "9420 kHz");
    notFrequency("unit without blank", "9420kHz");
    notFrequency("hexadecimal", "0x24CC");
    notFrequency("not a number", "nan");
    notFrequency("infinity", "inf");
    notFrequency("text", "kHz");
    notFrequency("nul character", QString::fromUtf16(u"9420\u0000", 5));
    notFrequency("fullwidth digits", QStringLiteral("\uff19\uff14\uff12\uff10"));
    notFrequency("Arabic-Indic digits", QStringLiteral("\u0669\u0664\u0662\u0660"));
    notFrequency("superscript digit", QStringLiteral("942\u00b2"));
}

void RigFrequencyTest::readsKilohertz()
{
    QFETCH(QString, cell);
    QFETCH(bool, isFrequency);
    QFETCH(quint64, hz);

    const std::optional<quint64> read = schedule::rigFrequencyHz(cell);
    QCOMPARE(read.has_value(), isFrequency);
    if (isFrequency)
        QCOMPARE(*read, hz);
}

void RigFrequencyTest::writesKilohertz_data()
{
    QTest::addColumn<quint64>("hz");
    QTest::addColumn<QString>("cell");

    QTest::newRow("whole kHz") << quint64(5950000) << "5950";
    QTest::newRow("half kHz") << quint64(5950500) << "5950.5";
    QTest::newRow("two decimals") << quint64(7000010) << "7000.01";
    QTest::newRow("three decimals") << quint64(14070125) << "14070.125";
    QTest::newRow("zero between decimals") << quint64(9420005) << "9420.005";
    QTest::newRow("below 1 kHz") << quint64(5) << "0.005";
    QTest::newRow("zero") << quint64(0) << "0";
    QTest::newRow("highest") << quint64(100000000000ULL) << "100000000";
}

// The frequency a radio reports, written as the table writes column 1; what is in range reads
// back as the same frequency.
void RigFrequencyTest::writesKilohertz()
{
    QFETCH(quint64, hz);
    QFETCH(QString, cell);

    QCOMPARE(schedule::kilohertzText(hz), cell);
    if (hz >= schedule::LowestRigFrequencyHz)
        QCOMPARE(schedule::rigFrequencyHz(cell), std::optional<quint64>(hz));
}

QTEST_APPLESS_MAIN(RigFrequencyTest)
#include "rig_frequency_test.moc"
