// The whole-file reader and the notes loader on arbitrary files: every byte becomes exactly
// one character, nothing is interpreted as markup, and the pane shows the same text with each
// line break (CR LF, LF or a lone CR) as one position; it scrolls the caret into view and
// paints, whatever the lines and words are like. The code tables read from the pane's text
// hold only what the text says, on the lines they name.
#include <cstddef>
#include <cstdint>
#include <optional>

#include <QAccessible>
#include <QByteArray>
#include <QString>

#include "FuzzSupport.h"
#include "notes/CodeExplainer.h"
#include "notes/CodeTables.h"
#include "notes/NotesLoader.h"
#include "textview/RichTextBox.h"
#include "platform/WholeFileReader.h"

namespace fuzz {

namespace {

QString asShownInThePane(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// Every code and description of the tables stands on the line its entry names, and finding a
// code gives that entry back; cells made of the text's words are explained only by entries.
void checkCodeTables(const QString& text)
{
    using notes::CodeTable;
    const notes::CodeTables tables = notes::CodeTables::read(text);
    const QStringList lines = text.split(u'\n');
    const auto onLine = [&](qsizetype line, const QString& part) {
        return line >= 0 && line < lines.size() && lines[line].contains(part);
    };
    for (const CodeTable table : {CodeTable::Language, CodeTable::Country, CodeTable::TargetArea}) {
        for (const auto& [code, entry] : tables.entries(table)) {
            const QString firstWord = entry.text.section(u' ', 0, 0);
            FUZZ_CHECK(!code.isEmpty() && onLine(entry.line, code) && !firstWord.isEmpty() &&
                           onLine(entry.line, firstWord),
                       QStringLiteral("%1: %2 on line %3").arg(code, entry.text).arg(entry.line));
            const std::optional<notes::CodeEntry> found = tables.find(table, code);
            FUZZ_CHECK(found && found->line == entry.line && found->text == entry.text, code);
        }
    }
    for (const notes::SiteEntry& site : tables.sites()) {
        FUZZ_CHECK(!site.name.isEmpty() && onLine(site.line, site.code) &&
                       onLine(site.line, site.name.section(u' ', 0, 0)) &&
                       (site.coordinates.isEmpty() || onLine(site.line, site.coordinates)),
                   QStringLiteral("site %1-%2 %3 on line %4")
                       .arg(site.country, site.code, site.name)
                       .arg(site.line));
        FUZZ_CHECK(site.coordinates.isEmpty() == !site.position, site.coordinates);
        FUZZ_CHECK(tables.findSite(site.country, site.code) == &site, site.name);
    }
    const QStringList words = text.left(4096).simplified().split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size() && i < 8; ++i) {
        for (const int column : {notes::CodeColumn::Country, notes::CodeColumn::Language,
                                 notes::CodeColumn::TargetArea, notes::CodeColumn::Remarks}) {
            for (const notes::CodeExplanation& e : notes::explainCell(
                     tables, column, words[i], words.value(0), notes::GeoPoint{52.5, 13.4})) {
                FUZZ_CHECK(e.line >= 0 && e.line < lines.size() && !e.text.isEmpty(), e.text);
            }
        }
    }
}

} // namespace

int notesReader(const std::uint8_t* data, std::size_t size)
{
    ensureApplication();
    static MemoryFile file;
    const QByteArray bytes = expandInput(data, size, 64 << 10);
    file.write(bytes);

    const QString expected = referenceWindows1252(bytes);
    QString text = QStringLiteral("before");
    const std::optional<QString> readFailure = readWholeFile(file.path(), text);
    FUZZ_CHECK(!readFailure, readFailure.value_or(QString()));
    FUZZ_CHECK(text.size() == bytes.size(),
               QStringLiteral("%1 characters for %2 bytes").arg(text.size()).arg(bytes.size()));
    FUZZ_CHECK(text == expected, QString());

    // One pane for the whole run, never destroyed: the replay test's application goes before
    // the program's statics do, and a widget must not outlive it.
    static RichTextBox* pane = [] {
        auto* box = new RichTextBox;
        box->resize(220, 140);
        box->show();
        return box;
    }();
    pane->setPlainTextContent(QStringLiteral("RichTextBox1"));
    const std::optional<QString> failure = notes::loadTextFile(file.path(), *pane);
    FUZZ_CHECK(!failure, failure.value_or(QString()));
    const QString shown = asShownInThePane(expected);
    FUZZ_CHECK(pane->text() == shown, QStringLiteral("pane holds %1 characters, expected %2")
                                          .arg(pane->text().size())
                                          .arg(shown.size()));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(pane);
    FUZZ_CHECK(accessible && accessible->textInterface(), QString());
    FUZZ_CHECK(accessible->textInterface()->characterCount() == shown.size(), QString());
    checkCodeTables(pane->text());

    // The caret at the end, then at the top, is scrolled into view, and the pane paints
    // whatever the lines are.
    const QRect view = pane->viewport()->rect();
    const int length = int(shown.size());
    for (const int caret : {length, length / 2, 0}) {
        pane->setSelStart(caret);
        const QRect at = pane->characterRect(caret);
        FUZZ_CHECK(at.top() >= view.top() && at.bottom() <= view.bottom(),
                   QStringLiteral("caret %1 of %2 drawn at %3..%4, outside the view")
                       .arg(caret)
                       .arg(length)
                       .arg(at.top())
                       .arg(at.bottom()));
        FUZZ_CHECK(!pane->grab().isNull(), QString());
    }
    return 0;
}

} // namespace fuzz

#ifndef TOLVAR_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::notesReader(data, size);
}
#endif
