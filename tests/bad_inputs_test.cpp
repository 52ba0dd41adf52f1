// Broken and hostile files in place of tolvar.csv and read.txt, on the real executable: each
// case checks the messages shown at startup, word for word, and that the window then works
// (it paints, reports its table and notes, and searches).
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QStringEncoder>
#include <QTest>

#include "RealProgram.h"
#include "TestSupport.h"
#include "platform/ListView.h"

using Setup = std::function<bool(const ProgramFolder&)>;
// Lets a QTest data row carry the setup function. Each setup prepares the folder's files and
// returns false when it could not, which fails the row before the program runs.
Q_DECLARE_METATYPE(Setup)

namespace {

// Prefixes of the probe's MESSAGE lines: the icon word, then the box's text; the schedule's and
// the notes' load errors differ in wording, so each expected line shows which file failed.
const QString SchedulePrefix = QStringLiteral("MESSAGE warning Error loading data: ");
const QString NotesPrefix = QStringLiteral("MESSAGE warning Fehler beim Laden der Datei: ");
// Shown when a search finds nothing more; in the expected lines it comes before the SEARCH or
// NOTESSEARCH line of that search.
const QString NoMatch = QStringLiteral("MESSAGE information Keine weiteren Fundstellen gefunden.");

// A schedule of one row and the notes of one line, both fine.
const QByteArray GoodSchedule = "kHz;Zeit;Tage;Land;Station;Sprache\r\n"
                                "6000;0600-0700;1234567;D;Welle S\xFC"
                                "d;Deutsch\r\n";
// 15 bytes, reported as NOTES 14 because CR LF counts as one line break.
const QByteArray GoodNotes = "DRM = Digital\r\n";

bool write(const ProgramFolder& folder, const char* name, const QByteArray& bytes)
{
    return writeFile(folder.filePath(QString::fromLatin1(name)), bytes);
}

// Captures the bytes by value so they outlive catalogue_data; the schedule is written first, and a
// failure there skips the notes.
Setup files(const QByteArray& schedule, const QByteArray& notes)
{
    return [=](const ProgramFolder& folder) {
        return write(folder, "tolvar.csv", schedule) && write(folder, "read.txt", notes);
    };
}

// Writes `count` copies of `chunk` without holding them all in memory.
bool writeRepeated(const QString& path, const QByteArray& head, const QByteArray& chunk,
                   qint64 count, const QByteArray& tail)
{
    // Unlike writeFile, a failure here only returns false; the caller's QVERIFY(setup(folder))
    // fails the row.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(head) != head.size())
        return false;
    QByteArray block;
    // About 1 MiB per write: chunk "x" gives 1048576 copies, ";f" gives 524288, so 39999 copies of
    // ";f" go out in one write. The max(1, …) guards an empty chunk and keeps at least one copy
    // when a chunk exceeds 1 MiB.
    const qint64 perBlock = std::max<qint64>(1, (1 << 20) / std::max<qsizetype>(1, chunk.size()));
    for (qint64 done = 0; done < count;) {
        const qint64 n = std::min(perBlock, count - done);
        block = chunk.repeated(n);
        if (file.write(block) != block.size())
            return false;
        done += n;
    }
    return file.write(tail) == tail.size();
}

// A file of `size` bytes that occupies no disk space.
bool writeSparse(const QString& path, qint64 size)
{
    QFile file(path);
    // Growing an empty file with resize writes no data; the file reads back as NUL bytes.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size);
}

QByteArray utf16(const QString& text, QStringConverter::Encoding encoding, bool bom)
{
    // WriteBom puts the byte order mark of the chosen encoding before the text.
    QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom
                                         : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

// `count` schedule rows "f<i>;a;b;c;S<i>;x" after a header of six fields.
QByteArray numberedRows(int count)
{
    // Row i carries "S<i>" as its station field, so a search names a row by its number;
    // numberedRows(2) adds "f1;a;b;c;S1;x" and "f2;a;b;c;S2;x".
    QByteArray bytes = "kHz;Zeit;Tage;Land;Station;Sprache\r\n";
    for (int i = 1; i <= count; ++i)
        bytes += "f" + QByteArray::number(i) + ";a;b;c;S" + QByteArray::number(i) + ";x\r\n";
    return bytes;
}

QStringList expanded(QStringList lines, const ProgramFolder& folder)
{
    for (QString& line : lines) {
        // The paths are escaped as the probe escapes the texts it prints, so a path holding a
        // backslash or line break still compares equal.
        line.replace(QStringLiteral("{dir}"), probeEscaped(folder.path()));
        line.replace(QStringLiteral("{user}"), probeEscaped(folder.userFolder()));
    }
    return lines;
}

} // namespace

// Starts a fresh copy of the built program for each case and compares every line its probe prints.
class BadInputsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void catalogue_data();
    void catalogue();
    void unreadableFiles();
    void longTextsAreDrawnAsFarAsTheyShow();

private:
    // Searches, clicks and notes searches run in this order once the window has painted.
    void addCase(const char* name, Setup setup, QStringList expected, QStringList search = {},
                 QStringList click = {}, QStringList notesSearch = {});
};

// ProgramFolder copies the executable from this folder, so every test fails up front rather than
// one by one.
void BadInputsTest::initTestCase()
{
    QVERIFY2(!qEnvironmentVariable("TOLVAR_TOOL_DIR").isEmpty(),
             "TOLVAR_TOOL_DIR names the folder of the built executable");
}

void BadInputsTest::addCase(const char* name, Setup setup, QStringList expected, QStringList search,
                            QStringList click, QStringList notesSearch)
{
    // The order of the values must match the columns added in catalogue_data.
    QTest::newRow(name) << setup << expected << search << click << notesSearch;
}

void BadInputsTest::catalogue_data()
{
    QTest::addColumn<Setup>("setup");
    // Every line the probe prints; {dir}: the folder, {user}: the user's folder of the files.
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("search");
    QTest::addColumn<QStringList>("click");
    QTest::addColumn<QStringList>("notesSearch");

    // Bare, because withoutTimes cuts the time off the probe's PAINTED line.
    const QString painted = QStringLiteral("PAINTED");

    // No folder holds a schedule: the messages name the files in the user's folder.
    addCase("missing files", [](const ProgramFolder&) { return true; },
            {SchedulePrefix + "Datei nicht gefunden: {user}/tolvar.csv",
             NotesPrefix + "Datei nicht gefunden: {user}/read.txt", painted, "TABLE 0 0",
             "NOTES 12", NoMatch, "SEARCH 6000 0",
             "MESSAGE warning Es wurde keine Zeile ausgewählt.", "CLICK btnJumpToRedText 0",
             "NOTESSEARCH t 4 1"},
            {"6000"}, {"btnJumpToRedText"}, {"t"});
    // QFile::link(target, name) makes links to files that do not exist: the names are there, but
    // opening them reports the file as not found.
    addCase("dangling symbolic links",
            [](const ProgramFolder& folder) {
                return QFile::link(folder.filePath("gone.csv"), folder.filePath("tolvar.csv")) &&
                       QFile::link(folder.filePath("gone.txt"), folder.filePath("read.txt"));
            },
            {SchedulePrefix + "Datei nicht gefunden: {dir}/tolvar.csv",
             NotesPrefix + "Datei nicht gefunden: {dir}/read.txt", painted, "TABLE 0 0",
             "NOTES 12"});
    // An empty schedule gets a message, empty notes do not: NOTES 0 and a failed search are all
    // they show.
    addCase("empty files", files({}, {}),
            {SchedulePrefix + "Die Datei ist leer: {dir}/tolvar.csv", painted, "TABLE 0 0",
             "NOTES 0", NoMatch, "SEARCH x 0", NoMatch, "NOTESSEARCH x 0 0"},
            {"x"}, {}, {"x"});
    addCase("folders in place of the files",
            [](const ProgramFolder& folder) {
                return QDir().mkdir(folder.filePath("tolvar.csv")) &&
                       QDir().mkdir(folder.filePath("read.txt"));
            },
            {SchedulePrefix + "Keine reguläre Datei: {dir}/tolvar.csv",
             NotesPrefix + "Keine reguläre Datei: {dir}/read.txt", painted, "TABLE 0 0",
             "NOTES 12"});
    addCase("FIFOs in place of the files",
            [](const ProgramFolder& folder) {
                // mkfifo returns 0 on success; the pipes are reported as not regular files before
                // anything is read from them.
                return ::mkfifo(QFile::encodeName(folder.filePath("tolvar.csv")), 0644) == 0 &&
                       ::mkfifo(QFile::encodeName(folder.filePath("read.txt")), 0644) == 0;
            },
            {SchedulePrefix + "Keine reguläre Datei: {dir}/tolvar.csv",
             NotesPrefix + "Keine reguläre Datei: {dir}/read.txt", painted, "TABLE 0 0",
             "NOTES 12"});
    addCase("devices in place of the files",
            [](const ProgramFolder& folder) {
                // Links to character devices, reported the same way as the pipes.
                return QFile::link("/dev/zero", folder.filePath("tolvar.csv")) &&
                       QFile::link("/dev/urandom", folder.filePath("read.txt"));
            },
            {SchedulePrefix + "Keine reguläre Datei: {dir}/tolvar.csv",
             NotesPrefix + "Keine reguläre Datei: {dir}/read.txt", painted, "TABLE 0 0",
             "NOTES 12"});

    // Every byte value four times: LF (0x0A) cuts the schedule into a header of ten
    // characters and four lines with one ";" (0x3B) each; in the notes each CR and LF is one
    // line break, every other byte one character.
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += char(b);
    addCase("binary files", files(everyByte.repeated(4), everyByte.repeated(4)),
            {painted, "TABLE 4 2", "NOTES 1024"});
    // 1048576 NUL bytes: each counts as one character of the notes, and a search for "0" finds
    // nothing in the table.
    addCase("files full of NUL bytes", files(QByteArray(1 << 20, '\0'), QByteArray(1 << 20, '\0')),
            {painted, "TABLE 0 1", "NOTES 1048576", NoMatch, "SEARCH 0 0"}, {"0"});

    // Other encodings are read byte by byte as Windows-1252, BOM included.
    const QString scheduleText = QStringLiteral("kHz;Zeit;Tage;Land;Station;Sprache\r\n"
                                                "6000;0600-0700;1234567;D;Welle Süd;Deutsch\r\n");
    // ü and ß take two bytes each in UTF-8, so this line is seven bytes plus one line break.
    const QString notesText = QStringLiteral("Grüße\r\n");
    // With the three BOM bytes read as characters, the notes count 3 + 7 + 1 = 11. "Welle Süd" is
    // not found but its bytes read as Windows-1252 are. The lead byte of ü and of ß, shown as Ã,
    // sits at 5 and 7, and the two searches for ã find them in turn, so the notes search ignores
    // case.
    addCase("UTF-8 with BOM",
            files("\xEF\xBB\xBF" + scheduleText.toUtf8(), "\xEF\xBB\xBF" + notesText.toUtf8()),
            {painted, "TABLE 1 6", "NOTES 11", NoMatch, "SEARCH Welle Süd 0", "SEARCH Welle SÃ¼d 1",
             "NOTESSEARCH ã 5 1", "NOTESSEARCH ã 7 1"},
            {"Welle Süd", "Welle SÃ¼d"}, {}, {"ã", "ã"});
    // Without the BOM the notes count 7 + 1 = 8, and ü's lead byte sits at 2, after "Gr".
    addCase("UTF-8 without BOM", files(scheduleText.toUtf8(), notesText.toUtf8()),
            {painted, "TABLE 1 6", "NOTES 8", "SEARCH 6000+ 1", "NOTESSEARCH Ã 2 1"}, {"6000+"}, {},
            {"Ã"});
    // In UTF-16 LE every LF byte is followed by a NUL, which starts the next line: the
    // schedule has a header, one data line and a last line holding a single NUL; its fields
    // still split at the ";" bytes.
    const QString shortNotes = QStringLiteral("DRM=1\r\n");
    // "DRM=1\r\n" is 7 UTF-16 units, 14 bytes, plus 2 BOM bytes = NOTES 16. "DRM" fails because a
    // NUL lies between the letters; "D" is found at 2, after the BOM.
    addCase("UTF-16 LE with BOM",
            files(utf16(scheduleText, QStringConverter::Utf16LE, true),
                  utf16(shortNotes, QStringConverter::Utf16LE, true)),
            {painted, "TABLE 2 6", "NOTES 16", NoMatch, "NOTESSEARCH DRM 0 0", "NOTESSEARCH D 2 1"},
            {}, {}, {"DRM", "D"});
    addCase("UTF-16 LE without BOM",
            files(utf16(scheduleText, QStringConverter::Utf16LE, false),
                  utf16(shortNotes, QStringConverter::Utf16LE, false)),
            {painted, "TABLE 2 6", "NOTES 14"});
    // In big-endian order the NUL comes before each LF, so nothing follows the last LF: one row
    // instead of the two in little-endian.
    addCase("UTF-16 BE with BOM",
            files(utf16(scheduleText, QStringConverter::Utf16BE, true),
                  utf16(shortNotes, QStringConverter::Utf16BE, true)),
            {painted, "TABLE 1 6", "NOTES 16"});

    // 50 << 20 = 52428800 x's fill the second field of row 1; the row after it still loads as row
    // 2.
    addCase("a line of 50 MB",
            [](const ProgramFolder& folder) {
                return writeRepeated(folder.filePath("tolvar.csv"),
                                     "kHz;Zeit;Tage;Land;Station;Sprache\r\n6000;", "x", 50 << 20,
                                     ";b;c;Welle;Deutsch\r\n7000;a;b;c;Funk;d\r\n") &&
                       write(folder, "read.txt", GoodNotes);
            },
            {painted, "TABLE 2 6", "NOTES 14", "SEARCH Welle 1", "SEARCH Funk 2"},
            {"Welle", "Funk"});
    addCase("a header field of 50 MB",
            [](const ProgramFolder& folder) {
                return writeRepeated(folder.filePath("tolvar.csv"), "kHz;", "x", 50 << 20,
                                     ";Tage;Land;Station;Sprache\r\n6000;a;b;c;Welle;d\r\n") &&
                       write(folder, "read.txt", GoodNotes);
            },
            {painted, "TABLE 1 6", "NOTES 14", "SEARCH Welle 1"}, {"Welle"});
    addCase("40,000 fields in a data line",
            [](const ProgramFolder& folder) {
                return writeRepeated(folder.filePath("tolvar.csv"),
                                     "kHz;Zeit;Tage;Land;Station;Sprache\r\n"
                                     "6000;a;b;c;Welle;d\r\nf",
                                     ";f", 39999, "\r\n7000;a;b;c;Funk;d\r\n") &&
                       write(folder, "read.txt", GoodNotes);
            },
            {SchedulePrefix + "Zu viele Felder in Zeile 3 (höchstens 32767)", painted, "TABLE 1 6",
             "NOTES 14", "SEARCH Welle 1", NoMatch, "SEARCH Funk 1"},
            {"Welle", "Funk"});
    // Too many fields in the header leaves the table with neither rows nor columns.
    addCase("40,000 fields in the header",
            [](const ProgramFolder& folder) {
                return writeRepeated(folder.filePath("tolvar.csv"), "h", ";h", 39999,
                                     "\r\n6000;a;b;c;Welle;d\r\n") &&
                       write(folder, "read.txt", GoodNotes);
            },
            {SchedulePrefix + "Zu viele Felder in Zeile 1 (höchstens 32767)", painted, "TABLE 0 0",
             "NOTES 14"});
    // Five fields before the repeats plus 32762 copies of ";f" make exactly 32767 fields, which
    // are kept. The column count follows the widest line, not the header.
    addCase("32767 fields in a data line",
            [](const ProgramFolder& folder) {
                return writeRepeated(folder.filePath("tolvar.csv"),
                                     "kHz;Zeit;Tage;Land;Station;Sprache\r\n6000;a;b;c;Welle", ";f",
                                     32767 - 5, "\r\n") &&
                       write(folder, "read.txt", GoodNotes);
            },
            {painted, "TABLE 1 32767", "NOTES 14", "SEARCH Welle 1"}, {"Welle"});
    addCase("32768 data lines", files(numberedRows(32768), GoodNotes),
            {SchedulePrefix + "Zu viele Zeilen: mehr als 32767 Datenzeilen (Zeile 32769)", painted,
             "TABLE 32767 6", "NOTES 14", "SEARCH S32767+ 32767", NoMatch, "SEARCH S32768+ 32767",
             "MESSAGE information Keine Treffer nach der markierten Zeile gefunden.",
             "CLICK btnJumpToRedText 32767"},
            {"S32767+", "S32768+"}, {"btnJumpToRedText"});
    // The same cut at 32767 rows. The backward search button, clicked with row 1 selected, finds
    // nothing before it and leaves the selection on row 1.
    addCase("100,000 data lines", files(numberedRows(100000), GoodNotes),
            {SchedulePrefix + "Zu viele Zeilen: mehr als 32767 Datenzeilen (Zeile 32769)", painted,
             "TABLE 32767 6", "NOTES 14", "SEARCH S1+ 1",
             "MESSAGE information Keine Treffer vor der markierten Zeile gefunden.",
             "CLICK Comruecksuche 1"},
            {"S1+"}, {"Comruecksuche"});

    // A lone CR is an ordinary character of the schedule but a line break in the notes.
    addCase("CR only", files("kHz;Zeit\rx;y\r6000;a;b;c;Welle;d\r", "A\rB\rC"),
            {painted, "TABLE 0 8", "NOTES 5", "NOTESSEARCH C 4 1"}, {}, {}, {"C"});
    // A lone LF ends a line in both files; "A\nB\n" counts 2 letters and 2 breaks.
    addCase("LF only",
            files("kHz;Zeit;Tage;Land;Station;Sprache\n6000;a;b;c;Welle;d\n7000;a;b;c;Welle;d\n",
                  "A\nB\n"),
            {painted, "TABLE 2 6", "NOTES 4", "SEARCH Welle 2"}, {"Welle"});
    // The CR inside "a\rb" stays part of a field, so that line has six fields. The last line needs
    // no line break to become row 3. The notes count 4 letters and 3 breaks = 7, with D at 6.
    addCase(
        "mixed line breaks",
        files("h1;h2;h3;h4;h5;h6\r\n6000;a;b;c;Welle;d\n7000;a\rb;c;d;Funk;e\r\n"
              "8000;a;b;c;d;e",
              "A\r\nB\nC\rD"),
        {painted, "TABLE 3 6", "NOTES 7", "SEARCH Funk 2", "SEARCH 8000 3", "NOTESSEARCH D 6 1"},
        {"Funk", "8000"}, {}, {"D"});

    // The header's two fields do not limit the table: the six-field row makes six columns.
    addCase("header of two fields", files("kHz;Station\r\n6000;a;b;c;Welle;d\r\n", GoodNotes),
            {painted, "TABLE 1 6", "NOTES 14", "SEARCH Welle 1"}, {"Welle"});
    addCase("zero-length header", files("\r\n6000;a;b;c;Welle;d\r\n", GoodNotes),
            {painted, "TABLE 1 6", "NOTES 14", "SEARCH Welle 1"}, {"Welle"});
    // An empty header and no rows give no column at all.
    addCase("zero-length header, no rows", files("\r\n", GoodNotes),
            {painted, "TABLE 0 0", "NOTES 14", NoMatch, "SEARCH Welle 0"}, {"Welle"});
    // Rows of one to six fields; the search and the jumps meet rows without sub-items 4 and 5.
    addCase("rows shorter than six fields",
            files("kHz;Zeit;Tage;Land;Station;Sprache\r\n6000\r\n7000;Welle\r\n"
                  "8000;a;b;c;Welle\r\n9000;a;b;c;d;Welle\r\n",
                  GoodNotes),
            {painted, "TABLE 4 6", "NOTES 14", "SEARCH 6000 1", "SEARCH Welle 4",
             "CLICK Comruecksuche 3",
             "MESSAGE information Keine Treffer vor der markierten Zeile gefunden.",
             "CLICK Comruecksuche 3", "CLICK btnJumpToRedText 4"},
            {"6000", "Welle"}, {"Comruecksuche", "Comruecksuche", "btnJumpToRedText"});

    // Notes of hostile shapes: the pane lays out only what it shows, so each of them opens,
    // paints and is searched to its very end like a small file.
    // 50 MiB of prose in lines of CR LF; the last line begins with ENDE.
    const QByteArray proseLine = "Sender auf Kurzwelle: DRM und AM, Sendezeiten laut Plan.\r\n";
    // The line is 58 bytes, so 52428800 / 58 = 903944 lines. Each is 57 characters once CR LF
    // counts as one, which puts ENDE at 903944 × 57 = 51524808; the 18 characters and one break of
    // the last line make up the + 19. The second search finds no further ENDE.
    const qint64 proseLines = (qint64(50) << 20) / proseLine.size();
    const QString proseEnd = QString::number(proseLines * (proseLine.size() - 1));
    addCase("50 MiB of prose",
            [=](const ProgramFolder& folder) {
                return writeRepeated(folder.filePath("read.txt"), {}, proseLine, proseLines,
                                     "ENDE der Hinweise.\r\n") &&
                       write(folder, "tolvar.csv", GoodSchedule);
            },
            {painted, "TABLE 1 6", "NOTES " + QString::number(proseEnd.toLongLong() + 19),
             "NOTESSEARCH ENDE " + proseEnd + " 4", NoMatch, "NOTESSEARCH ENDE 0 0"},
            {}, {}, {"ENDE", "ENDE"});
    // 20 MiB of CR LF: ten million empty lines, then ENDE.
    addCase("20 MiB of line breaks",
            [](const ProgramFolder& folder) {
                // 10 << 20 = 10485760 pairs, one break each, put ENDE at 10485760, and the notes
                // count 10485764.
                return writeRepeated(folder.filePath("read.txt"), {}, "\r\n", 10 << 20, "ENDE") &&
                       write(folder, "tolvar.csv", GoodSchedule);
            },
            {painted, "TABLE 1 6", "NOTES 10485764", "NOTESSEARCH ENDE 10485760 4"}, {}, {},
            {"ENDE"});
    // 20 MiB in one line of words.
    const QByteArray words = "Sender auf Kurzwelle ";
    // The run is 21 bytes, so 20971520 / 21 = 998643 runs, and ENDE starts at 998643 × 21 =
    // 20971503.
    const qint64 wordRuns = (qint64(20) << 20) / words.size();
    const QString lineEnd = QString::number(wordRuns * words.size());
    addCase("20 MiB in one line",
            [=](const ProgramFolder& folder) {
                return writeRepeated(folder.filePath("read.txt"), {}, words, wordRuns, "ENDE") &&
                       write(folder, "tolvar.csv", GoodSchedule);
            },
            {painted, "TABLE 1 6", "NOTES " + QString::number(lineEnd.toLongLong() + 4),
             "NOTESSEARCH ENDE " + lineEnd + " 4"},
            {}, {}, {"ENDE"});
    // One word of 8 MiB, broken into rows anywhere.
    addCase("8 MiB of one word",
            [](const ProgramFolder& folder) {
                // 4 + 8388608 + 4 = 8388616 characters; the lower-case search still finds ENDE at
                // 8388612.
                return writeRepeated(folder.filePath("read.txt"), "DRM:", "x", 8 << 20, "ENDE") &&
                       write(folder, "tolvar.csv", GoodSchedule);
            },
            {painted, "TABLE 1 6", "NOTES 8388616", "NOTESSEARCH ende 8388612 4"}, {}, {},
            {"ende"});
    addCase("notes larger than 2 GiB",
            [](const ProgramFolder& folder) {
                // 2^31 + 10 bytes. The notes are refused like a missing file (NOTES 12), while the
                // schedule loads normally.
                return writeSparse(folder.filePath("read.txt"), (qint64(1) << 31) + 10) &&
                       write(folder, "tolvar.csv", GoodSchedule);
            },
            {NotesPrefix + "Datei zu groß (2 GiB oder mehr): {dir}/read.txt", painted, "TABLE 1 6",
             "NOTES 12"});
    // The limit includes 2^31 itself: exactly 2 GiB is already refused.
    addCase("notes of exactly 2 GiB",
            [](const ProgramFolder& folder) {
                return writeSparse(folder.filePath("read.txt"), qint64(1) << 31) &&
                       write(folder, "tolvar.csv", GoodSchedule);
            },
            {NotesPrefix + "Datei zu groß (2 GiB oder mehr): {dir}/read.txt", painted, "TABLE 1 6",
             "NOTES 12"});
    addCase("schedule larger than 2 GiB",
            [](const ProgramFolder& folder) {
                // 3 GiB in the schedule gives an empty table, while the notes load.
                return writeSparse(folder.filePath("tolvar.csv"), qint64(3) << 30) &&
                       write(folder, "read.txt", GoodNotes);
            },
            {SchedulePrefix + "Datei zu groß (2 GiB oder mehr): {dir}/tolvar.csv", painted,
             "TABLE 0 0", "NOTES 14"});
}

void BadInputsTest::catalogue()
{
    QFETCH(Setup, setup);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, search);
    QFETCH(QStringList, click);
    QFETCH(QStringList, notesSearch);

    // A fresh folder for each row, so no row sees another's files.
    ProgramFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(setup(folder));

    RunOptions options;
    options.search = search;
    options.click = click;
    options.notesSearch = notesSearch;
    const ProgramRun run = folder.run(options);
    // A crash, a hang or a non-zero exit fails the row, with the printed lines and standard error
    // in the message.
    QVERIFY2(run.finished && run.exitCode == 0, describe(run));
    QCOMPARE(withoutTimes(run.lines), expanded(expected, folder));
}

void BadInputsTest::unreadableFiles()
{
    ProgramFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(write(folder, "tolvar.csv", GoodSchedule));
    QVERIFY(write(folder, "read.txt", GoodNotes));
    // No permission bits at all, so even the owner cannot read either file.
    QVERIFY(QFile::setPermissions(folder.filePath("tolvar.csv"), {}));
    QVERIFY(QFile::setPermissions(folder.filePath("read.txt"), {}));

    RunOptions options;
    options.search = {"6000"};
    if (::geteuid() == 0) {
        // Root reads whatever the permissions say: the program runs as user nobody instead.
        if (!canRunAsNobody())
            QSKIP("running as root without setpriv: no way to deny a read");
        // nobody needs to enter the folders to reach the executable. The two files keep no
        // permissions, so their reads are still denied.
        folder.openToEveryone();
        options.asNobody = true;
    }
    const ProgramRun run = folder.run(options);
    QVERIFY2(run.finished && run.exitCode == 0, describe(run));
    QCOMPARE(withoutTimes(run.lines),
             expanded({SchedulePrefix + "Zugriff verweigert: {dir}/tolvar.csv",
                       NotesPrefix + "Zugriff verweigert: {dir}/read.txt", "PAINTED", "TABLE 0 0",
                       "NOTES 12", NoMatch, "SEARCH 6000 0"},
                      folder));
}

void BadInputsTest::longTextsAreDrawnAsFarAsTheyShow()
{
    // A field of a million characters is measured (and drawn) like one of ten thousand: far
    // wider than any screen either way, but without laying out the whole text at each repaint.
    ListView view;
    // The three headers make three columns; the row's first text is in column 0, and the two
    // sub-items fill columns 1 and 2 in order.
    ListViewModel& table = view.items();
    {
        // The batch object lives only for this block, which ends before anything is measured.
        const ListViewModel::LoadBatch batch(table);
        table.addColumnHeader(QString(1000000, u'x'));
        table.addColumnHeader(QString(10000, u'x'));
        table.addColumnHeader(QStringLiteral("kHz"));
        table.addItem(QString(1000000, u'x'));
        table.addSubItem(1, QString(10000, u'x'));
        table.addSubItem(1, QStringLiteral("6000"));
    }

    QStyleOptionViewItem option;
    option.initFrom(&view);
    const auto cellWidth = [&](int column) {
        // The delegate's size hint for row 0 of the given column, measured with the view's own
        // style options.
        return view.itemDelegate()->sizeHint(option, table.index(0, column)).width();
    };
    // Column 2 holds "6000", a short text that gives the scale; column 0's million characters must
    // measure exactly like column 1's ten thousand.
    QVERIFY(cellWidth(1) > 10 * cellWidth(2));
    QCOMPARE(cellWidth(0), cellWidth(1));
    QHeaderView* header = view.horizontalHeader();
    // The headers are held to the same rule as the cells.
    QVERIFY(header->sectionSizeHint(1) > 10 * header->sectionSizeHint(2));
    QCOMPARE(header->sectionSizeHint(0), header->sectionSizeHint(1));
    // The text itself stays whole.
    QCOMPARE(table.index(0, 0).data().toString().size(), 1000000);
    QCOMPARE(table.headerData(0, Qt::Horizontal).toString().size(), 1000000);
}

// Creates the application and runs each private slot, every data row of catalogue included; the
// moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(BadInputsTest)
#include "bad_inputs_test.moc"
