// Text from files, file names and the user is shown as it is: markup in table cells, in the
// notes, in the program folder's name (and so in failure messages) and in search terms is
// never interpreted, and no resource that it names is ever loaded.
#include <sys/inotify.h>
#include <unistd.h>

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include "FormFixture.h"
#include "RealProgram.h"
#include "TestSupport.h"

namespace {

// Tells whether any of the watched files has been opened or read since the watch began.
class OpenWatch {
public:
    explicit OpenWatch(const QStringList& paths)
    {
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        for (const QString& path : paths)
            m_ok = m_ok && m_fd >= 0 &&
                   ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(),
                                       IN_OPEN | IN_ACCESS) >= 0;
    }
    ~OpenWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool isValid() const { return m_ok && m_fd >= 0; }
    bool opened()
    {
        char events[4096];
        return ::read(m_fd, events, sizeof events) > 0;
    }

private:
    int m_fd = -1;
    bool m_ok = true;
};

// A small picture and a page that markup could name.
struct Canaries {
    QTemporaryDir folder;
    QString picture = folder.filePath("canary.png");
    QString page = folder.filePath("canary.html");
    bool write() const
    {
        return writeFile(picture, QByteArray("\x89PNG\r\n\x1a\n", 8)) &&
               writeFile(page, "<html><body>canary</body></html>");
    }
    // Without ";", which would split a schedule line into fields.
    QString markup() const
    {
        return QStringLiteral("<b>fett</b><img src=\"file://%1\"><a href=\"file://%2\">x</a>"
                              "{\\rtf1 \\b x}&lt<h1>H</h1>")
            .arg(picture, page);
    }
};

// A folder name cannot hold "/": its markup names the canaries relative to the folder that
// the program runs in.
const QString MarkupFolderName = QStringLiteral(
    "<b>fett</b><img src=\"canary.png\"><a href=\"canary.html\">x</a>{\\rtf1 \\b x}&amp;");

} // namespace

class TextSafetyTest : public QObject {
    Q_OBJECT
private slots:
    void tableCellsShowMarkupVerbatim();
    void notesShowMarkupVerbatim();
    void searchTermsAreText();
    void failureMessagesShowPathsVerbatim();
    void labelsArePlainText();
    void realProgramShowsMarkupVerbatim_data();
    void realProgramShowsMarkupVerbatim();
};

void TextSafetyTest::tableCellsShowMarkupVerbatim()
{
    Canaries canaries;
    QVERIFY(canaries.write());
    OpenWatch watch({canaries.picture, canaries.page});
    QVERIFY(watch.isValid());

    const QString markup = canaries.markup();
    const QStringList header = {"<b>kHz</b>", markup, "Tage", "Land", "<i>Station</i>", "x"};
    const QStringList row = {"<b>6000</b>",    markup,           "<a href=\"x\">y</a>",
                             "{\\rtf1 \\b x}", "<h1>Welle</h1>", "&lt&amp"};
    FormFixture fixture(header.join(';').toLatin1() + "\r\n" + row.join(';').toLatin1() + "\r\n");
    QVERIFY(fixture.messages.messages.empty());
    ListView* table = fixture.table();
    const QAbstractItemModel* model = table->model();
    QCOMPARE(model->rowCount(), 1);
    for (int column = 0; column < row.size(); ++column) {
        QCOMPARE(model->index(0, column).data(Qt::DisplayRole).toString(), row[column]);
        QCOMPARE(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                 header[column]);
    }
    // Drawn on screen, and marked by a search, it still loads nothing.
    fixture.box("txtSearch")->setText("<h1>welle</h1>+");
    fixture.button("cmdSearch")->click();
    QVERIFY(fixture.messages.messages.empty());
    QCOMPARE(table->selectedItem(), 1);
    table->resize(1600, 300);
    for (int column = 0; column < row.size(); ++column)
        table->setColumnWidth(column, 250);
    QVERIFY(!fixture.form->grab().isNull());
    QVERIFY(!watch.opened());

    // The watch does see an open: it is not blind.
    QFile(canaries.picture).open(QIODevice::ReadOnly);
    QVERIFY(watch.opened());
}

void TextSafetyTest::notesShowMarkupVerbatim()
{
    Canaries canaries;
    QVERIFY(canaries.write());
    OpenWatch watch({canaries.picture, canaries.page});
    QVERIFY(watch.isValid());

    const QString notes = canaries.markup() + "\r\n<B>DRM</B> <style>*{color:red}</style>\r\n";
    FormFixture fixture(QByteArray("a;b;c;d;e;f\r\n"), notes.toLatin1());
    QVERIFY(fixture.messages.messages.empty());
    RichTextBox* pane = fixture.notesPane();
    QString shown = notes;
    shown.replace("\r\n", "\n");
    QCOMPARE(pane->text(), shown);
    // Every character looks alike: no bold, no colour, no heading of the markup's making.
    QAccessibleTextInterface* read = QAccessible::queryAccessibleInterface(pane)->textInterface();
    QCOMPARE(read->text(0, read->characterCount()), shown);
    int start = -1;
    int end = -1;
    const QString look = read->attributes(int(shown.indexOf("DRM")), &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, shown.size());
    QVERIFY2(look.contains("font-weight:normal;"), qPrintable(look));

    // The notes search finds markup as characters.
    fixture.box("txtSearch2")->setText("<b>drm</b>");
    fixture.button("btnSearch")->click();
    QVERIFY(fixture.messages.messages.empty());
    QCOMPARE(pane->selStart(), int(shown.indexOf("<B>DRM</B>")));
    QCOMPARE(pane->selLength(), 10);
    QVERIFY(!fixture.form->grab().isNull());
    QVERIFY(!watch.opened());
}

void TextSafetyTest::searchTermsAreText()
{
    FormFixture fixture(QByteArray("a;b;c;d;e;f\r\n<i>6000</i>;b;c;d;e;f\r\n"), QByteArray("x"));
    fixture.box("txtSearch")->setText("<i>6000</i>");
    fixture.button("cmdSearch")->click();
    QCOMPARE(fixture.table()->selectedItem(), 1);
    fixture.box("txtSearch")->setText("<b>6000</b>");
    fixture.button("cmdSearch")->click();
    QCOMPARE(fixture.messages.messages.size(), size_t(1));
    QCOMPARE(fixture.messages.messages[0].text,
             QStringLiteral("Keine weiteren Fundstellen gefunden."));
}

void TextSafetyTest::failureMessagesShowPathsVerbatim()
{
    QTemporaryDir root;
    const QString folder = root.filePath(MarkupFolderName);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + "/tolvar.csv", {}));
    RecordingMessageSink messages;
    FakeClock clock;
    Form1 form(Form1Environment{folder, &messages, &clock, {}});
    QCOMPARE(messages.messages.size(), size_t(2));
    QCOMPARE(messages.messages[0].text,
             "Error loading data: Die Datei ist leer: " + folder + "/tolvar.csv");
    QCOMPARE(messages.messages[1].text,
             "Fehler beim Laden der Datei: Datei nicht gefunden: " + folder + "/read.txt");
}

void TextSafetyTest::labelsArePlainText()
{
    FormFixture fixture;
    const QList<QLabel*> labels = fixture.form->findChildren<QLabel*>();
    QVERIFY(labels.size() >= 5);
    for (const QLabel* label : labels)
        QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
}

void TextSafetyTest::realProgramShowsMarkupVerbatim_data()
{
    QTest::addColumn<bool>("withFiles");
    QTest::newRow("failure messages naming the folder") << false;
    QTest::newRow("table and notes holding markup") << true;
}

void TextSafetyTest::realProgramShowsMarkupVerbatim()
{
    QFETCH(bool, withFiles);
    ProgramFolder folder(MarkupFolderName);
    QVERIFY(folder.isValid());
    // The canaries lie in the program's folder and in the folder it runs in, where the
    // relative names in the folder name would lead.
    Canaries canaries;
    QVERIFY(canaries.write());
    QVERIFY(QFile::copy(canaries.picture, folder.filePath("canary.png")));
    QVERIFY(QFile::copy(canaries.page, folder.filePath("canary.html")));
    OpenWatch watch({canaries.picture, canaries.page, folder.filePath("canary.png"),
                     folder.filePath("canary.html")});
    QVERIFY(watch.isValid());

    const QString markup = canaries.markup();
    RunOptions options;
    options.formats = true;
    options.workingDirectory = canaries.folder.path();
    QStringList expected;
    if (withFiles) {
        QVERIFY(writeFile(
            folder.filePath("tolvar.csv"),
            ("kHz;" + markup + ";c;d;e;f\r\n<b>6000</b>;" + markup + ";c;d;e;f\r\n").toLatin1()));
        QVERIFY(writeFile(folder.filePath("read.txt"), (markup + "\r\n<B>DRM</B>\r\n").toLatin1()));
        options.search = {"<b>6000</b>+"};
        options.notesSearch = {"<b>drm</b>"};
        expected = {"PAINTED", "TABLE 1 6", QStringLiteral("NOTES %1").arg(markup.size() + 12),
                    "SEARCH <b>6000</b>+ 1",
                    QStringLiteral("NOTESSEARCH <b>drm</b> %1 10").arg(markup.size() + 1)};
    } else {
        QVERIFY(writeFile(folder.filePath("tolvar.csv"), {}));
        const QString dir = probeEscaped(folder.path());
        expected = {"MESSAGE warning Error loading data: Die Datei ist leer: " + dir +
                        "/tolvar.csv",
                    "FORMAT MessageBox plain",
                    "MESSAGE warning Fehler beim Laden der Datei: Datei nicht gefunden: " + dir +
                        "/read.txt",
                    "FORMAT MessageBox plain",
                    "PAINTED",
                    "TABLE 0 0",
                    "NOTES 12"};
    }
    const ProgramRun run = folder.run(options);
    QVERIFY2(run.finished && run.exitCode == 0, describe(run));

    // Every label of the window is plain text; apart from that, the lines are as expected.
    QStringList lines = withoutTimes(run.lines);
    const QStringList labels = lines.filter(QRegularExpression("^FORMAT (?!MessageBox)"));
    QVERIFY2(labels.size() >= 5, describe(run));
    for (const QString& line : labels)
        QVERIFY2(line.endsWith(" plain"), qPrintable(line));
    for (const QString& line : labels)
        lines.removeOne(line);
    QCOMPARE(lines, expected);
    QVERIFY(!watch.opened());
}

QTEST_MAIN(TextSafetyTest)
#include "text_safety_test.moc"
