// The schedule search on a random table with random terms, against a plain reference of
// which rows each search must mark: a row matches when its text, its sub-item 4 or its
// sub-item 5 (where the row has them) contains the term, or equals it for a term ending in
// "+", comparing character by character with case folded.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "FuzzSupport.h"
#include "platform/ListView.h"
#include "platform/ListViewModel.h"
#include "schedule/ScheduleLoader.h"
#include "schedule/ScheduleSearch.h"

namespace fuzz {

namespace {

QString folded(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = text[i].toCaseFolded();
    return out;
}

bool matches(QStringView cell, const QString& typed)
{
    if (typed.endsWith(u'+'))
        return folded(cell) == folded(QStringView(typed).chopped(1));
    return folded(cell).contains(folded(typed));
}

std::vector<int> rowsToMark(const ListViewModel& table, const QString& typed)
{
    std::vector<int> rows;
    for (int item = 1; item <= table.itemCount(); ++item) {
        const int subItems = table.subItemCount(item);
        if (matches(table.cellText(item, 0), typed) ||
            (subItems >= 4 && matches(table.cellText(item, 4), typed)) ||
            (subItems >= 5 && matches(table.cellText(item, 5), typed)))
            rows.push_back(item);
    }
    return rows;
}

} // namespace

// The input: two bytes give the length of the schedule file, which follows; the rest are the
// terms typed before each search, separated by LF, as UTF-8.
int scheduleSearch(const std::uint8_t* data, std::size_t size)
{
    ensureApplication();
    static MemoryFile file;
    const std::uint32_t length = std::min<std::uint32_t>(takeNumber(data, size, 2), size);
    file.write(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(length)));
    const QStringList terms =
        QString::fromUtf8(reinterpret_cast<const char*>(data + length), qsizetype(size - length))
            .split(u'\n');
    if (terms.size() > 64)
        return 0;

    ListViewModel table;
    // Whether or not the loader refused the file, the search runs over what the table holds.
    (void)schedule::loadSchedule(file.path(), table);

    for (const QString& typed : terms) {
        const schedule::SearchResult result = schedule::searchSchedule(table, typed);
        const std::vector<int> marked =
            typed.isEmpty() ? std::vector<int>{} : rowsToMark(table, typed);
        FUZZ_CHECK(result.matches == marked,
                   QStringLiteral("term '%1': %2 rows marked, expected %3")
                       .arg(typed)
                       .arg(result.matches.size())
                       .arg(marked.size()));
        if (typed.isEmpty())
            FUZZ_CHECK(result.message && result.message->icon == MessageIcon::Warning &&
                           result.message->text == schedule::NoSearchTermText,
                       QString());
        else if (marked.empty())
            FUZZ_CHECK(result.message && result.message->icon == MessageIcon::Information &&
                           result.message->text == schedule::NoMatchText,
                       QString());
        else
            FUZZ_CHECK(!result.message, result.message->text);
        // Every row is black or red bold now, on its text and, where it has both, on
        // sub-items 4 and 5; no other cell is touched.
        size_t next = 0;
        for (int item = 1; item <= table.itemCount(); ++item) {
            const bool mark = next < marked.size() && marked[next] == item;
            if (mark)
                ++next;
            const qint32 color = mark ? schedule::MarkColor : schedule::ClearedColor;
            const int subItems = table.subItemCount(item);
            for (int column = 0; column <= subItems; ++column) {
                const bool formatted =
                    column == 0 || ((column == 4 || column == 5) && subItems >= 5);
                const qint32 want = formatted ? color : ListViewModel::WindowTextColor;
                const bool bold = formatted && mark;
                FUZZ_CHECK(table.foreColor(item, column) == want &&
                               table.isBold(item, column) == bold,
                           QStringLiteral("row %1 column %2: colour %3 bold %4, expected %5 %6")
                               .arg(item)
                               .arg(column)
                               .arg(table.foreColor(item, column))
                               .arg(table.isBold(item, column))
                               .arg(want)
                               .arg(bold));
            }
        }
    }
    return 0;
}

} // namespace fuzz

#ifndef TOLVAR_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::scheduleSearch(data, size);
}
#endif
