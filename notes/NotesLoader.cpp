#include "NotesLoader.h"

#include <utility>

#include "textview/RichTextBox.h"
#include "platform/WholeFileReader.h"

namespace notes {

std::optional<QString> loadTextFile(const QString& path, RichTextBox& pane)
{
    QString text;
    if (auto failure = readWholeFile(path, text))
        return failure;
    // The pane takes the decoded text over: the notes exist once, in the pane.
    pane.setPlainTextContent(std::move(text));
    return std::nullopt;
}

} // namespace notes
