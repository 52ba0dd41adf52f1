/*
 * Tests how Form1 writes its date, UTC and local time labels on each tick of its Timer1. A tick is
 * delivered by sending a timer event straight to the timer, so it runs at once inside the test.
 * The captions tests set the fixture's clock to a UTC instant and a time zone, then compare the
 * three label texts. The order test gives the form a clock that records, at every read, which time
 * was asked for and what the labels showed, which shows when each label is written relative to
 * each read.
 */
#include <algorithm>
#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QTimerEvent>

#include "FormFixture.h"
#include "app/Form1.h"
#include "platform/Clock.h"
#include "platform/MessageSink.h"

namespace {

// One tick of Timer1, delivered at once instead of a second later.
void tick(Form1& form)
{
    // A missing or stopped timer fails the check, and tick returns without sending anything.
    auto* timer = form.findChild<QTimer*>(QStringLiteral("Timer1"));
    QVERIFY(timer && timer->isActive());
    // The event carries the timer's own id, which the timer needs to take the event as its own.
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

struct Captions {
    QString date;
    QString utc;
    QString local;
    bool operator==(const Captions& o) const
    {
        return date == o.date && utc == o.utc && local == o.local;
    }
};

// A clock that answers each read with the next of its local times and notes, at every read,
// what the three labels showed.
class ReadRecordingClock : public Clock {
public:
    // The instant that every systemTimeUtc read returns.
    QDateTime utc;
    // Successive localNow reads return these in order; each read needs its own entry, since at
    // throws past the end.
    std::vector<QDateTime> localTimes;
    // Reads the three labels. It must be set before the first read, since calling an empty
    // std::function throws.
    std::function<Captions()> captions;
    std::vector<std::pair<QString, Captions>> reads;

    SystemTime systemTimeUtc() override
    {
        reads.emplace_back(QStringLiteral("utc"), captions());
        return toSystemTime(utc);
    }
    QDateTime localNow() override
    {
        reads.emplace_back(QStringLiteral("local"), captions());
        // Counts the local reads including the one just recorded, so the first read returns
        // localTimes[0] and the second localTimes[1].
        const std::size_t n = std::count_if(reads.begin(), reads.end(),
                                            [](const auto& r) { return r.first == "local"; });
        return localTimes.at(n - 1);
    }
};

} // namespace

class ClockTest : public QObject {
    Q_OBJECT
private slots:
    void captionsBeforeTheFirstTick();
    void captions_data();
    void captions();
    void eachTickReadsAndWritesInOrder();
};

void ClockTest::captionsBeforeTheFirstTick()
{
    FormFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    // Until a tick writes them, the labels show texts equal to their own names.
    QCOMPARE(f.label("LblUTC")->text(), QStringLiteral("LblUTC"));
    QCOMPARE(f.label("LblLocal")->text(), QStringLiteral("LblLocal"));
    QCOMPARE(f.label("LblDatum")->text(), QStringLiteral("LblDatum"));
}

void ClockTest::captions_data()
{
    QTest::addColumn<QDateTime>("utc");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("utcText");
    QTest::addColumn<QString>("localText");

    // Every row's instant is in UTC; milliseconds default to 0.
    auto at = [](int y, int mo, int d, int h, int mi, int s, int ms = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
    };
    QTest::newRow("leading zeros")
        << at(2024, 6, 3, 7, 5, 9) << QByteArray("UTC") << "Datum: 03.06.2024"
        << "UTC: 07:05:09"
        << "Lokal: 07:05:09";
    QTest::newRow("one second before midnight")
        << at(2023, 12, 31, 23, 59, 59) << QByteArray("UTC") << "Datum: 31.12.2023"
        << "UTC: 23:59:59"
        << "Lokal: 23:59:59";
    // 12:00:00.999 shows as 12:00:00: the fraction is dropped, not rounded up to 12:00:01.
    QTest::newRow("seconds cut, not rounded")
        << at(2024, 3, 1, 12, 0, 0, 999) << QByteArray("UTC") << "Datum: 01.03.2024"
        << "UTC: 12:00:00"
        << "Lokal: 12:00:00";
    // Berlin in January is one hour ahead of UTC, so 15:04:05 UTC is 16:04:05 local, still on the
    // 24-hour clock.
    QTest::newRow("afternoon on the 24-hour clock")
        << at(2024, 1, 15, 15, 4, 5) << QByteArray("Europe/Berlin") << "Datum: 15.01.2024"
        << "UTC: 15:04:05"
        << "Lokal: 16:04:05";
    // 23:30:05 UTC one hour ahead is 00:30:05 on 2 March, and the date label follows the local
    // date.
    QTest::newRow("one hour ahead, local date next day")
        << at(2024, 3, 1, 23, 30, 5) << QByteArray("UTC+01:00") << "Datum: 02.03.2024"
        << "UTC: 23:30:05"
        << "Lokal: 00:30:05";
    // Auckland in February is thirteen hours ahead, so 12:30 on 28 February UTC is 01:30 on the
    // leap day.
    QTest::newRow("far ahead, leap day")
        << at(2024, 2, 28, 12, 30, 0) << QByteArray("Pacific/Auckland") << "Datum: 29.02.2024"
        << "UTC: 12:30:00"
        << "Lokal: 01:30:00";
    // Los Angeles in January is eight hours behind, so 03:15 on 1 January UTC is 19:15 on 31
    // December.
    QTest::newRow("behind, local date day before")
        << at(2025, 1, 1, 3, 15, 0) << QByteArray("America/Los_Angeles") << "Datum: 31.12.2024"
        << "UTC: 03:15:00"
        << "Lokal: 19:15:00";
}

void ClockTest::captions()
{
    QFETCH(QDateTime, utc);
    QFETCH(QByteArray, zone);
    QFETCH(QString, date);
    QFETCH(QString, utcText);
    QFETCH(QString, localText);

    FormFixture f;
    f.clock.utc = utc;
    f.clock.zone = QTimeZone(zone);
    // A zone missing from the system's time zone data fails here, and the message names the zone.
    QVERIFY2(f.clock.zone.isValid(), zone.constData());
    tick(*f.form);
    QCOMPARE(f.label("LblDatum")->text(), date);
    QCOMPARE(f.label("LblUTC")->text(), utcText);
    QCOMPARE(f.label("LblLocal")->text(), localText);

    // Every tick writes all three anew.
    f.clock.utc = utc.addSecs(1);
    // Each text carries the seconds, so a second later both differ: in the midnight row, 23:59:59
    // becomes 00:00:00.
    tick(*f.form);
    QVERIFY(f.label("LblUTC")->text() != utcText);
    QVERIFY(f.label("LblLocal")->text() != localText);
}

// One read of the system time, then the local clock twice: the date comes from the first
// local read and is written before the UTC time; the local time comes from the second read.
void ClockTest::eachTickReadsAndWritesInOrder()
{
    QTemporaryDir folder;
    RecordingMessageSink messages;
    ReadRecordingClock clock;
    const QTimeZone berlin("Europe/Berlin");
    // At 22:59:59.900 UTC, the UTC label shows 22:59:59.
    clock.utc = QDateTime(QDate(2024, 3, 1), QTime(22, 59, 59, 900), QTimeZone::utc());
    // The local midnight passes between the two local reads.
    clock.localTimes = {QDateTime(QDate(2024, 3, 1), QTime(23, 59, 59, 950), berlin),
                        QDateTime(QDate(2024, 3, 2), QTime(0, 0, 0, 10), berlin)};
    // The form gets the temporary folder, the recording sink and this clock through its
    // environment.
    Form1 form(Form1Environment{folder.path(), &messages, &clock, {}});
    auto* utcLabel = form.findChild<QLabel*>(QStringLiteral("LblUTC"));
    auto* localLabel = form.findChild<QLabel*>(QStringLiteral("LblLocal"));
    auto* dateLabel = form.findChild<QLabel*>(QStringLiteral("LblDatum"));
    // Set after the form is built and before the first tick, so each read during the tick records
    // the labels as they stood at that moment.
    clock.captions = [=] {
        return Captions{dateLabel->text(), utcLabel->text(), localLabel->text()};
    };

    tick(form);

    const Captions initial{"LblDatum", "LblUTC", "LblLocal"};
    // At the second local read, the date and UTC labels already hold 01.03.2024 and 22:59:59,
    // while the local label still shows its name.
    const Captions dateAndUtc{"Datum: 01.03.2024", "UTC: 22:59:59", "LblLocal"};
    const std::vector<std::pair<QString, Captions>> expected{
        {"utc", initial}, {"local", initial}, {"local", dateAndUtc}};
    QCOMPARE(clock.reads.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(clock.reads[i].first, expected[i].first);
        QVERIFY2(clock.reads[i].second == expected[i].second, qPrintable(QString::number(i)));
    }
    QCOMPARE(dateLabel->text(), QStringLiteral("Datum: 01.03.2024"));
    QCOMPARE(utcLabel->text(), QStringLiteral("UTC: 22:59:59"));
    // The date shows 1 March from the first local read, while the local time shows 00:00:00 from
    // the second read, on 2 March: each label takes its value from its own read.
    QCOMPARE(localLabel->text(), QStringLiteral("Lokal: 00:00:00"));
}

QTEST_MAIN(ClockTest)
#include "clock_test.moc"
