#pragma once

#include <QByteArrayView>
#include <QString>

// Text files are read as Windows-1252: every byte is one character, 0x80-0x9F included
// (the euro sign, typographic quotes, ...). There is no byte-order mark detection: a BOM
// is read as three (or two) ordinary characters.
class Win1252Decoder {
public:
    QString decode(QByteArrayView bytes);
    // Decodes into a string that the caller reuses, avoiding one allocation per call.
    void decodeInto(QByteArrayView bytes, QString& out);
};

QString decodeWindows1252(QByteArrayView bytes);
// Writes bytes.size() UTF-16 code units to `out`.
void decodeWindows1252(QByteArrayView bytes, char16_t* out);
