// A long day at the window: 100,000 clock ticks and 10,000 searches (table, jumps and notes)
// must not make the program's memory grow. Memory is taken after a warm-up, so that caches
// and first-time allocations are already there, and again at the end.
#include <cstddef>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "FormFixture.h"

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed memory in quarantine, so only its own count of live
// allocations says whether memory grows.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

struct Memory {
    qint64 heapBytes = 0;     // bytes allocated and not freed
    qint64 residentBytes = 0; // resident set, from /proc/self/statm
};

Memory measure()
{
    Memory memory;
#if defined(__SANITIZE_ADDRESS__)
    memory.heapBytes = qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    memory.heapBytes = qint64(info.uordblks + info.hblkhd);
#endif
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (statm.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = statm.readAll().split(' ');
        if (fields.size() > 1)
            memory.residentBytes = fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE);
    }
    return memory;
}

QByteArray sample(const char* name)
{
    QFile file(QStringLiteral(TOLVAR_SAMPLES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class LongRunTest : public QObject {
    Q_OBJECT
private slots:
    void memoryDoesNotGrow();

private:
    // Runs `ticks` clock ticks and `searches` rounds of searching, spread over each other.
    void work(FormFixture& fixture, int ticks, int searches);
    QTimer* m_timer = nullptr;
};

void LongRunTest::work(FormFixture& fixture, int ticks, int searches)
{
    static const QStringList terms = {"welle", "720+", "radio", "+", "kein Treffer", "", "9"};
    static const QStringList notesTerms = {"drm", "usb", "e", "nicht da", ""};
    const int ticksPerSearch = ticks / searches;
    for (int s = 0; s < searches; ++s) {
        for (int t = 0; t < ticksPerSearch; ++t) {
            fixture.clock.utc = fixture.clock.utc.addSecs(1);
            QMetaObject::invokeMethod(m_timer, "timeout", Qt::DirectConnection);
        }
        fixture.box("txtSearch")->setText(terms[s % terms.size()]);
        fixture.button("cmdSearch")->click();
        fixture.button(s % 2 ? "Comruecksuche" : "btnJumpToRedText")->click();
        fixture.box("txtSearch2")->setText(notesTerms[s % notesTerms.size()]);
        fixture.button("btnSearch")->click();
        fixture.messages.messages.clear();
        if (s % 100 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
}

void LongRunTest::memoryDoesNotGrow()
{
    FormFixture fixture(sample("tolvar.csv"), sample("read.txt"));
    QVERIFY(fixture.messages.messages.empty());
    QVERIFY(fixture.table()->items().itemCount() > 100);
    m_timer = fixture.form->findChild<QTimer*>(QStringLiteral("Timer1"));
    QVERIFY(m_timer);
    m_timer->stop(); // the test gives the ticks

    // A tick reaches the clock's handler: the labels follow the fake clock.
    QLabel* utc = fixture.label("LblUTC");
    const QString before = utc->text();
    fixture.clock.utc = fixture.clock.utc.addSecs(1);
    QMetaObject::invokeMethod(m_timer, "timeout", Qt::DirectConnection);
    QVERIFY(utc->text() != before);

    work(fixture, 10000, 1000);
    const Memory warm = measure();
    work(fixture, 100000, 10000);
    const Memory end = measure();
    std::printf("heap %lld -> %lld bytes, resident %lld -> %lld bytes\n",
                static_cast<long long>(warm.heapBytes), static_cast<long long>(end.heapBytes),
                static_cast<long long>(warm.residentBytes),
                static_cast<long long>(end.residentBytes));

    // A leak of a few bytes per tick or per search would add up to more than this.
    QVERIFY2(
        end.heapBytes - warm.heapBytes < 512 * 1024,
        qPrintable(QStringLiteral("heap grew by %1 bytes").arg(end.heapBytes - warm.heapBytes)));
#if !defined(__SANITIZE_ADDRESS__)
    QVERIFY2(end.residentBytes - warm.residentBytes < 4 * 1024 * 1024,
             qPrintable(QStringLiteral("resident memory grew by %1 bytes")
                            .arg(end.residentBytes - warm.residentBytes)));
#endif
    // The window still works after the long run.
    fixture.box("txtSearch")->setText("720+");
    fixture.button("cmdSearch")->click();
    QVERIFY(fixture.messages.messages.empty());
    QVERIFY(fixture.table()->selectedItem() > 0);
}

QTEST_MAIN(LongRunTest)
#include "long_run_test.moc"
