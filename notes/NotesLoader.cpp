#include "NotesLoader.h"

#include "platform/RichTextBox.h"
#include "platform/WholeFileReader.h"

namespace notes {

std::optional<QString> loadTextFile(const QString& path, RichTextBox& pane)
{
    QString text;
    QString error;
    if (!readWholeFile(path, text, &error))
        return error;
    pane.setPlainTextContent(text);
    return std::nullopt;
}

} // namespace notes
