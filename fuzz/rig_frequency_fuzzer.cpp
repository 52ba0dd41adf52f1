// The frequency cell read as kHz for the radio, on arbitrary text: any UTF-16 (unpaired
// surrogates, NUL, other digits) and arbitrarily long digit strings. A reading on decimal
// digit strings, without any arithmetic, says which cells are frequencies and which digits
// the number of Hz must have: the cell's digits with the point moved three places right.
#include <cstddef>
#include <cstdint>
#include <optional>

#include <QString>

#include "FuzzSupport.h"
#include "schedule/RigFrequency.h"

namespace fuzz {

namespace {

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool allAsciiDigits(QStringView text)
{
    for (const QChar c : text) {
        if (!isAsciiDigit(c))
            return false;
    }
    return true;
}

// Decimal digit strings without leading zeros compare by length first.
bool notAbove(const QString& a, const QString& b)
{
    return a.size() < b.size() || (a.size() == b.size() && a <= b);
}

// The Hz as a digit string without leading zeros, or nothing when the cell is no frequency.
std::optional<QString> referenceHz(QStringView cell)
{
    const qsizetype point = cell.indexOf(u'.');
    const QStringView whole = point < 0 ? cell : cell.left(point);
    const QStringView decimals = point < 0 ? QStringView() : cell.mid(point + 1);
    if (whole.isEmpty() || !allAsciiDigits(whole) || !allAsciiDigits(decimals) ||
        (point >= 0 && (decimals.isEmpty() || decimals.size() > 3)))
        return std::nullopt;
    QString digits = whole.toString() + decimals.toString().leftJustified(3, u'0');
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    const QString lowest = QString::number(schedule::LowestRigFrequencyHz);
    const QString highest = QString::number(schedule::HighestRigFrequencyHz);
    if (!notAbove(lowest, digits) || !notAbove(digits, highest))
        return std::nullopt;
    return digits;
}

} // namespace

// The input: when the first byte is odd, the rest are UTF-16 units (little-endian) as they
// stand; otherwise the rest is UTF-8.
int rigFrequency(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool raw = (data[0] & 1) != 0;
    ++data;
    --size;
    QString cell;
    if (raw) {
        cell.resize(qsizetype(size / 2));
        for (qsizetype i = 0; i < cell.size(); ++i)
            cell[i] = QChar(char16_t(data[2 * i] | data[2 * i + 1] << 8));
    } else {
        cell = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    }

    const std::optional<quint64> hz = schedule::rigFrequencyHz(cell);
    const std::optional<QString> expected = referenceHz(cell);
    FUZZ_CHECK(hz.has_value() == expected.has_value(),
               QStringLiteral("'%1' (%2 units): %3, expected %4")
                   .arg(cell)
                   .arg(cell.size())
                   .arg(hz ? QString::number(*hz) : QStringLiteral("no frequency"),
                        expected.value_or(QStringLiteral("no frequency"))));
    if (hz) {
        FUZZ_CHECK(
            QString::number(*hz) == *expected,
            QStringLiteral("'%1': %2 Hz, expected %3").arg(cell, QString::number(*hz), *expected));
        FUZZ_CHECK(*hz >= schedule::LowestRigFrequencyHz && *hz <= schedule::HighestRigFrequencyHz,
                   QString::number(*hz));
    }
    return 0;
}

} // namespace fuzz

#ifndef TOLVAR_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::rigFrequency(data, size);
}
#endif
