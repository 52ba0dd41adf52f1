#pragma once

#include <QString>
#include <optional>

#include "platform/ReadAhead.h"

class RichTextBox;

namespace notes {

// Reads a notes file in a worker thread, started as soon as its path is known, so that the
// reading and decoding run while the window builds its controls and the pane only takes the
// text when the window loads the notes. The text and the outcome are exactly those of
// loadTextFile().
class NotesReadAhead {
public:
    // Starts reading `path` at once.
    explicit NotesReadAhead(QString path);

    // Loads the notes at `path` into `pane` as loadTextFile() does: from what was read ahead
    // when `path` is the file read ahead and that was not taken yet, waiting for the reading if
    // need be; from the file otherwise.
    [[nodiscard]] std::optional<QString> loadInto(const QString& path, RichTextBox& pane);

private:
    struct Read {
        std::optional<QString> failure;
        QString text;
    };

    ReadAhead<Read> m_reading;
};

} // namespace notes
