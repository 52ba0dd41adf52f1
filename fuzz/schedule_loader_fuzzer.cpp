// The schedule loader on arbitrary files: the Windows-1252 line reader, the field splitter
// and the table behind them. A reference reading of the same bytes says which headers and
// rows the table must hold afterwards and which failure, if any, must be reported.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArrayView>
#include <QString>

#include "FuzzSupport.h"
#include "platform/ListViewModel.h"
#include "schedule/ScheduleLoader.h"

namespace fuzz {

namespace {

struct Line {
    QByteArrayView bytes;
    qsizetype fields; // 0 for a zero-length line
};

// The file's lines: LF or CR LF ends a line, a break at the very end gives no further line.
std::vector<Line> splitLines(QByteArrayView file)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    while (start < file.size()) {
        qsizetype nl = file.indexOf('\n', start);
        const bool last = nl < 0;
        if (last)
            nl = file.size();
        qsizetype end = nl;
        if (!last && end > start && file[end - 1] == '\r')
            --end;
        const QByteArrayView line = file.sliced(start, end - start);
        lines.push_back({line, line.isEmpty() ? 0 : line.count(';') + 1});
        start = nl + 1;
    }
    return lines;
}

QStringList fieldsOf(QByteArrayView line)
{
    return line.isEmpty() ? QStringList() : referenceWindows1252(line).split(u';');
}

void compareRow(const ListViewModel& table, int item, QByteArrayView line)
{
    const QStringList fields = fieldsOf(line);
    FUZZ_CHECK(table.subItemCount(item) == fields.size() - 1,
               QStringLiteral("row %1: %2 sub-items, %3 fields")
                   .arg(item)
                   .arg(table.subItemCount(item))
                   .arg(fields.size()));
    for (int k = 0; k < fields.size(); ++k)
        FUZZ_CHECK(table.cellText(item, k) == fields[k],
                   QStringLiteral("row %1 cell %2: '%3' instead of '%4'")
                       .arg(item)
                       .arg(k)
                       .arg(table.cellText(item, k).toString(), fields[k]));
    // What the view is given is the same text, unmarked.
    const QModelIndex first = table.index(item - 1, 0);
    FUZZ_CHECK(table.data(first, Qt::DisplayRole).toString() == fields[0], QString());
    FUZZ_CHECK(table.foreColor(item, 0) == ListViewModel::WindowTextColor && !table.isBold(item, 0),
               QString());
}

} // namespace

int scheduleLoader(const std::uint8_t* data, std::size_t size)
{
    static MemoryFile file;
    const QByteArray bytes = expandInput(data, size, 72 << 10);
    file.write(bytes);

    ListViewModel table;
    const std::optional<QString> failure = schedule::loadSchedule(file.path(), table);

    // Limits first: whatever the file holds, the table stays within 16-bit row and field
    // numbers.
    FUZZ_CHECK(table.itemCount() <= schedule::MaxRows, QString::number(table.itemCount()));
    FUZZ_CHECK(table.columnHeaderCount() <= schedule::MaxFields, QString());
    for (int item = 1; item <= table.itemCount(); ++item)
        FUZZ_CHECK(table.subItemCount(item) + 1 <= schedule::MaxFields, QString::number(item));

    // Then the exact outcome.
    std::optional<QString> expected;
    const std::vector<Line> lines = splitLines(bytes);
    qsizetype headers = 0;
    int rows = 0;
    if (lines.empty()) {
        expected = QStringLiteral("Die Datei ist leer: %1").arg(file.path());
    } else if (lines[0].fields > schedule::MaxFields) {
        expected = QStringLiteral("Zu viele Felder in Zeile 1 (höchstens 32767)");
    } else {
        headers = lines[0].fields;
        for (size_t i = 1; i < lines.size() && !expected; ++i) {
            const qint64 number = qint64(i) + 1;
            if (lines[i].fields == 0)
                expected = QStringLiteral("Leere Zeile in Zeile %1").arg(number);
            else if (rows == schedule::MaxRows)
                expected = QStringLiteral("Zu viele Zeilen: mehr als 32767 Datenzeilen (Zeile %1)")
                               .arg(number);
            else if (lines[i].fields > schedule::MaxFields)
                expected =
                    QStringLiteral("Zu viele Felder in Zeile %1 (höchstens 32767)").arg(number);
            else
                ++rows;
        }
    }
    FUZZ_CHECK(failure == expected, QStringLiteral("reported '%1', expected '%2'")
                                        .arg(failure.value_or(QStringLiteral("<nothing>")),
                                             expected.value_or(QStringLiteral("<nothing>"))));
    // The headers and rows completed before a failure stay; nothing after it is read.
    FUZZ_CHECK(
        table.columnHeaderCount() == headers,
        QStringLiteral("%1 headers, expected %2").arg(table.columnHeaderCount()).arg(headers));
    const QStringList headerTexts = headers > 0 ? fieldsOf(lines[0].bytes) : QStringList();
    for (int h = 1; h <= table.columnHeaderCount(); ++h)
        FUZZ_CHECK(table.columnHeaderText(h) == headerTexts[h - 1], QString::number(h));
    FUZZ_CHECK(table.itemCount() == rows,
               QStringLiteral("%1 rows, expected %2").arg(table.itemCount()).arg(rows));
    int widest = int(headers);
    for (int item = 1; item <= rows; ++item) {
        compareRow(table, item, lines[size_t(item)].bytes);
        widest = std::max(widest, table.subItemCount(item) + 1);
    }
    FUZZ_CHECK(table.rowCount() == rows && table.columnCount() == widest,
               QStringLiteral("model %1 x %2").arg(table.rowCount()).arg(table.columnCount()));
    return 0;
}

} // namespace fuzz

#ifndef TOLVAR_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::scheduleLoader(data, size);
}
#endif
