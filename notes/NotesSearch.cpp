#include "NotesSearch.h"

#include "platform/ScanKernels.h"
#include "textview/RichTextBox.h"

namespace notes {

qsizetype findExact(QStringView text, QStringView term, qsizetype from)
{
    const qsizetype size = text.size();
    const qsizetype length = term.size();
    if (from < 0 || from > size || length > size - from)
        return -1;
    if (length == 0)
        return from;
    return scan::find(text.utf16(), size, from, term.utf16(), length);
}

NotesSearchResult searchNotes(const QString& boxText, RichTextBox& pane, qint32& searchStart)
{
    // Unicode's full upper-case mapping: umlauts become their capitals, and a letter
    // without a one-character capital becomes several (ß becomes SS). Blanks stay.
    const QString term = boxText.toUpper();
    if (boxText.isEmpty())
        return {0, UserMessage{MessageIcon::None, NoSearchTermText}};

    // The text the pane holds, one character per selection offset.
    const QString& text = pane.text();

    // Only one occurrence is ever marked: take the mark off the whole text.
    pane.setSelStart(0);
    pane.setSelLength(qint32(text.size()));
    pane.setSelColor(PlainColor);
    pane.setSelBold(false);

    if (searchStart == 0)
        searchStart = 1;

    pane.setSelStart(0);
    pane.setSelLength(0);

    // The search never starts before the top, nor finds anything past the end.
    const qsizetype index =
        searchStart < 1 ? -1 : findExact(text, term, qsizetype(searchStart) - 1);
    const qint32 p = index < 0 ? 0 : qint32(index) + 1;

    if (p >= 1) {
        pane.setSelStart(p - 1);
        pane.setSelLength(qint32(term.size()));
        pane.setSelColor(MarkColor);
        pane.setSelBold(true);
        searchStart = p + qint32(term.size());
        return {p, std::nullopt};
    }

    searchStart = 0;
    return {0, UserMessage{MessageIcon::Information, NoMoreMatchesText}};
}

void showLine(RichTextBox& pane, qsizetype line)
{
    const QString& text = pane.text();
    qsizetype start = 0;
    for (qsizetype n = 0; n < line; ++n) {
        start = text.indexOf(u'\n', start);
        if (start < 0)
            return;
        ++start;
    }
    if (line < 0 || start > text.size())
        return;
    qsizetype end = text.indexOf(u'\n', start);
    if (end < 0)
        end = text.size();
    while (start < end && text.at(start).isSpace())
        ++start;

    // Only one place is ever marked: take the mark off the whole text first.
    pane.setSelStart(0);
    pane.setSelLength(qint32(text.size()));
    pane.setSelColor(PlainColor);
    pane.setSelBold(false);
    pane.setSelStart(qint32(start));
    pane.setSelLength(qint32(end - start));
    pane.setSelColor(MarkColor);
    pane.setSelBold(true);
}

} // namespace notes
