#include "Win1252Decoder.h"

#include <QByteArray>

#include "platform/ScanKernels.h"

QString Win1252Decoder::decode(QByteArrayView bytes)
{
    QString out;
    decodeInto(bytes, out);
    return out;
}

void Win1252Decoder::decodeInto(QByteArrayView bytes, QString& out)
{
    // Every byte becomes exactly one UTF-16 code unit: a look-up in a fixed table, with no
    // state and no call per line into a general converter.
    out.resize(bytes.size());
    decodeWindows1252(bytes, reinterpret_cast<char16_t*>(out.data()));
}

QString decodeWindows1252(QByteArrayView bytes)
{
    return Win1252Decoder().decode(bytes);
}

void decodeWindows1252(QByteArrayView bytes, char16_t* out)
{
    scan::widenWin1252(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out);
}
