// Every file of the fuzz corpora (fuzz/corpus/<target>/: the seeds and any input that once
// failed) goes through its fuzz target's checks again. A failing check aborts with the
// property that broke.
#include <cstddef>
#include <cstdint>

#include <QDir>
#include <QFile>
#include <QTest>

#include "FuzzSupport.h"

using Target = int (*)(const std::uint8_t*, std::size_t);
Q_DECLARE_METATYPE(Target)

class FuzzReplayTest : public QObject {
    Q_OBJECT
private slots:
    void replay_data();
    void replay();
};

void FuzzReplayTest::replay_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("path");
    // One target a line.
    // clang-format off
    const std::pair<const char*, Target> targets[] = {
        {"schedule_loader", &fuzz::scheduleLoader},
        {"notes_reader", &fuzz::notesReader},
        {"notes_search", &fuzz::notesSearch},
        {"schedule_search", &fuzz::scheduleSearch},
        {"rig_answer", &fuzz::rigAnswer},
        {"on_air", &fuzz::onAir},
        {"rig_frequency", &fuzz::rigFrequency},
        {"command_line", &fuzz::commandLine},
    };
    // clang-format on
    for (const auto& [name, target] : targets) {
        const QDir corpus(QStringLiteral(TOLVAR_FUZZ_CORPUS "/") + QLatin1String(name));
        const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
        QVERIFY2(!files.isEmpty(), name);
        for (const QString& file : files)
            QTest::addRow("%s/%s", name, qPrintable(file)) << target << corpus.filePath(file);
    }
}

void FuzzReplayTest::replay()
{
    QFETCH(Target, target);
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(target(reinterpret_cast<const std::uint8_t*>(bytes.constData()), size_t(bytes.size())),
             0);
}

QTEST_MAIN(FuzzReplayTest)
#include "fuzz_replay_test.moc"
