// Loading at the limits: the largest schedule into the table's model, the 5 MiB notes into the
// notes pane, and Form_Load as a whole with both, each against the floor of reading, decoding
// and splitting the same bytes in a plain loop. (The notes of hostile shapes are loaded in
// notes_shapes_bench.)
#include <QtTest>
#include <memory>
#include <optional>

#include "BenchSupport.h"
#include "app/Form1.h"
#include "mock/RecordingMessageSink.h"
#include "notes/NotesLoader.h"
#include "platform/Clock.h"
#include "platform/ListView.h"
#include "platform/ListViewModel.h"
#include "platform/MessageSink.h"
#include "textview/RichTextBox.h"
#include "schedule/ScheduleLoader.h"
#include "tools/LargeFiles.h"

namespace {

// The fields of the generated schedule: a header and MaxRows rows of 11 fields.
constexpr qint64 FieldsPerLine = 11;

} // namespace

class LoadBench : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void loadMaxSchedule();
    void loadScaling();
    void loadNotes();
    void formLoad();

private:
    const bench::GeneratedFiles& m_files = bench::GeneratedFiles::instance();
};

void LoadBench::initTestCase()
{
    for (const QString& path : {m_files.maxSchedule(), m_files.largeNotes(), m_files.smallNotes()})
        std::printf("FILE    %s | %lld bytes\n", qPrintable(QFileInfo(path).fileName()),
                    static_cast<long long>(bench::fileSize(path)));
}

void LoadBench::loadMaxSchedule()
{
    const QString path = m_files.maxSchedule();
    std::unique_ptr<ListViewModel> model;
    std::optional<QString> error;
    qint64 fields = 0;
    const bench::Paired paired =
        bench::timePaired(bench::runs(), {{}, [&] { fields = bench::readDecodeSplit(path); }},
                          {[&] { model = std::make_unique<ListViewModel>(); },
                           [&] { error = schedule::loadSchedule(path, *model); }});

    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    QCOMPARE(model->itemCount(), largefiles::MaxRows);
    QCOMPARE(model->columnHeaderCount(), int(FieldsPerLine));
    QCOMPARE(fields, (largefiles::MaxRows + 1) * FieldsPerLine);
    const bool holds = bench::reportRatio(QStringLiteral("load max schedule into the model"),
                                          paired, QStringLiteral("read-decode-split"), 2.0);
    QVERIFY(holds);
}

void LoadBench::loadScaling()
{
    // Loading must grow with the file as reading the file does: a loader or a model with a
    // cost per row that grows with the row count would pull away from its floor as the table
    // grows. (The cost per row of both grows somewhat once the file no longer fits the
    // processor's caches; that is why the check compares ratios, not times per row.)
    double firstRatio = 0;
    double lastRatio = 0;
    std::printf("SCALING rows | load | floor | ratio | load per row | floor per row\n");
    for (const int rows : {1000, 2000, 4000, 8000, 16000, largefiles::MaxRows}) {
        const QString path = m_files.scheduleWithRows(rows);
        std::unique_ptr<ListViewModel> model;
        const bench::Paired paired =
            bench::timePaired(bench::runs(), {{}, [&] { bench::readDecodeSplit(path); }},
                              {[&] { model = std::make_unique<ListViewModel>(); },
                               // The generated file loads; the count below checks it.
                               [&] { (void)schedule::loadSchedule(path, *model); }});
        QCOMPARE(model->itemCount(), rows);
        std::printf("SCALING %d | %.2f ms | %.2f ms | %.2f | %.0f ns | %.0f ns\n", rows,
                    paired.action.median(), paired.floor.median(), paired.ratio,
                    paired.action.median() * 1e6 / rows, paired.floor.median() * 1e6 / rows);
        if (rows == 1000)
            firstRatio = paired.ratio;
        lastRatio = paired.ratio;
    }
    const auto ratio = [](double value) { return QString::number(value, 'f', 2); };
    const bool holds = bench::reportRatio(
        QStringLiteral("load/floor at 32767 rows"), ratio(lastRatio),
        QStringLiteral("load/floor at 1000 rows"), ratio(firstRatio), lastRatio / firstRatio, 1.5);
    QVERIFY(holds);
}

void LoadBench::loadNotes()
{
    // The reference of the notes search's budget: loading the same notes into the pane.
    const QString path = m_files.largeNotes();
    std::unique_ptr<RichTextBox> pane;
    std::optional<QString> error;
    qint64 characters = 0;
    const bench::Paired paired =
        bench::timePaired(bench::runs(), {{}, [&] { characters = bench::readDecode(path); }},
                          {[&] { pane = std::make_unique<RichTextBox>(); },
                           [&] { error = notes::loadTextFile(path, *pane); }});

    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    QCOMPARE(characters, bench::fileSize(path));
    QVERIFY(pane->text().size() > largefiles::LargeNotesBytes * 9 / 10);
    const bool holds = bench::reportRatio(QStringLiteral("load 5 MiB notes into the pane"), paired,
                                          QStringLiteral("read-decode"), 5.0);
    QVERIFY(holds);
}

void LoadBench::formLoad()
{
    const QString maxFolder = m_files.programFolder(QStringLiteral("form-max"),
                                                    m_files.maxSchedule(), m_files.largeNotes());
    const QString emptyFolder = m_files.programFolder(
        QStringLiteral("form-empty"), m_files.headerOnlySchedule(), m_files.emptyNotes());
    SystemClock clock;
    RecordingMessageSink messages;
    std::unique_ptr<Form1> form;

    const bench::Timing empty = bench::time(
        bench::runs(),
        {[&] { form.reset(); },
         [&] {
             form = std::make_unique<Form1>(Form1Environment{emptyFolder, &messages, &clock, {}});
         }});
    bench::reportFigure(QStringLiteral("Form_Load, header-only schedule and empty notes"), empty);

    const bench::Paired paired = bench::timePaired(
        bench::runs(),
        {{},
         [&] {
             bench::readDecodeSplit(m_files.maxSchedule());
             bench::readDecode(m_files.largeNotes());
         }},
        {[&] { form.reset(); },
         [&] {
             form = std::make_unique<Form1>(Form1Environment{maxFolder, &messages, &clock, {}});
         }});

    QVERIFY(messages.messages.empty());
    auto* table = form->findChild<ListView*>(QStringLiteral("ListView1"));
    auto* pane = form->findChild<RichTextBox*>(QStringLiteral("RichTextBox1"));
    QVERIFY(table && pane);
    QCOMPARE(table->items().itemCount(), largefiles::MaxRows);
    QVERIFY(pane->text().size() > largefiles::LargeNotesBytes * 9 / 10);
    bench::reportRatio(QStringLiteral("Form_Load, max schedule and 5 MiB notes"), paired,
                       QStringLiteral("read-decode(-split) of both"), bench::NoBudget);
}

QTEST_MAIN(LoadBench)
#include "load_bench.moc"
