#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "platform/FileHandle.h"
#include "platform/Win1252Decoder.h"

// Reads a Windows-1252 text file line by line. A line ends at LF or CR LF; the break is
// not part of the line, and a break at the very end of the file gives no further line.
// A CR that is not followed by LF is an ordinary character. Lines may be of any length.
class LineReader {
public:
    // Opens an existing regular file; on failure returns a German description of it.
    [[nodiscard]] std::optional<QString> open(const QString& path);
    // True once every byte of the file has been handed out as part of a line.
    bool atEnd();
    // Reads the next line into `line`. Returns a description when there is no further line
    // (reading past the end) or the file cannot be read.
    [[nodiscard]] std::optional<QString> readLine(QString& line);
    void close();

    qint64 fileSize() const { return m_size; }

private:
    [[nodiscard]] std::optional<QString> fill();

    QString m_path;
    FileHandle m_file;
    qint64 m_size = 0;
    bool m_eof = false;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    Win1252Decoder m_decoder;
};
