#include "NotesReadAhead.h"

#include <system_error>

#include "notes/NotesLoader.h"
#include "platform/WholeFileReader.h"
#include "textview/RichTextBox.h"

namespace notes {

NotesReadAhead::NotesReadAhead(QString path) : m_path(std::move(path))
{
    try {
        m_read = std::async(std::launch::async, [path = m_path] {
            Read read;
            read.failure = readWholeFile(path, read.text);
            return read;
        });
    } catch (const std::system_error&) {
        // No thread to be had: the window reads the file itself when it loads it.
    }
}

NotesReadAhead::~NotesReadAhead()
{
    if (m_read.valid())
        m_read.wait();
}

std::optional<QString> NotesReadAhead::loadInto(const QString& path, RichTextBox& pane)
{
    if (path != m_path || !m_read.valid())
        return loadTextFile(path, pane);
    Read read = m_read.get();
    if (read.failure)
        return read.failure;
    // The pane takes the decoded text over, as when it reads the file itself.
    pane.setPlainTextContent(std::move(read.text));
    return std::nullopt;
}

} // namespace notes
