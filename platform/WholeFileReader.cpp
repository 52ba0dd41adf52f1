#include "WholeFileReader.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/BulkStorage.h"
#include "platform/FileHandle.h"
#include "platform/Win1252Decoder.h"

namespace {
// Bytes are read in pieces of this size and decoded at once into the text's own storage, so
// the file's bytes are never held whole beside their text.
constexpr qint64 PieceBytes = 1 << 16;
} // namespace

std::optional<QString> readWholeFile(const QString& path, QString& text)
{
    OpenedFile file;
    if (auto failure = openRegularFileForReading(path, file))
        return failure;
    if (file.size > MaxReadableFileBytes)
        return fileerror::tooLarge(path);

    // One character per byte. The first write to each small page of a fresh buffer of many
    // megabytes costs more than decoding into it: large pages, where the system has them.
    QString decoded = bulk::largePageString(qsizetype(file.size));
    auto* out = reinterpret_cast<char16_t*>(decoded.data());
    std::vector<char> piece(std::size_t(std::min(file.size, PieceBytes)));
    qint64 done = 0;
    while (done < file.size) {
        const qint64 n = file.handle.readSome(piece.data(), std::min(file.size - done, PieceBytes));
        if (n <= 0)
            break;
        decodeWindows1252(QByteArrayView(piece.data(), qsizetype(n)), out + done);
        done += n;
    }
    file.handle.close();
    if (done != file.size)
        return fileerror::readFailed(path);
    text = std::move(decoded);
    return std::nullopt;
}
