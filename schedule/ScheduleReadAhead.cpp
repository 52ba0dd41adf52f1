#include "ScheduleReadAhead.h"

#include <system_error>

#include "platform/ListViewModel.h"
#include "schedule/ScheduleLoader.h"

namespace schedule {

ScheduleReadAhead::ScheduleReadAhead(QString path)
    : m_path(std::move(path)), m_rows(std::make_unique<ListViewModel>())
{
    // The model is made here, in the thread that will take its rows; the worker only fills
    // it, and nothing is connected to it that could run in the worker.
    try {
        m_outcome = std::async(std::launch::async, [rows = m_rows.get(), path = m_path] {
            return loadSchedule(path, *rows);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the window reads the file itself when it loads it.
    }
}

ScheduleReadAhead::~ScheduleReadAhead()
{
    if (m_outcome.valid())
        m_outcome.wait();
}

std::optional<QString> ScheduleReadAhead::loadInto(const QString& path, ListViewModel& table)
{
    if (path != m_path || !m_outcome.valid() || table.itemCount() > 0 ||
        table.columnHeaderCount() > 0)
        return loadSchedule(path, table);
    std::optional<QString> outcome = m_outcome.get();
    table.takeLoaded(*m_rows);
    m_rows.reset();
    return outcome;
}

} // namespace schedule
