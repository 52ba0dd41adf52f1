#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Reads rigctld's answer to one command from the bytes of the connection, in whatever pieces
// they arrive. The answer is one line. To `F <Hz>` (tuning) it is `RPRT 0` for success; to `f`
// (reading the frequency) it is the frequency in Hz, 1 to MaxFrequencyDigits digits without a
// leading zero. To either, `RPRT -n` (n from 1, at most MaxErrorDigits digits, no leading zero)
// reports an error of the radio. Anything else is not an answer of the protocol: other text, a
// line longer than MaxAnswerBytes, or bytes that follow the line in the same piece (a second
// line answers nothing that was asked).
//
// The reader keeps at most MaxAnswerBytes bytes, whatever the peer sends.
class RigAnswerReader {
public:
    // The most bytes of an answer kept while its line is not complete; the longest answer of
    // the protocol to `F` is a few bytes.
    static constexpr int MaxAnswerBytes = 64;
    // The most digits of n in `RPRT -n` that are taken as an error report.
    static constexpr int MaxErrorDigits = 10;
    // The most digits of a frequency read: up to 999 GHz.
    static constexpr int MaxFrequencyDigits = 12;

    // The command whose answer is read.
    enum class Command { Tune, ReadFrequency };

    enum class Outcome {
        Incomplete,  // no complete line yet: more bytes are needed
        Success,     // `RPRT 0` to Tune
        Frequency,   // the frequency to ReadFrequency: frequencyHz() holds it
        ErrorReport, // `RPRT -n`: errorDigits() holds n
        Unexpected,  // not an answer of the protocol
    };

    // Takes the next piece of bytes received and says what the answer is so far. Once an outcome
    // other than Incomplete has been given, every further piece is Unexpected: the answer is
    // complete, and bytes after it answer nothing.
    Outcome feed(QByteArrayView bytes);

    // The digits of n after an ErrorReport; empty otherwise.
    QByteArray errorDigits() const { return m_errorDigits; }
    // The frequency after Frequency; 0 otherwise.
    quint64 frequencyHz() const { return m_frequencyHz; }

    // Forgets everything, for the answer to the next command, `command`.
    void reset(Command command = Command::Tune);

private:
    Outcome finish(Outcome outcome);
    Outcome judgeLine(QByteArrayView line);

    QByteArray m_line; // the bytes of the line received so far, without its line break
    QByteArray m_errorDigits;
    quint64 m_frequencyHz = 0;
    Command m_command = Command::Tune;
    bool m_finished = false;
};
