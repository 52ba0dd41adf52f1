#include "Win1252.h"

Win1252Decoder::Win1252Decoder() : m_decoder("windows-1252")
{
    Q_ASSERT(m_decoder.isValid());
}

QString Win1252Decoder::decode(QByteArrayView bytes)
{
    QString out;
    decodeInto(bytes, out);
    return out;
}

void Win1252Decoder::decodeInto(QByteArrayView bytes, QString& out)
{
    // Every byte becomes exactly one UTF-16 code unit, so the size is known in advance.
    out.resize(bytes.size());
    QChar* end = m_decoder.appendToBuffer(out.data(), bytes);
    out.truncate(end - out.constData());
}

QString decodeWindows1252(QByteArrayView bytes)
{
    return Win1252Decoder().decode(bytes);
}
