#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "RealProgram.h"
#include "TestSupport.h"

namespace {

// Every file in a folder with its size and modification time.
QStringList snapshot(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << QStringLiteral("%1 %2 %3")
                       .arg(info.filePath())
                       .arg(info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void startsAndKeepsRunning();
    void readsEachStartupBoxSlowly_data();
    void readsEachStartupBoxSlowly();
};

void EndToEndTest::startsAndKeepsRunning()
{
    ProgramFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(
        QFile::copy(QStringLiteral(TOLVAR_SAMPLES "/tolvar.csv"), folder.filePath("tolvar.csv")));
    QVERIFY(QFile::copy(QStringLiteral(TOLVAR_SAMPLES "/read.txt"), folder.filePath("read.txt")));
    const QStringList before = snapshot(folder.path());

    RunOptions options;
    options.keepRunningMs = 2500;
    const ProgramRun run = folder.run(options);

    QVERIFY2(run.stillRunning, describe(run)); // the window stays up until it is closed
    QVERIFY2(withoutTimes(run.lines).contains(QStringLiteral("PAINTED")), describe(run));
    QCOMPARE(snapshot(folder.path()), before); // nothing created or changed
}

void EndToEndTest::readsEachStartupBoxSlowly_data()
{
    QTest::addColumn<bool>("schedule");
    QTest::addColumn<bool>("notes");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("boxes");

    const QString scheduleMissing =
        QStringLiteral("MESSAGE warning Error loading data: Datei nicht gefunden: %1");
    const QString notesMissing =
        QStringLiteral("MESSAGE warning Fehler beim Laden der Datei: Datei nicht gefunden: %1");
    const QStringList onAir{QStringLiteral("--on-air")};
    // Both files come from the folder that holds a schedule: without one, the notes beside the
    // program are not read either.
    QTest::newRow("no schedule") << false << true << onAir
                                 << QStringList{scheduleMissing, notesMissing};
    QTest::newRow("no notes") << true << false << onAir << QStringList{notesMissing};
    QTest::newRow("neither") << false << false << onAir
                             << QStringList{scheduleMissing, notesMissing};
    QTest::newRow("named schedule missing")
        << true << true << (onAir + QStringList{QStringLiteral("typo.csv")})
        << QStringList{scheduleMissing};
}

// A new user reads each box shown at a start for a while, with the clock ticking and the
// on-air marking asked for; the window opens after the last one.
void EndToEndTest::readsEachStartupBoxSlowly()
{
    QFETCH(bool, schedule);
    QFETCH(bool, notes);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, boxes);

    ProgramFolder folder;
    QVERIFY(folder.isValid());
    if (schedule)
        QVERIFY(QFile::copy(QStringLiteral(TOLVAR_SAMPLES "/tolvar.csv"),
                            folder.filePath("tolvar.csv")));
    if (notes)
        QVERIFY(
            QFile::copy(QStringLiteral(TOLVAR_SAMPLES "/read.txt"), folder.filePath("read.txt")));
    // Where no folder holds a schedule, the messages name the user's folder, where it belongs.
    const QString files = schedule ? folder.path() : folder.userFolder();
    const QString missing[] = {arguments.size() > 1 ? QStringLiteral("typo.csv")
                                                    : files + QStringLiteral("/tolvar.csv"),
                               files + QStringLiteral("/read.txt")};
    for (QString& box : boxes)
        box = box.arg(box.contains(QLatin1String("Error loading")) ? missing[0] : missing[1]);

    RunOptions options;
    options.arguments = arguments;
    options.holdBoxesMs = 2500;
    options.workingDirectory = folder.path();
    const ProgramRun run = folder.run(options);

    QVERIFY2(run.finished && run.exitCode == 0, describe(run));
    QVERIFY2(run.lines.size() > boxes.size(), describe(run));
    QCOMPARE(run.lines.mid(0, boxes.size()), boxes);
    QVERIFY2(run.lines.at(boxes.size()).startsWith(QLatin1String("PAINTED ")), describe(run));
}

QTEST_GUILESS_MAIN(EndToEndTest)
#include "end_to_end_test.moc"
