#include "NotesReadAhead.h"

#include "notes/NotesLoader.h"
#include "platform/WholeFileReader.h"
#include "textview/RichTextBox.h"

namespace notes {

NotesReadAhead::NotesReadAhead(QString path)
    : m_reading(std::move(path), [](const QString& file) {
          Read read;
          read.failure = readWholeFile(file, read.text);
          return read;
      })
{
}

std::optional<QString> NotesReadAhead::loadInto(const QString& path, RichTextBox& pane)
{
    std::optional<Read> read = m_reading.take(path);
    if (!read)
        return loadTextFile(path, pane);
    if (read->failure)
        return read->failure;
    // The pane takes the decoded text over, as when it reads the file itself.
    pane.setPlainTextContent(std::move(read->text));
    return std::nullopt;
}

} // namespace notes
