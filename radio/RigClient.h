#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include "radio/RigAnswerReader.h"
#include "radio/SocketAddress.h"

class QSocketNotifier;
class QTimer;

// A client of Hamlib's network daemon rigctld (or of a program that speaks its protocol): it
// tunes the radio with `F <Hz>\n` and reads the answer `RPRT 0` or `RPRT -n`, and it reads the
// radio's frequency with `f\n`, answered by the frequency in Hz or `RPRT -n` (RigAnswerReader).
//
// It speaks over a plain non-blocking TCP socket that Qt's event loop watches: everything runs on
// the event loop; nothing waits. A host name is looked up by the system's resolver on a thread of
// its own, whose result comes back through the event loop; an IPv4 or IPv6 address needs no
// lookup. The name lookup times out after ConnectTimeoutMs; then every address the name stands
// for, in the order the lookup gave them, gets a connection attempt of its own of
// ConnectTimeoutMs, so that an address that does not answer cannot hide the next one (a name of
// n addresses takes at most (n + 1) × ConnectTimeoutMs to fail to connect). The answer times out
// after AnswerTimeoutMs. One command at most is in flight: a frequency asked for meanwhile is kept
// (only the newest) and sent once the answer has come, so the radio ends on the last frequency
// asked for. After a command that was not answered in time, or answered with something that is not
// the protocol, the connection is closed, so that a late answer is never taken for the answer to a
// later command; otherwise the connection stays open while the daemon keeps it, and is opened again
// when the daemon has closed it. A command whose connection ends before any answer comes is sent
// once more on a new connection where that connection was kept from before (the daemon closed it
// meanwhile), and once where the daemon reset or closed a new connection before it answered
// (rigctld 4.5 does either, now and then, when another client's connection closes at that
// moment).
//
// Signals. A request that the client takes up (a tune() while it is idle, or the frequency that
// waited, when its turn comes) ends in exactly one signal: tuned() when the daemon answered
// `RPRT 0`, failed() with one German message for the user otherwise. A frequency that waits
// while another is in flight gets a signal only if it is taken up in turn; it gets none
//  - when a newer tune() replaces it while it waits, and
//  - when it is dropped because the request in flight failed: after any failure but the
//    daemon's own error report `RPRT -n` (after which the daemon is still in step and the
//    waiting frequency is sent), so that the user hears of a failure once.
// A request that is in flight when the client is destroyed gets none either. All signals come
// through a queued call, never from inside tune(); by then the client has already taken up the
// frequency that waited, if there was one, and is otherwise idle (unless tune() was called
// since).
//
// Reading the frequency (readFrequency()) is a request of its own, taken up in the same turn: it
// ends in frequencyRead() or readFailed(). Asked for while a command is in flight, it waits (once,
// however often it is asked for) and is sent after the frequency that waits, if there is one, so
// that it reads the frequency the radio ends on. It is dropped like a waiting frequency.
//
// A failure to connect names its cause (the socket's own error code): the connection was refused
// (nothing listens on the port), the network or the computer cannot be reached, the name was not
// found, or the time was up. When a name stands for several addresses and all fail, the message
// names the cause that got the furthest, in this order: refused, time up, computer unreachable,
// network unreachable.
class RigClient : public QObject {
    Q_OBJECT

public:
    static constexpr int ConnectTimeoutMs = 1000;
    static constexpr int AnswerTimeoutMs = 2000;

    // Where rigctld listens unless it is told otherwise, and so where the client looks first.
    static inline const QString DefaultHost = QStringLiteral("127.0.0.1");
    static constexpr quint16 DefaultPort = 4532;

    // `host` is a host name, an IPv4 address or an IPv6 address (with or without brackets).
    explicit RigClient(const QString& host = DefaultHost, quint16 port = DefaultPort,
                       QObject* parent = nullptr);
    ~RigClient() override;

    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    // "HOST:PORT", an IPv6 address in brackets: "[::1]:4532".
    QString address() const;

    // Tunes the radio to `hz`. While a command is in flight, `hz` replaces any frequency that
    // waits and is sent when the answer has come.
    void tune(quint64 hz);

    // Asks the radio for its frequency.
    void readFrequency();

    // Whether a request is being worked on (looking up, connecting, or waiting for an answer).
    bool isBusy() const { return m_state != State::Idle; }

    // The result of the name lookup `lookupId` that lookUpHost() started: the addresses the name
    // stands for (their ports are not used), none when it was not found. Results of an earlier
    // lookup, or ones that come when no lookup is going on, are ignored.
    void hostLookedUp(int lookupId, const QList<SocketAddress>& addresses);

    // The German messages, for the window and the tests.
    static QString refusedText(const QString& address);
    static QString connectTimeoutText(const QString& address);
    static QString networkUnreachableText(const QString& address);
    static QString hostUnreachableText(const QString& address);
    static QString connectFailedText(const QString& address);
    static QString hostNotFoundText(const QString& host);
    static QString noAnswerText(const QString& address);
    static QString disconnectedText(const QString& address);
    static QString unexpectedAnswerText(const QString& address);
    // "Der Empfänger meldet Fehler -n: MEANING." for the answer `RPRT -n`.
    static QString errorReportText(const QString& digits);

signals:
    // The radio was tuned to `hz`.
    void tuned(quint64 hz);
    // Tuning to `hz` failed; `message` says why, in German, for a message box.
    void failed(quint64 hz, const QString& message);
    // The radio is tuned to `hz`.
    void frequencyRead(quint64 hz);
    // Reading the frequency failed; `message` says why, as for failed().
    void readFailed(const QString& message);

protected:
    // Starts looking up `host` and returns the lookup's id; the result is to be handed to
    // hostLookedUp() with that id. Tests replace it so that no name server is ever asked.
    virtual int lookUpHost(const QString& host);
    virtual void abortHostLookup(int id);

private:
    enum class State { Idle, LookingUp, Connecting, AwaitingAnswer };
    // Why an attempt to connect failed, from the least to the most telling: a cause that came
    // further along the way to the daemon ranks higher.
    enum class ConnectFailure { Other, NetworkUnreachable, HostUnreachable, TimedOut, Refused };
    // A request: tuning to a frequency, or reading it (no frequency).
    struct Request {
        std::optional<quint64> tuneTo;
    };
    struct PendingLookup;

    static ConnectFailure connectFailure(int error);
    QString connectFailureText(ConnectFailure failure) const;

    void take(Request request);
    void startCommand();
    void openConnection();
    void connectToNextAddress();
    void attemptFailedLater(ConnectFailure failure);
    void attemptFailed(ConnectFailure failure);
    void sendCommand();
    void writePending();
    void onWritable();
    void onReadable();
    // The connection ended, reset or closed by the daemon.
    void onConnectionLost();
    void onConnectTimeout();
    void onAnswerTimeout();
    void succeed(quint64 hz);
    void fail(const QString& message, bool keepConnection);
    void finishRequest();
    void dropConnection();
    void forgetLookup();

    QString m_host;
    quint16 m_port;
    std::optional<SocketAddress> m_literalAddress;
    int m_socket = -1; // the connection's file descriptor
    bool m_connected = false;
    QSocketNotifier* m_readable = nullptr;
    QSocketNotifier* m_writable = nullptr;
    QByteArray m_unsent; // the part of the command not yet taken by the socket
    QTimer* m_connectTimer;
    QTimer* m_answerTimer;
    State m_state = State::Idle;
    int m_lookupId = -1;
    int m_lookupCount = 0;
    std::shared_ptr<PendingLookup> m_pendingLookup; // shared with the lookup's thread
    QList<SocketAddress> m_addresses; // the addresses still to try for this connection
    int m_attempt = 0;                // counts connection attempts, to spot stale calls
    std::optional<ConnectFailure> m_connectFailure; // the most telling failure so far
    std::optional<Request> m_inFlight;              // the request being sent or answered
    std::optional<quint64> m_waiting;               // the newest frequency asked for meanwhile
    bool m_readWaiting = false;                     // a reading asked for meanwhile
    bool m_reusedConnection = false; // the command went out on a connection opened before
    bool m_answerBegun = false;      // bytes of the answer have come
    bool m_droppedRetried = false;   // sent again after a new connection ended unanswered
    RigAnswerReader m_answer;
};
