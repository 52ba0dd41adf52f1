#pragma once

#include <optional>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

class QHostInfo;
class QTcpSocket;
class QTimer;

// A client of Hamlib's network daemon rigctld (or of a program that speaks its protocol): it
// tunes the radio with `F <Hz>\n` and reads the answer `RPRT 0` or `RPRT -n`.
//
// Everything runs on the event loop; nothing waits. The name lookup and the connection
// together time out after ConnectTimeoutMs, the answer after AnswerTimeoutMs. One command at
// most is in flight: a frequency asked for meanwhile is kept (only the newest) and sent once
// the answer has come, so the radio ends on the last frequency asked for. After a command that
// was not answered in time, or answered with something that is not the protocol, the
// connection is closed, so that a late answer is never taken for the answer to a later command;
// otherwise the connection stays open while the daemon keeps it, and is opened again when the
// daemon has closed it.
//
// Each request ends in exactly one signal: tuned() on success, failed() with the one German
// message for the user otherwise. Both are emitted through a queued call, when the client is
// ready for the next request.
class RigClient : public QObject {
    Q_OBJECT

public:
    static constexpr int ConnectTimeoutMs = 1000;
    static constexpr int AnswerTimeoutMs = 2000;
    // The most bytes of an answer kept while its line is not complete; the longest answer of
    // the protocol to `F` is a few bytes.
    static constexpr int MaxAnswerBytes = 64;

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

    // Whether a request is being worked on (looking up, connecting, or waiting for an answer).
    bool isBusy() const { return m_state != State::Idle; }

    // The result of the name lookup that lookUpHost() started. Results of an earlier lookup,
    // or ones that come when no lookup is going on, are ignored.
    void hostLookedUp(const QHostInfo& info);

    // The German messages, for the window and the tests.
    static QString refusedText(const QString& address);
    static QString connectTimeoutText(const QString& address);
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

protected:
    // Starts looking up `host` and returns the lookup's id; the result is to be handed to
    // hostLookedUp() with that id. Tests replace it so that no name server is ever asked.
    virtual int lookUpHost(const QString& host);
    virtual void abortHostLookup(int id);

private:
    enum class State { Idle, LookingUp, Connecting, AwaitingAnswer };

    void startCommand();
    void openConnection();
    void connectToNextAddress();
    void sendCommand();
    void onConnected();
    void onReadyRead();
    void onSocketError();
    void onConnectTimeout();
    void onAnswerTimeout();
    void handleAnswerLine(const QByteArray& line);
    void succeed();
    void fail(const QString& message, bool keepConnection);
    void finishRequest();
    void dropConnection();

    QString m_host;
    quint16 m_port;
    QHostAddress m_literalAddress;
    QTcpSocket* m_socket = nullptr;
    QTimer* m_connectTimer;
    QTimer* m_answerTimer;
    State m_state = State::Idle;
    int m_lookupId = -1;
    QList<QHostAddress> m_addresses;   // the addresses still to try for this connection
    std::optional<quint64> m_inFlight; // the frequency being sent or answered
    std::optional<quint64> m_waiting;  // the newest frequency asked for meanwhile
    bool m_reusedConnection = false;   // the command went out on a connection opened before
    QByteArray m_answer;               // the bytes of the answer received so far
};
