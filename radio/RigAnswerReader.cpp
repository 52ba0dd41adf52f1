/*
 * Judges one answer line from a rig-control peer against the command it answers. reset sets the
 * command and clears the state. feed gathers chunks until a '\n', then finish closes the reader,
 * so any further feed is Unexpected until the next reset. judgeLine accepts "RPRT 0" after Tune, a
 * bare number after ReadFrequency, and "RPRT -<digits>" after either.
 */
#include "RigAnswerReader.h"

namespace {

bool isDigits(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (c < '0' || c > '9')
            return false;
    }
    // An empty view has no digit failing the loop, so it is rejected here.
    return !bytes.isEmpty();
}

} // namespace

RigAnswerReader::Outcome RigAnswerReader::feed(QByteArrayView bytes)
{
    if (m_finished)
        return Outcome::Unexpected;
    const qsizetype end = bytes.indexOf('\n');
    const QByteArrayView head = end < 0 ? bytes : bytes.first(end);
    // Checked before anything is kept, so that a peer that never ends its line costs no more
    // than MaxAnswerBytes.
    if (m_line.size() + head.size() > MaxAnswerBytes)
        return finish(Outcome::Unexpected);
    m_line += head;
    if (end < 0)
        return Outcome::Incomplete;
    // Bytes after the newline, as in "RPRT 0\nX", are more than one answer to one command.
    if (end + 1 != bytes.size())
        return finish(Outcome::Unexpected);
    return finish(judgeLine(m_line));
}

void RigAnswerReader::reset(Command command)
{
    m_line.clear();
    m_errorDigits.clear();
    m_frequencyHz = 0;
    m_command = command;
    m_finished = false;
}

RigAnswerReader::Outcome RigAnswerReader::finish(Outcome outcome)
{
    m_finished = true;
    m_line.clear();
    return outcome;
}

RigAnswerReader::Outcome RigAnswerReader::judgeLine(QByteArrayView line)
{
    static constexpr QByteArrayView Report("RPRT ");
    if (m_command == Command::Tune && line == QByteArrayView("RPRT 0"))
        return Outcome::Success;
    // "14074000" gives 14074000 Hz; "014074000" falls through to Unexpected.
    if (m_command == Command::ReadFrequency && isDigits(line) && line.front() != '0' &&
        line.size() <= MaxFrequencyDigits) {
        m_frequencyHz = line.toByteArray().toULongLong();
        return Outcome::Frequency;
    }
    // "RPRT -11" keeps "11" as the error digits; "RPRT -0" is Unexpected.
    if (line.startsWith(Report) && line.size() > Report.size() && line.at(Report.size()) == '-') {
        const QByteArrayView digits = line.sliced(Report.size() + 1);
        if (isDigits(digits) && digits.front() != '0' && digits.size() <= MaxErrorDigits) {
            m_errorDigits = digits.toByteArray();
            return Outcome::ErrorReport;
        }
    }
    return Outcome::Unexpected;
}
