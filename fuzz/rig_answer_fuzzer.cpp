// The radio client's reading of answers: arbitrary bytes from a peer, cut into arbitrary
// pieces as the connection may deliver them, against a plain reading of the whole stream. Each
// answer ends with the piece that holds its line break (or its 65th byte): before that piece
// the reader asks for more, at it the reader gives the outcome, and once an outcome is given
// nothing more is taken. After `RPRT 0` or `RPRT -n` the client keeps the connection, so the
// pieces that follow are read as the answer to the next command.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "FuzzSupport.h"
#include "radio/RigAnswerReader.h"
#include "radio/RigClient.h"

namespace fuzz {

namespace {

using Outcome = RigAnswerReader::Outcome;

const char* name(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Incomplete:
        return "incomplete";
    case Outcome::Success:
        return "success";
    case Outcome::Frequency:
        return "frequency";
    case Outcome::ErrorReport:
        return "error report";
    case Outcome::Unexpected:
        return "unexpected";
    }
    return "?";
}

bool isNumber(const std::string& n, std::size_t maxDigits)
{
    if (n.empty() || n.size() > maxDigits || n[0] == '0')
        return false;
    for (char c : n) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// What a whole line says, read the plain way: `RPRT 0` to a tuning, 1 to 12 digits of which the
// first is not 0 to a reading, or to either `RPRT -` and 1 to 10 digits of which the first is
// not 0.
Outcome judge(const std::string& line, RigAnswerReader::Command command, std::string* digits)
{
    if (command == RigAnswerReader::Command::Tune && line == "RPRT 0")
        return Outcome::Success;
    if (command == RigAnswerReader::Command::ReadFrequency && isNumber(line, 12)) {
        *digits = line;
        return Outcome::Frequency;
    }
    const std::string prefix = "RPRT -";
    if (line.compare(0, prefix.size(), prefix) != 0)
        return Outcome::Unexpected;
    const std::string n = line.substr(prefix.size());
    if (!isNumber(n, 10))
        return Outcome::Unexpected;
    *digits = n;
    return Outcome::ErrorReport;
}

} // namespace

// The input: the first byte gives the number of cuts (0 to 15) and, in its bit 16, the command
// answered (reading the frequency when set, tuning otherwise), the next bytes the lengths of the
// pieces before each cut (a byte's value plus 1), and the rest is what the peer sends; what
// remains after the last cut is the last piece.
int rigAnswer(const std::uint8_t* data, std::size_t size)
{
    const std::uint32_t first = takeNumber(data, size, 1);
    const std::uint32_t cuts = first % 16;
    const auto command = (first & 16) != 0 ? RigAnswerReader::Command::ReadFrequency
                                           : RigAnswerReader::Command::Tune;
    std::vector<std::size_t> lengths;
    for (std::uint32_t i = 0; i < cuts && size > 0; ++i)
        lengths.push_back(takeNumber(data, size, 1) + 1);
    const std::string stream(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> pieces;
    std::size_t at = 0;
    for (std::size_t length : lengths) {
        if (at >= stream.size())
            break;
        pieces.push_back(stream.substr(at, length));
        at += pieces.back().size();
    }
    if (at < stream.size())
        pieces.push_back(stream.substr(at));

    RigAnswerReader reader;
    reader.reset(command);
    std::size_t piece = 0;
    std::size_t answerStart = 0; // where the current answer begins in the stream
    while (piece < pieces.size()) {
        // The plain reading: the answer is decided at the line break, or at the first byte
        // beyond the longest line kept, whichever comes first.
        const std::size_t limit = RigAnswerReader::MaxAnswerBytes;
        const std::size_t lineEnd = stream.find('\n', answerStart);
        const std::size_t lineLength =
            lineEnd == std::string::npos ? stream.size() - answerStart : lineEnd - answerStart;
        std::size_t decidedAt = std::string::npos; // a position in the stream
        if (lineLength > limit)
            decidedAt = answerStart + limit;
        else if (lineEnd != std::string::npos)
            decidedAt = lineEnd;

        std::size_t pieceStart = answerStart;
        for (; piece < pieces.size(); ++piece) {
            const std::string& bytes = pieces[piece];
            const std::size_t pieceEnd = pieceStart + bytes.size();
            const Outcome got = reader.feed(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
            const bool decidedHere = decidedAt != std::string::npos && decidedAt < pieceEnd;
            if (!decidedHere) {
                FUZZ_CHECK(got == Outcome::Incomplete,
                           QStringLiteral("piece %1 (bytes %2 to %3) gave %4 before the answer was "
                                          "complete")
                               .arg(piece)
                               .arg(pieceStart)
                               .arg(pieceEnd)
                               .arg(QLatin1String(name(got))));
                pieceStart = pieceEnd;
                continue;
            }
            std::string digits;
            Outcome expected = Outcome::Unexpected;
            // A line of the right length that ends its piece; bytes after it in the same piece
            // answer nothing we asked.
            if (lineLength <= limit && lineEnd + 1 == pieceEnd)
                expected = judge(stream.substr(answerStart, lineLength), command, &digits);
            FUZZ_CHECK(got == expected,
                       QStringLiteral("piece %1 gave %2, expected %3")
                           .arg(piece)
                           .arg(QLatin1String(name(got)), QLatin1String(name(expected))));
            if (expected == Outcome::ErrorReport) {
                const QByteArray read = reader.errorDigits();
                FUZZ_CHECK(read == QByteArray::fromStdString(digits), QString::fromLatin1(read));
                const QString message = RigClient::errorReportText(QString::fromLatin1(read));
                FUZZ_CHECK(message.startsWith(QStringLiteral("Der Empfänger meldet Fehler -") +
                                              QString::fromLatin1(read) + QStringLiteral(": ")) &&
                               message.endsWith(u'.'),
                           message);
            } else {
                FUZZ_CHECK(reader.errorDigits().isEmpty(), QString());
            }
            const quint64 hz = expected == Outcome::Frequency ? std::stoull(digits) : 0;
            FUZZ_CHECK(reader.frequencyHz() == hz, QString::number(reader.frequencyHz()));
            // Once the answer is complete, whatever follows on it is not part of it.
            RigAnswerReader finished = reader;
            FUZZ_CHECK(finished.feed("RPRT 0\n") == Outcome::Unexpected, QString());
            ++piece;
            if (expected == Outcome::Unexpected)
                return 0; // the client closes the connection
            reader.reset(command);
            answerStart = pieceEnd;
            break;
        }
    }
    return 0;
}

} // namespace fuzz

#ifndef TOLVAR_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::rigAnswer(data, size);
}
#endif
