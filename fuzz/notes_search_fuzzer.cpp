// The notes search, click after click, on a random text with random terms, against a plain
// model of what each click must do: where the next search starts (NotesSearchStart), which
// occurrence is found, what is selected and marked, and which message is shown.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include <QByteArrayView>
#include <QRect>
#include <QString>
#include <QStringList>

#include "FuzzSupport.h"
#include "notes/NotesSearch.h"
#include "textview/RichTextBox.h"

namespace fuzz {

namespace {

struct Expected {
    qint32 found = 0;
    qint32 start = 0; // NotesSearchStart afterwards
    std::optional<notes::UserMessage> message;
};

// One click, by the rules: an empty box asks for a term and changes nothing; otherwise the
// search begins at NotesSearchStart (1 when it is 0) and compares character codes exactly.
Expected click(const QString& text, const QString& typed, qint32 start)
{
    if (typed.isEmpty())
        return {0, start, notes::UserMessage{MessageIcon::None, notes::NoSearchTermText}};
    const QString term = typed.toUpper();
    if (start == 0)
        start = 1;
    for (qint64 p = start; p + term.size() - 1 <= text.size(); ++p) {
        if (QStringView(text).sliced(p - 1, term.size()) == term)
            return {qint32(p), qint32(p + term.size()), std::nullopt};
    }
    return {0, 0, notes::UserMessage{MessageIcon::Information, notes::NoMoreMatchesText}};
}

void checkLook(const RichTextBox& pane, int from, int to, qint32 color, bool bold)
{
    for (int i = from; i < to; ++i)
        FUZZ_CHECK(pane.colorAt(i) == color && pane.boldAt(i) == bold,
                   QStringLiteral("character %1: colour %2, bold %3; expected %4, %5")
                       .arg(i)
                       .arg(pane.colorAt(i))
                       .arg(pane.boldAt(i))
                       .arg(color)
                       .arg(bold));
}

} // namespace

// The input: two bytes give the length of the notes (Windows-1252), the rest are the terms
// typed before each click, separated by LF, as UTF-8.
int notesSearch(const std::uint8_t* data, std::size_t size)
{
    ensureApplication();
    const std::uint32_t length = std::min<std::uint32_t>(takeNumber(data, size, 2), size);
    QString text = referenceWindows1252(
        QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(length)));
    const QStringList terms =
        QString::fromUtf8(reinterpret_cast<const char*>(data + length), qsizetype(size - length))
            .split(u'\n');
    if (terms.size() > 64)
        return 0;

    // One pane for the whole run, never destroyed: the replay test's application goes before
    // the program's statics do, and a widget must not outlive it.
    static RichTextBox* pane = [] {
        auto* box = new RichTextBox;
        box->resize(220, 140);
        box->show();
        return box;
    }();
    pane->setPlainTextContent(text);
    // The pane holds each line break as one position, as the search sees it.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    FUZZ_CHECK(pane->text() == text, QString());

    qint32 searchStart = 0;
    int markFrom = 0;
    int markTo = 0; // the occurrence marked now, [markFrom, markTo)
    int selectionStart = 0;
    int selectionLength = 0;
    for (const QString& typed : terms) {
        const Expected expected = click(text, typed, searchStart);
        const notes::NotesSearchResult result = notes::searchNotes(typed, *pane, searchStart);
        FUZZ_CHECK(result.found == expected.found,
                   QStringLiteral("term '%1': found %2, expected %3")
                       .arg(typed)
                       .arg(result.found)
                       .arg(expected.found));
        FUZZ_CHECK(searchStart == expected.start,
                   QStringLiteral("start %1, expected %2").arg(searchStart).arg(expected.start));
        FUZZ_CHECK(result.message == expected.message, typed);
        if (typed.isEmpty()) {
            // Nothing changes: the old mark and the selection stay.
            FUZZ_CHECK(pane->selStart() == selectionStart && pane->selLength() == selectionLength,
                       QString());
            checkLook(*pane, markFrom, markTo, notes::MarkColor, true);
            continue;
        }
        // The previous mark is gone; at most the new occurrence is marked and selected.
        checkLook(*pane, markFrom, markTo, notes::PlainColor, false);
        if (expected.found > 0) {
            markFrom = expected.found - 1;
            markTo = markFrom + int(typed.toUpper().size());
        } else {
            markFrom = markTo = 0;
        }
        selectionStart = markFrom;
        selectionLength = markTo - markFrom;
        FUZZ_CHECK(pane->selStart() == selectionStart && pane->selLength() == selectionLength,
                   QStringLiteral("selection %1+%2, expected %3+%4")
                       .arg(pane->selStart())
                       .arg(pane->selLength())
                       .arg(selectionStart)
                       .arg(selectionLength));
        checkLook(*pane, markFrom, markTo, notes::MarkColor, true);
        checkLook(*pane, std::max(0, markFrom - 2), markFrom, notes::PlainColor, false);
        // The occurrence found is scrolled into view: its first character is on screen.
        const QRect first = pane->characterRect(selectionStart);
        const QRect view = pane->viewport()->rect();
        FUZZ_CHECK(first.top() >= view.top() && first.bottom() <= view.bottom(),
                   QStringLiteral("selection at %1 drawn at %2..%3, outside the view")
                       .arg(selectionStart)
                       .arg(first.top())
                       .arg(first.bottom()));
        checkLook(*pane, markTo, std::min<int>(int(text.size()), markTo + 2), notes::PlainColor,
                  false);
    }
    return 0;
}

} // namespace fuzz

#ifndef TOLVAR_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::notesSearch(data, size);
}
#endif
