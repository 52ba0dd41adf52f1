#pragma once

#include <optional>

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace schedule {

// The lowest and highest frequency that is ever sent to a radio, in Hz.
constexpr quint64 LowestRigFrequencyHz = 1000;             // 1 kHz
constexpr quint64 HighestRigFrequencyHz = 100000000000ULL; // 100 GHz

// A row's column 1 read as the frequency to tune a radio to: a positive decimal number of kHz
// written only with the digits 0-9 and at most one point followed by one to three digits
// ("16.3", "6005.5", "9420"), between 1 kHz and 100 GHz. The result is in Hz, worked out in
// integer arithmetic, so 6005.5 kHz is exactly 6005500 Hz. Anything else (signs, exponents,
// blanks, line breaks, other digits, a point at either end, more decimals, out of range) is not
// a frequency and gives nothing; no text of the cell ever reaches a radio.
std::optional<quint64> rigFrequencyHz(QStringView cell);

// A frequency the radio reports, in kHz as a row's column 1 writes it: whole kHz, or a point and
// the decimals that are not 0 ("5950", "5950.5", "14070.125"). rigFrequencyHz() reads it back.
QString kilohertzText(quint64 hz);

} // namespace schedule
