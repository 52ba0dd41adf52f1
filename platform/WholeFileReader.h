#pragma once

#include <optional>

#include <QString>

// Reads a whole Windows-1252 text file in one piece: open, take its length in bytes,
// read exactly that many characters, close. The length is a 32-bit signed count, so a
// file of 2 GiB or more is reported as too large and not read.
// On failure `text` is left as it was and a German description of what failed is returned.
[[nodiscard]] std::optional<QString> readWholeFile(const QString& path, QString& text);
