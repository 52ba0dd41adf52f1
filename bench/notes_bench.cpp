// The notes search on 5 MiB of notes: one click on "Textsuche" that finds the first
// occurrence, one that finds the only occurrence in the last line, and one that finds none,
// each against loading the same notes into a pane, measured in turn in the same run. A click
// counts until the window has delivered its posted events, paints included.
#include <memory>
#include <optional>

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "BenchSupport.h"
#include "app/Form1.h"
#include "mock/RecordingMessageSink.h"
#include "notes/NotesLoader.h"
#include "notes/NotesSearch.h"
#include "platform/Clock.h"
#include "platform/MessageSink.h"
#include "platform/Win1252Decoder.h"
#include "textview/RichTextBox.h"
#include "tools/LargeFiles.h"

class NotesBench : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void click_data();
    void click();

private:
    // Clicks "Textsuche" with `term` in the lower search box.
    void clickWith(const QString& term);

    const bench::GeneratedFiles& m_files = bench::GeneratedFiles::instance();
    QString m_notesPath;
    SystemClock m_clock;
    RecordingMessageSink m_messages;
    std::unique_ptr<Form1> m_form;
    QLineEdit* m_box = nullptr;
    QPushButton* m_button = nullptr;
    RichTextBox* m_pane = nullptr;
};

void NotesBench::initTestCase()
{
    // The notes, generated in memory: German prose full of capital abbreviations, CR LF lines.
    const QByteArray notes =
        largefiles::makeNotes(largefiles::DefaultSeed, largefiles::LargeNotesBytes);
    QVERIFY(notes.size() >= largefiles::LargeNotesBytes);
    QVERIFY(notes.count("\r\n") > 10000);
    m_notesPath = m_files.path("notes-bench.txt");
    QString error;
    QVERIFY2(largefiles::writeBytes(m_notesPath, notes, &error), qPrintable(error));

    const QString folder = m_files.programFolder(QStringLiteral("notes-bench"),
                                                 m_files.headerOnlySchedule(), m_notesPath);
    m_form = std::make_unique<Form1>(Form1Environment{folder, &m_messages, &m_clock, {}});
    QVERIFY(m_messages.messages.empty());
    m_box = m_form->findChild<QLineEdit*>(QStringLiteral("txtSearch2"));
    m_button = m_form->findChild<QPushButton*>(QStringLiteral("btnSearch"));
    m_pane = m_form->findChild<RichTextBox*>(QStringLiteral("RichTextBox1"));
    QVERIFY(m_box && m_button && m_pane);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    bench::settle(m_form.get());

    const QString& text = m_pane->text();
    std::printf("FILE    notes-bench.txt | %lld bytes | %lld characters in the pane\n",
                static_cast<long long>(notes.size()), static_cast<long long>(text.size()));
    QCOMPARE(text, decodeWindows1252(notes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void NotesBench::clickWith(const QString& term)
{
    m_box->setText(term);
    m_button->click();
    bench::settle(m_form.get());
}

void NotesBench::click_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<bool>("lastLine"); // the hit lies in the last line; else the first
    QTest::newRow("first occurrence") << largefiles::FirstNotesTerm << false;
    QTest::newRow("occurrence in the last line") << largefiles::LastLineNotesTerm << true;
    QTest::newRow("no occurrence") << largefiles::MissingNotesTerm << false;
}

void NotesBench::click()
{
    QFETCH(QString, term);
    QFETCH(bool, lastLine);
    const bool missing = term == largefiles::MissingNotesTerm;

    // Before each click: the search starts over, and one mark sits near the top (but for the
    // first occurrence, which follows a click without a hit as it does for the user).
    const auto prepare = [&] {
        clickWith(largefiles::MissingNotesTerm);
        if (term != largefiles::FirstNotesTerm)
            clickWith(largefiles::FirstNotesTerm);
        m_box->setText(term);
        m_messages.messages.clear();
    };
    const auto run = [&] {
        m_button->click();
        bench::settle(m_form.get());
    };
    std::unique_ptr<RichTextBox> loaded;
    const bench::Paired paired =
        bench::timePaired(bench::runs(),
                          {[&] { loaded = std::make_unique<RichTextBox>(); },
                           // The generated notes load; the checks below look at the text.
                           [&] { (void)notes::loadTextFile(m_notesPath, *loaded); }},
                          {prepare, run});

    // The last click did what it should.
    const QString& text = m_pane->text();
    if (missing) {
        QCOMPARE(m_messages.messages.size(), std::size_t(1));
        QCOMPARE(m_pane->selLength(), 0);
    } else {
        QVERIFY(m_messages.messages.empty());
        QCOMPARE(m_pane->selectedText(), term);
        const int lastLineStart = int(text.lastIndexOf(QChar(u'\n'), -2)) + 1;
        QCOMPARE(m_pane->selStart() >= lastLineStart, lastLine);
        QCOMPARE(m_pane->colorAt(m_pane->selStart()), notes::MarkColor);
    }
    QCOMPARE(loaded->text(), text);

    bench::reportFigure(QStringLiteral("notes click, %1").arg(QTest::currentDataTag()),
                        paired.action);
    // Loading the notes into the view now takes about as long as reading its text once, so
    // this ratio only says that a click costs less than a load.
    const QString what = QStringLiteral("notes click, %1").arg(QTest::currentDataTag());
    bench::reportRatio(what, paired, QStringLiteral("load 5 MiB notes into a pane"),
                       bench::NoBudget);

    // The budget: a click, mark, selection and repaint included, costs no more than one plain
    // search through the whole text with Qt's own search: it reads the text once and keeps
    // nothing of its own.
    qsizetype sink = 0;
    const bench::Paired scan = bench::timePaired(
        bench::runs(),
        {{}, [&] { sink += text.indexOf(largefiles::MissingNotesTerm, 0, Qt::CaseSensitive); }},
        {prepare, run});
    QCOMPARE(sink, -qsizetype(bench::runs()));
    const bool withinScan = bench::reportRatio(
        what, scan, QStringLiteral("one plain search through the whole text"), 1.0);
    const bool instant = bench::reportBlocking(what, scan.action);
    QVERIFY(withinScan && instant);
}

QTEST_MAIN(NotesBench)
#include "notes_bench.moc"
