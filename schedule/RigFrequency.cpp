#include "RigFrequency.h"

namespace schedule {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

std::optional<quint64> rigFrequencyHz(QStringView cell)
{
    constexpr int MaxDecimals = 3;
    const qsizetype point = cell.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? cell : cell.left(point);
    const QStringView decimals = point < 0 ? QStringView() : cell.mid(point + 1);
    if (whole.isEmpty() || (point >= 0 && (decimals.isEmpty() || decimals.size() > MaxDecimals)))
        return std::nullopt;

    // Whole kHz, stopping as soon as the value is past the highest frequency, so that no digit
    // string, however long, can overflow.
    constexpr quint64 HighestKHz = HighestRigFrequencyHz / 1000;
    quint64 kHz = 0;
    for (QChar c : whole) {
        if (!isAsciiDigit(c))
            return std::nullopt;
        kHz = kHz * 10 + quint64(c.unicode() - '0');
        if (kHz > HighestKHz)
            return std::nullopt;
    }
    // The decimals as Hz: "5" is 500 Hz, "25" 250 Hz, "125" 125 Hz.
    quint64 hz = 0;
    quint64 scale = 100;
    for (QChar c : decimals) {
        if (!isAsciiDigit(c))
            return std::nullopt;
        hz += quint64(c.unicode() - '0') * scale;
        scale /= 10;
    }
    const quint64 total = kHz * 1000 + hz;
    if (total < LowestRigFrequencyHz || total > HighestRigFrequencyHz)
        return std::nullopt;
    return total;
}

QString kilohertzText(quint64 hz)
{
    QString text = QString::number(hz / 1000);
    quint64 decimals = hz % 1000;
    if (decimals == 0)
        return text;
    int digits = 3;
    while (decimals % 10 == 0) {
        decimals /= 10;
        --digits;
    }
    return text + u'.' + QStringLiteral("%1").arg(decimals, digits, 10, QLatin1Char('0'));
}

} // namespace schedule
