/*
 * Tests that notes::CodeTables::read finds the language, country, target-area and transmitter-site
 * tables in free-form notes, and that find returns each entry's text and its 0-based defining
 * line. It also tests that the explain functions turn a schedule row's cells into "code: meaning"
 * texts. Three inline notes texts (current, older, German) are picked by name through fixture(),
 * and lineOf turns a marker into the expected line number. Each data slot feeds rows to its
 * runner, which reads the tables afresh, so no state passes between rows. The last slot reads the
 * bundled samples from TOLVAR_SAMPLES and checks every schedule row against them.
 */
#include <QFile>
#include <QTest>

#include "notes/CodeExplainer.h"
#include "notes/CodeTables.h"

using notes::CodeTable;

// Declared as a metatype so that QTest::addColumn<CodeTable> and QFETCH can carry the table kind
// through the data rows of readsEntries.
Q_DECLARE_METATYPE(notes::CodeTable)

namespace {

// Notes of a current season: an overview of the four tables near the top, other sections, and
// the tables at the end with each shape an entry can have.
const char* const Current = R"(SHORTWAVE BROADCAST SCHEDULE - NOTES

The code section at the end of this file has four parts:
   I.   Language codes
   II.  Country codes
   III. Target-area codes
   IV.  Transmitter-site codes

Column 8 holds remarks, such as the site codes explained below.
   ZZZ: q-Decoy 10N00-10E00
   E    not a language: this part is no table

   I. Language codes

   -TS  Time signal station
   A    Arabic                                          (ARA)
   D    German                                          [deu]
   E    English
   F    French
   Ku   Kurdish: the northern and
        the southern dialects
         Kurmanji: see Ku (Kurdish)
   Ta   Tamil (India, Sri Lanka)
   TA   Tatar
   E    Esperanto
   Q
   WXYZ too long a code
   R Russian, one blank only after a short code

   II. Country codes

   AUT	Austria
   BUL  Bulgaria
   CYP  Cyprus
   D    Germany
   XBS* Example Bay Station
   XFR  Example Free Republic *
   BUL  Bolivia
   bul  lower case is no country code

   III. Target-area codes

   Eu  - Europe
   FE  - Far East
   NAm - North America
   C.. - central part of the area that follows the C
   Xq  no dash, no entry
   Country codes may also be used as target areas.

   IV. Transmitter-site codes

   BUL: k-Kostinbrod 42N49-23E13
        p-Plovdiv-Padarsko 42N23-24E52
        s-Sofia-Kostinbrod 42N49-23E13
        k-Kardzhali 41N39-25E22
   CYP: Cape Greco 34N57-34E05 except:
        y-Yeroskipos 34N45-32E27
   D:   b-Biberach 48N05-09E47
        n-Nauen 52N38-12E54
        N-Nordkirchen 51N44-07E30
        m-Mainflingen 50N0100-08E5900
        x-Xanten
        z-Zeven 4X49-23E13
        Further sites of Germany are listed on the web page.
   XBS: Bay Point 12N00-045E00
   Sites marked with a letter only are in the station's own country.
        q-Quellendorf 51N45-12E07
)";

// Notes of an older season: tabs between country codes and names, misspelled headings, no
// overview.
const char* const Older = "Old notes\n"
                          "   I. Langauge codes\n"
                          "   E\tEnglish\n"
                          "   II. Contry codes\n"
                          "   BUL\tBulgaria\n"
                          "   CYP\tCyprus\n"
                          "   III) Target aeras\n"
                          "   FE - Far East\n"
                          "   IV. Transmiter sites\n"
                          "   BUL: s-Sofia 42N41-23E19\n";

// German headings, as the bundled sample notes write them.
const char* const German = "Hinweise\n"
                           "   I. Sprachkürzel\n"
                           "   D    Deutsch\n"
                           "   II. Länder\n"
                           "   AUT  Österreich\n"
                           "   III. Zielgebiete\n"
                           "   CEu - Mitteleuropa\n"
                           "   IV. Senderstandorte\n"
                           "   AUT: k-Kaltenbrunn 47N35-015E10\n";

// Any name other than "older" or "german" gives the current notes, so the data rows' "current"
// reaches the last return.
QString fixture(const QString& name)
{
    if (name == QLatin1String("older"))
        return QString::fromUtf8(Older);
    if (name == QLatin1String("german"))
        return QString::fromUtf8(German);
    return QString::fromUtf8(Current);
}

// The 0-based line of the fixture that holds `marker`, which stands on one line only.
qsizetype lineOf(const QString& text, const QString& marker)
{
    const QStringList lines = text.split(u'\n');
    qsizetype found = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(marker)) {
            // A marker on two lines would make the expected line ambiguous, so the run stops
            // instead of picking one. For example, "Kostinbrod" stands on two site lines of
            // Current, which is why rows use "BUL: k-Kostinbrod".
            if (found >= 0)
                qFatal("marker %s stands on two lines", qPrintable(marker));
            found = i;
        }
    }
    if (found < 0)
        qFatal("marker %s is not in the fixture", qPrintable(marker));
    return found;
}

} // namespace

// The code tables read from the notes, and a row's cells explained from them.
class CodeTablesTest : public QObject {
    Q_OBJECT

private slots:
    // Each slot ending in _data fills the rows that QTest passes, one at a time, to the slot of
    // the same name without the suffix.
    void readsEntries_data();
    void readsEntries();
    void tableSizes();
    void readsNothingFromOtherText_data();
    void readsNothingFromOtherText();
    void lastTableWithEntriesCounts();
    void explainsCells_data();
    void explainsCells();
    void remarksPointToTheirLines();
    void bundledSamplesExplainEveryCode();
};

// Columns are the fixture's name, the table searched, the code, the expected text and a marker on
// the expected line; an empty text means find must return nothing.
void CodeTablesTest::readsEntries_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<CodeTable>("table");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");   // empty: not found
    QTest::addColumn<QString>("marker"); // a text on the defining line

    // The marker is decoded as UTF-8 so that non-ASCII markers such as "Österreich" match the
    // fixture text, which fixture() also decodes as UTF-8.
    const auto found = [](const char* name, const char* notes, CodeTable table, const char* code,
                          const QString& text, const char* marker) {
        QTest::newRow(name) << QString::fromLatin1(notes) << table << QString::fromLatin1(code)
                            << text << QString::fromUtf8(marker);
    };
    // An empty text and an empty marker tell readsEntries to expect no entry and to skip lineOf.
    const auto missing = [](const char* name, const char* notes, CodeTable table,
                            const char* code) {
        QTest::newRow(name) << QString::fromLatin1(notes) << table << QString::fromLatin1(code)
                            << QString() << QString();
    };
    // Short aliases keep each data row on one or two lines.
    const auto L = CodeTable::Language;
    const auto C = CodeTable::Country;
    const auto T = CodeTable::TargetArea;
    const auto S = CodeTable::Site;

    // Languages: letter case counts; a bracketed reference far right is no part of the name.
    found("language", "current", L, "E", "English", "   E    English");
    // A leading dash is part of the code, not a list mark.
    found("language starting with a dash", "current", L, "-TS", "Time signal station", "-TS");
    // The marker "(ARA)" finds the line, while the expected text leaves the far-right reference
    // out.
    found("reference in parentheses", "current", L, "A", "Arabic", "(ARA)");
    found("reference in brackets", "current", L, "D", "German", "[deu]");
    // Parentheses that stand right after the name are part of the name, unlike the far-right
    // references above.
    found("parentheses close to the name stay", "current", L, "Ta", "Tamil (India, Sri Lanka)",
          "Tamil");
    found("mixed case", "current", L, "TA", "Tatar", "Tatar");
    // Language codes are compared case-sensitively, so "ta" matches neither "Ta" nor "TA".
    missing("letter case counts", "current", L, "ta");
    missing("country table is not the language table", "current", L, "BUL");
    // The indented line "the southern dialects" is joined to the name with a single blank. The
    // deeper-indented "Kurmanji: see Ku (Kurdish)" line is not part of the text.
    found("continuation without a cross-reference", "current", L, "Ku",
          "Kurdish: the northern and the southern dialects", "Kurdish:");
    // "E" stands twice in the language table (English, Esperanto), and the earlier line is the one
    // returned.
    found("first definition wins", "current", L, "E", "English", "   E    English");
    // "Q" has no name after it, "WXYZ" is longer than a code may be, and "R Russian" has only one
    // blank after its code, so none of the three becomes an entry.
    missing("code without a name", "current", L, "Q");
    missing("code too long", "current", L, "WXYZ");
    missing("one blank after a short code is prose", "current", L, "R");
    // The ZZZ and "E not a language" lines stand under the overview's headings near the top,
    // before the real tables, and must not be read as entries.
    missing("overview's section is no table", "current", L, "ZZZ");

    // Countries, in any letter case; '*' marks a made-up code.
    found("country", "current", C, "BUL", "Bulgaria", "BUL  Bulgaria");
    // Country codes match in any letter case, unlike languages.
    found("country in lower case", "current", C, "cyp", "Cyprus", "CYP  Cyprus");
    // A tab between code and name counts like the blanks.
    found("tab separator", "current", C, "AUT", "Austria", "Austria");
    // A '*' after the code or after the name is dropped from the text.
    found("made-up code, star after it", "current", C, "XBS", "Example Bay Station",
          "Example Bay Station");
    found("made-up code, star after the name", "current", C, "XFR", "Example Free Republic",
          "Example Free Republic");
    // BUL stands twice (Bulgaria, Bolivia), so even a lower-case lookup gets the first one. The
    // line "bul  lower case…" is not read as a code.
    found("first definition wins, any case", "current", C, "bul", "Bulgaria", "BUL  Bulgaria");

    // Target areas, with patterns for families of codes.
    found("target area", "current", T, "FE", "Far East", "Far East");
    // Target areas also match in any letter case: "NAM" finds "NAm".
    found("target area in other case", "current", T, "NAM", "North America", "North America");
    // In the pattern "C..", each dot stands for one more character. So the three-letter "CEu"
    // matches, and so does the pattern's own text, but the two-letter "CE" does not.
    found("pattern", "current", T, "CEu", "central part of the area that follows the C", "C.. -");
    found("pattern itself", "current", T, "C..", "central part of the area that follows the C",
          "C.. -");
    missing("pattern of other length", "current", T, "CE");
    // A target line needs " - " between code and name, and the prose line starting "Country" is
    // not read as a code either.
    missing("no dash", "current", T, "Xq");
    missing("note line", "current", T, "Country");

    // Sites: "CCC-x", "CCC" for the default site.
    found("site on the block's line", "current", S, "BUL-k", "Kostinbrod (42N49-23E13)",
          "BUL: k-Kostinbrod");
    // Only the first dash separates the site letter, so the name keeps its own dash.
    found("site on a following line, dash in the name", "current", S, "BUL-p",
          "Plovdiv-Padarsko (42N23-24E52)", "Plovdiv");
    // BUL has two "k" sites (Kostinbrod, Kardzhali), and the first one wins, as in the other
    // tables.
    found("site of the same code twice", "current", S, "BUL-k", "Kostinbrod (42N49-23E13)",
          "BUL: k-Kostinbrod");
    // The CYP block line has a name without a letter, which makes it the default site; the
    // trailing "except:" is left out of the text.
    found("default site", "current", S, "CYP", "Cape Greco (34N57-34E05)", "Cape Greco");
    found("exception after the default", "current", S, "CYP-y", "Yeroskipos (34N45-32E27)",
          "Yeroskipos");
    // Site letters are case-sensitive: "n" and "N" are different German sites.
    found("site code letter case n", "current", S, "D-n", "Nauen (52N38-12E54)", "Nauen");
    found("site code letter case N", "current", S, "D-N", "Nordkirchen (51N44-07E30)",
          "Nordkirchen");
    // Coordinates with seconds are kept as written.
    found("seconds", "current", S, "D-m", "Mainflingen (50N0100-08E5900)", "Mainflingen");
    // A site without coordinates gets no parentheses, and "4X49-23E13" does not parse, so Zeven
    // shows its name alone.
    found("no coordinates", "current", S, "D-x", "Xanten", "Xanten");
    found("malformed coordinates left out", "current", S, "D-z", "Zeven", "Zeven");
    // XBS names its default site without "except:".
    found("default site without except", "current", S, "XBS", "Bay Point (12N00-045E00)",
          "Bay Point");
    // BUL has lettered sites but no default, and a capital "K" does not match "k".
    missing("country without default site", "current", S, "BUL");
    missing("site code in other case", "current", S, "BUL-K");
    // The free-text line inside the D block gives no site. The column-3 prose line after XBS ends
    // the site blocks, so the indented q-Quellendorf below it is not read.
    missing("free text in a block", "current", S, "D-Further");
    missing("after the free text that ends the blocks", "current", S, "XBS-q");
    missing("decoy in the overview's section", "current", S, "ZZZ-q");

    // Older seasons.
    found("misspelled language heading", "older", L, "E", "English", "   E\tEnglish");
    found("misspelled country heading, tab", "older", C, "CYP", "Cyprus", "CYP\tCyprus");
    found("parenthesis after the numeral", "older", T, "FE", "Far East", "Far East");
    found("misspelled site heading", "older", S, "BUL-s", "Sofia (42N41-23E19)", "Sofia");
    found("German language heading", "german", L, "D", "Deutsch", "Deutsch");
    found("German country heading", "german", C, "AUT", "Österreich", "Österreich");
    found("German target heading", "german", T, "CEu", "Mitteleuropa", "Mitteleuropa");
    found("German site heading", "german", S, "AUT-k", "Kaltenbrunn (47N35-015E10)", "Kaltenbrunn");
}

// Reads the chosen fixture, looks the code up in one table, and checks either that nothing is
// found or that the text and the line match.
void CodeTablesTest::readsEntries()
{
    QFETCH(QString, notes);
    QFETCH(CodeTable, table);
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(QString, marker);

    const QString notesText = fixture(notes);
    const notes::CodeTables tables = notes::CodeTables::read(notesText);
    const std::optional<notes::CodeEntry> entry = tables.find(table, code);
    if (text.isEmpty()) {
        // On a wrongly found entry, the failure message shows its text.
        QVERIFY2(!entry, qPrintable(entry ? entry->text : QString()));
        return;
    }
    QVERIFY(entry);
    QCOMPARE(entry->text, text);
    QCOMPARE(entry->line, lineOf(notesText, marker));
}

void CodeTablesTest::tableSizes()
{
    // Nothing else than the entries of the data table above was read as an entry.
    const notes::CodeTables tables = notes::CodeTables::read(fixture("current"));
    // Repeated codes (the second E, BUL and BUL-k) count once, so any extra line read as an entry
    // would change one of these counts.
    QCOMPARE(tables.size(CodeTable::Language), 8); // -TS A D E F Ku Ta TA
    QCOMPARE(tables.size(CodeTable::Country), 6);  // AUT BUL CYP D XBS XFR
    // Eu, FE, NAm and the pattern C...
    QCOMPARE(tables.size(CodeTable::TargetArea), 4);
    QCOMPARE(tables.size(CodeTable::Site), 12); // BUL k p s, CYP default y, D b n N m x z, XBS
}

// Texts from which no entry may be read at all; the large ones also bound the time and memory that
// reading takes.
void CodeTablesTest::readsNothingFromOtherText_data()
{
    QTest::addColumn<QString>("notes");

    QTest::newRow("empty") << QString();
    // A country-shaped line with no table heading above it is not read.
    QTest::newRow("notes without tables") << QStringLiteral("Hinweise\n\nBUL  Bulgaria\n");
    // The four headings stand together, as in an overview, and even the entry-shaped lines after
    // them must give nothing.
    QTest::newRow("only the overview") << QStringLiteral(
        "   I. Language codes\n   II. Country codes\n   III. Target-area codes\n"
        "   IV. Transmitter-site codes\n\nE    English\n   BUL: k-Kostinbrod 42N49-23E13\n");
    QString headings;
    // Ten thousand heading lines with no entry between them.
    for (int i = 0; i < 5000; ++i)
        headings += QStringLiteral("   I. Language codes\n   IV. Site codes\n");
    QTest::newRow("nothing but headings") << headings;
    QString binary;
    // Because 7919 is odd, i*7919 % 256 runs through all 256 values once in every 256 steps. So
    // each character from U+0000 to U+00FF, line breaks included, appears 256 times.
    for (int i = 0; i < 65536; ++i)
        binary += QChar(char16_t((i * 7919) % 256));
    QTest::newRow("binary") << binary;
    // The whole tables on one line of 20 MiB: no line break, so no heading and no entry.
    QString oneLine = QStringLiteral("   I. Language codes   E    English   ");
    // The piece is 38 characters, so it is repeated 20971520 / 38 = 551882 times, giving 20971516
    // characters with no line break.
    oneLine = oneLine.repeated(20 * 1024 * 1024 / oneLine.size());
    QTest::newRow("20 MiB on one line") << oneLine;
    // 20971520 line breaks, so splitting gives over twenty million empty lines.
    QTest::newRow("20 MiB of line breaks") << QString(20 * 1024 * 1024, u'\n');
    // The name after "E" is 5000 characters long and must not become an entry.
    QTest::newRow("heading then a long line")
        << QStringLiteral("x\n   I. Language codes\n   E    ") + QString(5000, u'x') + u'\n';
    // "V." is not one of the four numerals, and "Introduction" names no table.
    QTest::newRow("unknown numeral")
        << QStringLiteral("x\n   V. Language codes\n   E    English\n");
    QTest::newRow("heading of no table")
        << QStringLiteral("x\n   I. Introduction\n   E    English\n");
}

// isEmpty covers all four tables at once.
void CodeTablesTest::readsNothingFromOtherText()
{
    QFETCH(QString, notes);
    QVERIFY(notes::CodeTables::read(notes).isEmpty());
}

void CodeTablesTest::lastTableWithEntriesCounts()
{
    // A table heading that stands twice: the part with entries is the table, even when an
    // empty one follows it.
    const QString text = QStringLiteral("x\n   I. Language codes\n   E    Old English\n"
                                        "y\n   I. Language codes\n   E    English\n"
                                        "z\n   I. Language codes\n(none)\n");
    const notes::CodeTables tables = notes::CodeTables::read(text);
    const auto entry = tables.find(CodeTable::Language, u"E");
    QVERIFY(entry);
    QCOMPARE(entry->text, QStringLiteral("English"));
    QCOMPARE(entry->line, 5);
}

// The column is a notes::CodeColumn value; the country is the row's country cell, under which bare
// site letters in remarks are looked up; the text is the joined explanations.
void CodeTablesTest::explainsCells_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("text");

    using namespace notes::CodeColumn;
    const auto row = [](const char* name, int column, const char* cell, const char* country,
                        const QString& text) {
        QTest::newRow(name) << column << QString::fromLatin1(cell) << QString::fromLatin1(country)
                            << text;
    };
    row("country", Country, "BUL", "", "BUL: Bulgaria");
    // Blanks around the cell are trimmed before the lookup, and an unknown code gives no text.
    row("country with blanks", Country, " CYP ", "", "CYP: Cyprus");
    row("unknown country", Country, "XYZ", "", "");
    row("language", Language, "E", "", "E: English");
    // Each code of a comma list is explained in order and joined with "; "; unknown codes such as
    // "Zz" are skipped.
    row("language list", Language, "E,F", "", "E: English; F: French");
    row("language list with an unknown code", Language, "E,Zz,-TS", "",
        "E: English; -TS: Time signal station");
    row("language letter case", Language, "ta", "", "");
    row("target area", TargetArea, "FE", "", "FE: Far East");
    // The explanation names the cell's code, "CEu", not the pattern "C..".
    row("target pattern", TargetArea, "CEu", "",
        "CEu: central part of the area that follows the C");
    // A target-area cell that is not in the target-area table falls back to the country table.
    row("country as target", TargetArea, "BUL", "", "BUL: Bulgaria");
    row("unknown target", TargetArea, "Moon", "", "");

    // The remarks' site forms.
    row("site alone", Remarks, "s", "BUL", "s: Sofia-Kostinbrod, Bulgaria (42N49-23E13)");
    row("site alone, country unknown", Remarks, "s", "XYZ", "");
    row("site alone, no country", Remarks, "s", "", "");
    // "/CYP" names the default site of CYP whatever the row's own country is. Without a default
    // site, as for AUT or BUL, the country's name alone is given.
    row("relay at the default site", Remarks, "/CYP", "D",
        "/CYP: Cape Greco, Cyprus (34N57-34E05)");
    row("relay without default site", Remarks, "/AUT", "D", "/AUT: Austria");
    row("relay with sites but no default", Remarks, "/BUL", "D", "/BUL: Bulgaria");
    row("relay at a named site", Remarks, "/BUL-p", "D",
        "/BUL-p: Plovdiv-Padarsko, Bulgaria (42N23-24E52)");
    row("site without coordinates", Remarks, "x", "D", "x: Xanten, Germany");
    row("site letter case", Remarks, "N", "D", "N: Nordkirchen, Germany (51N44-07E30)");
    // Words that are no codes (DRM, TEST) are skipped. "b" is read under the row's country D, and
    // each site found adds one explanation.
    row("with other remarks", Remarks, "DRM b /CYP-y TEST", "D",
        "b: Biberach, Germany (48N05-09E47); /CYP-y: Yeroskipos, Cyprus (34N45-32E27)");
    // Commas separate codes as blanks do. "k" gives nothing under D, which has no k site.
    row("comma list", Remarks, "k,/BUL-s", "D", "/BUL-s: Sofia-Kostinbrod, Bulgaria (42N49-23E13)");
    row("unknown relay site", Remarks, "/BUL-q", "D", "");
    row("unknown relay", Remarks, "/XYZ", "D", "");
    // A bare slash, a slash with a country but an empty letter, and a lone dash all give nothing,
    // even with a known country.
    row("slash alone, dash alone", Remarks, "/ /BUL- -", "BUL", "");
    // Column 4 is not a code column, so even a known code gives no text.
    row("not a code column", 4, "BUL", "", "");
}

// The tables are read from the current notes for each row, and joinedText turns the list into one
// string for a plain comparison.
void CodeTablesTest::explainsCells()
{
    QFETCH(int, column);
    QFETCH(QString, cell);
    QFETCH(QString, country);
    QFETCH(QString, text);

    const notes::CodeTables tables = notes::CodeTables::read(fixture("current"));
    QCOMPARE(notes::joinedText(notes::explainCell(tables, column, cell, country)), text);
}

// explainRemarks returns one explanation per code, each with the notes line that defines it. Here
// "y" is read under the row's country CYP.
void CodeTablesTest::remarksPointToTheirLines()
{
    const QString text = fixture("current");
    const notes::CodeTables tables = notes::CodeTables::read(text);
    const QList<notes::CodeExplanation> got =
        notes::explainRemarks(tables, u"/CYP y", u"CYP", notes::parsePlace(u"52.52,13.405"));
    QCOMPARE(got.size(), 2);
    QCOMPARE(got[0].line, lineOf(text, "Cape Greco"));
    QCOMPARE(got[1].line, lineOf(text, "Yeroskipos"));
    // A listener's place adds the way to a site with coordinates.
    QVERIFY2(got[0].text.startsWith(QStringLiteral("/CYP: Cape Greco, Cyprus (34N57-34E05), ")) &&
                 got[0].text.endsWith(u'°'),
             qPrintable(got[0].text));
    // Xanten has no coordinates, so no distance is added even with a place. value(0) returns an
    // empty explanation if the list is empty, so the comparison fails instead of reading past the
    // end.
    QCOMPARE(
        notes::explainRemarks(tables, u"x", u"D", notes::parsePlace(u"52.52,13.405")).value(0).text,
        QStringLiteral("x: Xanten, Germany"));
}

void CodeTablesTest::bundledSamplesExplainEveryCode()
{
    // The sample files use no bytes of 0x80-0x9F, where Windows-1252 and Latin-1 part.
    const auto sample = [](const char* name) {
        QFile file(QStringLiteral(TOLVAR_SAMPLES "/") + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read the sample %s", name);
        // CRLF becomes LF so that a trailing '\r' does not stay at the end of each row's last
        // field or of the notes lines.
        return QString::fromLatin1(file.readAll())
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    };
    const notes::CodeTables tables = notes::CodeTables::read(sample("read.txt"));
    // SkipEmptyParts drops the empty piece after the final line break, and mid(1) drops the header
    // row.
    const QStringList rows = sample("tolvar.csv").split(u'\n', Qt::SkipEmptyParts).mid(1);
    // Guards against a missing or truncated sample, which would make the loop prove nothing.
    QVERIFY(rows.size() > 300);
    // These remark words are no codes; every other word of a remarks cell is counted as one code
    // that must be explained.
    const QStringList abbreviations = {"DRM", "USB", "ALT", "IRR", "TEST", "FEB", "RLY", "VAR"};
    int sites = 0;
    for (const QString& row : rows) {
        const QStringList f = row.split(u';');
        QCOMPARE(f.size(), 11);
        using namespace notes;
        // Field 3 holds the country, 5 the languages, 6 the target area and 7 the remarks. A
        // country or target cell must give exactly one explanation, and a language cell one per
        // comma-separated code.
        QVERIFY2(explainCountry(tables, f[3]).size() == 1, qPrintable(row));
        QVERIFY2(explainLanguages(tables, f[5]).size() == f[5].split(u',').size(), qPrintable(row));
        QVERIFY2(explainTargetAreas(tables, f[6]).size() == 1, qPrintable(row));
        qsizetype codes = 0;
        for (const QString& word : f[7].split(u' ', Qt::SkipEmptyParts))
            codes += abbreviations.contains(word) ? 0 : 1;
        // No place is passed, so each explanation has no distance part.
        const QList<CodeExplanation> remarks = explainRemarks(tables, f[7], f[3]);
        QVERIFY2(remarks.size() == codes, qPrintable(row));
        sites += int(codes);
    }
    // "ALT" is skipped and "s" is read under D, using the German names of the bundled notes.
    QCOMPARE(notes::joinedText(notes::explainRemarks(tables, u"ALT s", u"D")),
             QStringLiteral("s: Südhöhe-Kranzberg, Deutschland (48N25-011E35)"));
    // The order of the cell is kept, not the order of the notes.
    QCOMPARE(notes::joinedText(notes::explainLanguages(tables, u"F,E")),
             QStringLiteral("F: Französisch; E: Englisch"));
    // Most rows name their site; those at a country's default site at home name none.
    QVERIFY2(sites > rows.size() / 2, qPrintable(QString::number(sites)));
}

// Only text is parsed, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(CodeTablesTest)
#include "code_tables_test.moc"
