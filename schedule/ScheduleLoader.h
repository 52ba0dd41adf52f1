#pragma once

#include <QString>
#include <optional>

#include "platform/FileHandle.h"

class ListViewModel;

namespace schedule {

// Row and field counters of the schedule are 16-bit signed numbers.
constexpr int MaxRows = 32767;
constexpr int MaxFields = 32767;
constexpr qint64 MaxFileBytes = MaxReadableFileBytes;

// Reads the semicolon-separated schedule file at `path` into the empty table: line 1 gives
// one column header per field, every further line one row (field 1 its text, field k+1 its
// sub-item k). Stops at the first failure and returns its German description; the headers
// and rows completed before it stay in the table. Returns nothing when the load succeeded.
[[nodiscard]] std::optional<QString> loadSchedule(const QString& path, ListViewModel& table);

} // namespace schedule
