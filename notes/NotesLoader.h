#pragma once

#include <QString>
#include <optional>

class RichTextBox;

namespace notes {

// Reads the whole notes file at `path` and sets it as the pane's plain text, replacing
// whatever the pane held. On failure the pane keeps its text and the German description
// of the failure is returned.
[[nodiscard]] std::optional<QString> loadTextFile(const QString& path, RichTextBox& pane);

} // namespace notes
