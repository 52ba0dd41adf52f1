#include "NotesSearch.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/RichTextBox.h"

namespace notes {

qsizetype findExact(QStringView text, QStringView term, qsizetype from)
{
    const qsizetype size = text.size();
    const qsizetype length = term.size();
    if (from < 0 || from > size || length > size - from)
        return -1;
    if (length == 0)
        return from;
    const char16_t* s = text.utf16();
    const char16_t* rest = term.utf16() + 1;
    const std::size_t restBytes = std::size_t(length - 1) * sizeof(char16_t);
    const char16_t first = term.front().unicode();
    const qsizetype last = size - length; // the last position where the term can begin
    qsizetype i = from;
#if defined(__SSE2__)
    // Eight characters at a time: find where the term's first character stands, and compare
    // the rest only there. A click searches megabytes of notes in a fraction of a millisecond.
    const __m128i wanted = _mm_set1_epi16(short(first));
    for (; i + 8 <= last + 1; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        unsigned hits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(chunk, wanted)));
        while (hits) {
            const int k = __builtin_ctz(hits) / 2;
            if (std::memcmp(s + i + k + 1, rest, restBytes) == 0)
                return i + k;
            hits &= ~(3u << (2 * k));
        }
    }
#endif
    for (; i <= last; ++i) {
        if (s[i] == first && std::memcmp(s + i + 1, rest, restBytes) == 0)
            return i;
    }
    return -1;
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

} // namespace notes
