#include "ScheduleReadAhead.h"

#include "platform/ListViewModel.h"
#include "schedule/ScheduleLoader.h"

namespace schedule {

ScheduleReadAhead::ScheduleReadAhead(QString path)
    // The model is made here, in the thread that will take its rows; the worker only fills
    // it, and nothing is connected to it that could run in the worker.
    : m_rows(std::make_unique<ListViewModel>()),
      m_reading(std::move(path),
                [rows = m_rows.get()](const QString& file) { return loadSchedule(file, *rows); })
{
}

ScheduleReadAhead::~ScheduleReadAhead() = default;

std::optional<QString> ScheduleReadAhead::loadInto(const QString& path, ListViewModel& table)
{
    if (table.itemCount() > 0 || table.columnHeaderCount() > 0)
        return loadSchedule(path, table);
    std::optional<std::optional<QString>> outcome = m_reading.take(path);
    if (!outcome)
        return loadSchedule(path, table);
    table.takeLoaded(*m_rows);
    m_rows.reset();
    return *outcome;
}

} // namespace schedule
