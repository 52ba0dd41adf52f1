#include "ScheduleLoader.h"

#include <QStringView>

#include "platform/LineReader.h"
#include "platform/ListViewModel.h"

namespace schedule {

namespace {

// Calls `field` for each ";"-separated field of a non-empty line, first to last.
template <typename Fn>
void forEachField(QStringView line, Fn&& field)
{
    qsizetype start = 0;
    for (;;) {
        const qsizetype sep = line.indexOf(u';', start);
        if (sep < 0) {
            field(line.mid(start));
            return;
        }
        field(line.mid(start, sep - start));
        start = sep + 1;
    }
}

qsizetype fieldCount(QStringView line)
{
    return line.isEmpty() ? 0 : line.count(u';') + 1;
}

QString tooManyFields(qint64 lineNumber)
{
    return QStringLiteral("Zu viele Felder in Zeile %1 (höchstens %2)").arg(lineNumber).arg(MaxFields);
}

// Keeps the table's notifications to one reset however the load ends.
class LoadScope {
public:
    explicit LoadScope(ListViewModel& table) : m_table(table) { m_table.beginLoad(); }
    ~LoadScope() { m_table.endLoad(); }

private:
    ListViewModel& m_table;
};

} // namespace

std::optional<QString> loadSchedule(const QString& path, ListViewModel& table)
{
    LineReader reader;
    QString error;
    if (!reader.open(path, &error))
        return error;
    // Cell positions are 32-bit: a schedule of 2 GiB or more is refused before reading.
    if (reader.fileSize() > MaxFileBytes)
        return QStringLiteral("Datei zu groß (2 GiB oder mehr): %1").arg(path);

    LoadScope scope(table);
    QString line;

    // The header line is read without asking for the end first: an empty file fails here.
    if (!reader.readLine(line, &error)) {
        if (reader.fileSize() == 0)
            return QStringLiteral("Die Datei ist leer: %1").arg(path);
        return error;
    }
    if (fieldCount(line) > MaxFields)
        return tooManyFields(1);
    if (!line.isEmpty())
        forEachField(line, [&](QStringView field) { table.addColumnHeader(field); });

    int rows = 0;
    qint64 lineNumber = 1;
    while (!reader.atEnd()) {
        if (!reader.readLine(line, &error))
            return error;
        ++lineNumber;
        if (line.isEmpty())
            return QStringLiteral("Leere Zeile in Zeile %1").arg(lineNumber);
        if (rows == MaxRows)
            return QStringLiteral("Zu viele Zeilen: mehr als %1 Datenzeilen (Zeile %2)")
                .arg(MaxRows)
                .arg(lineNumber);
        if (fieldCount(line) > MaxFields)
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
            return QStringLiteral("Die Tabelle hat eine Zeile abgelehnt (Zeile %1)").arg(lineNumber);
        ++rows;
    }
    return std::nullopt;
}

} // namespace schedule
