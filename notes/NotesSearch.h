#pragma once

#include <optional>

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include "platform/MessageSink.h"

class RichTextBox;

namespace notes {

using ::UserMessage;

inline const QString NoSearchTermText = QStringLiteral("Bitte Suchbegriff eingeben");
inline const QString NoMoreMatchesText = QStringLiteral("Keine weiteren Fundstellen gefunden.");

// The red bold look of the occurrence found last, and the look of all other text.
constexpr qint32 MarkColor = 255;
constexpr qint32 PlainColor = 0;

struct NotesSearchResult {
    // The 1-based position of the occurrence now selected and marked, or 0 when none is.
    qint32 found = 0;
    std::optional<UserMessage> message;
};

// The first position at or after `from` (0-based) where `term` stands in `text`, comparing
// character codes exactly, or -1 when there is none (also when `from` lies beyond the end).
// An empty term is found at `from`.
qsizetype findExact(QStringView text, QStringView term, qsizetype from);

// One click on "Textsuche": finds the next occurrence of `boxText` in upper case in the
// pane's text, from `searchStart` on (0: from the top; else the 1-based position just past
// the occurrence found last), comparing character codes exactly. The old mark is cleared;
// a hit is selected and marked red bold and `searchStart` moves past it; without a hit the
// selection is a caret at the top, `searchStart` is 0 again and the message says so. An
// empty box changes nothing but asks for a term.
NotesSearchResult searchNotes(const QString& boxText, RichTextBox& pane, qint32& searchStart);

// Shows line `line` (0-based) of the pane's text, where a code is defined: the line's text
// from its first non-blank character is marked as a search marks its hit (the only mark, red
// bold), selected and scrolled into view. The search's own position is left alone. A line
// that does not exist changes nothing.
void showLine(RichTextBox& pane, qsizetype line);

} // namespace notes
