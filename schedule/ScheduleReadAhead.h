#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "platform/ReadAhead.h"

class ListViewModel;

namespace schedule {

// Reads a schedule file in a worker thread, started as soon as its path is known, so that
// the reading runs while the window builds its controls and the window only takes the rows
// when it loads the schedule. The rows and the outcome are exactly those of loadSchedule().
class ScheduleReadAhead {
public:
    // Starts reading `path` at once.
    explicit ScheduleReadAhead(QString path);
    ~ScheduleReadAhead();

    // Loads the schedule at `path` into the empty `table` as loadSchedule() does: from what
    // was read ahead when `path` is the file read ahead and that was not taken yet, waiting
    // for the reading if need be; from the file otherwise.
    [[nodiscard]] std::optional<QString> loadInto(const QString& path, ListViewModel& table);

private:
    // Filled by the worker; no view shows it, and nothing else touches it meanwhile. Made
    // before the reading and given back after it.
    std::unique_ptr<ListViewModel> m_rows;
    ReadAhead<std::optional<QString>> m_reading;
};

} // namespace schedule
