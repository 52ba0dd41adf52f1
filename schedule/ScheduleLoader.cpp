#include "ScheduleLoader.h"

#include <algorithm>

#include <QStringView>

#include "platform/LineReader.h"
#include "platform/ListViewModel.h"

namespace schedule {

namespace {

// Calls `field` for each ";"-separated field of a non-empty line, first to last.
template <typename Fn> void forEachField(QStringView line, Fn&& field)
{
    // A plain scan: fields are short, and a library search per field costs more than the
    // few characters it would skip.
    const QChar* const begin = line.data();
    const QChar* const end = begin + line.size();
    const QChar* start = begin;
    for (const QChar* c = begin; c != end; ++c) {
        if (*c == u';') {
            field(QStringView(start, c));
            start = c + 1;
        }
    }
    field(QStringView(start, end));
}

// Whether the line has more fields than a row can hold. A line of n characters has at most
// n + 1 fields, so only very long lines need counting.
bool tooManyFieldsIn(QStringView line)
{
    return line.size() >= MaxFields && line.count(u';') + 1 > MaxFields;
}

// The most characters reserved in advance; a larger file grows the table as it goes.
constexpr qint64 ReserveLimit = 16 << 20;

QString tooManyFields(qint64 lineNumber)
{
    return QStringLiteral("Zu viele Felder in Zeile %1 (höchstens %2)")
        .arg(lineNumber)
        .arg(MaxFields);
}

} // namespace

std::optional<QString> loadSchedule(const QString& path, ListViewModel& table)
{
    LineReader reader;
    if (auto failure = reader.open(path))
        return failure;
    // Cell positions are 32-bit: a schedule of 2 GiB or more is refused before reading.
    if (reader.fileSize() > MaxFileBytes)
        return fileerror::tooLarge(path);

    // The table hears of the load as one reset, however it ends.
    const ListViewModel::LoadBatch batch(table);
    // Each byte of the file becomes at most one character of cell text, and every cell but
    // the last ends at a separator or a line break: room reserved and not touched costs no
    // memory, and what is left over is given back at the end.
    const qsizetype bound = qsizetype(std::min<qint64>(reader.fileSize(), ReserveLimit));
    table.reserve(bound, bound + 1);
    QString line;

    // The header line is read without asking for the end first: an empty file fails here.
    if (auto failure = reader.readLine(line)) {
        if (reader.fileSize() == 0)
            return QStringLiteral("Die Datei ist leer: %1").arg(path);
        return failure;
    }
    if (tooManyFieldsIn(line))
        return tooManyFields(1);
    if (!line.isEmpty())
        forEachField(line, [&](QStringView field) { table.addColumnHeader(field); });

    int rows = 0;
    qint64 lineNumber = 1;
    while (!reader.atEnd()) {
        if (auto failure = reader.readLine(line))
            return failure;
        ++lineNumber;
        if (line.isEmpty())
            return QStringLiteral("Leere Zeile in Zeile %1").arg(lineNumber);
        if (rows == MaxRows)
            return QStringLiteral("Zu viele Zeilen: mehr als %1 Datenzeilen (Zeile %2)")
                .arg(MaxRows)
                .arg(lineNumber);
        if (tooManyFieldsIn(line))
            return tooManyFields(lineNumber);

        const int item = rows + 1;
        bool first = true;
        bool refused = false;
        forEachField(line, [&](QStringView field) {
            if (first) {
                table.addItem(field);
                first = false;
            } else if (!refused && !table.addSubItem(item, field)) {
                refused = true;
            }
        });
        if (refused)
            return QStringLiteral("Die Tabelle hat eine Zeile abgelehnt (Zeile %1)")
                .arg(lineNumber);
        ++rows;
    }
    return std::nullopt;
}

} // namespace schedule
