#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <optional>

// Hamlib's rigctld with its dummy radio (`-m 1`), started on a free port of a loopback address
// (127.0.0.1 or ::1) and stopped with the object. The dummy radio starts on 145 MHz and answers
// `f` with the frequency it was last set to.
class RigDaemon {
public:
    explicit RigDaemon(const QHostAddress& listenOn = QHostAddress(QHostAddress::LocalHost))
        : m_address(listenOn)
    {
    }
    ~RigDaemon() { stop(); }
    RigDaemon(const RigDaemon&) = delete;
    RigDaemon& operator=(const RigDaemon&) = delete;

    QHostAddress address() const { return m_address; }
    quint16 port() const { return m_port; }

    // A port of the address that nothing listens on just now.
    static quint16 freePort(const QHostAddress& address)
    {
        QTcpServer probe;
        if (!probe.listen(address, 0))
            return 0;
        return probe.serverPort();
    }

    // Starts the daemon on a free port, or on `port` when one is given (to start it again where
    // it was). Returns an empty string on success, otherwise what went wrong.
    QString start(std::optional<quint16> port = std::nullopt)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("rigctld"));
        if (program.isEmpty())
            return QStringLiteral("rigctld was not found: scripts/install-deps.sh installs "
                                  "libhamlib-utils, Hamlib's daemon that these tests talk to");
        QString why;
        for (int attempt = 0; attempt < 5; ++attempt) {
            m_port = port ? *port : freePort(m_address);
            m_process.setProgram(program);
            m_process.setArguments({QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("-T"),
                                    m_address.toString(), QStringLiteral("-t"),
                                    QString::number(m_port)});
            m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_process.setStandardOutputFile(QProcess::nullDevice());
            m_process.start();
            if (!m_process.waitForStarted(5000))
                return QStringLiteral("rigctld did not start: ") + m_process.errorString();
            // Ready once it has answered a first command: the daemon opens the radio only
            // then, which can take longer than a client waits for an answer.
            if (waitUntilListening() && frequency())
                return {};
            why = QStringLiteral("rigctld did not listen on port %1").arg(m_port);
            stop();
            // A port asked for may still be held for a moment by the daemon that used it.
            QThread::msleep(200);
        }
        return why;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    // The frequency the dummy radio is set to, read with `f` over a connection of our own.
    std::optional<quint64> frequency() const
    {
        const QByteArray answer = ask("f\n");
        bool ok = false;
        const quint64 hz = answer.trimmed().toULongLong(&ok);
        return ok ? std::optional<quint64>(hz) : std::nullopt;
    }

    // Sets the dummy radio to `hz` with `F`, as a person turning the dial would; true once the
    // daemon has answered `RPRT 0`.
    bool setFrequency(quint64 hz) const
    {
        return ask("F " + QByteArray::number(hz) + '\n') == "RPRT 0\n";
    }

private:
    // Sends `command` over a connection of our own and returns the line that answers it. rigctld
    // 4.5 now and then resets a connection that arrives just as another one closes, before it
    // has read the command; such a connection is tried again (the commands sent here can be
    // repeated without harm).
    QByteArray ask(const QByteArray& command) const
    {
        QByteArray answer;
        for (int attempt = 0; attempt < 3 && answer.isEmpty(); ++attempt)
            answer = askOnce(command);
        return answer;
    }

    QByteArray askOnce(const QByteArray& command) const
    {
        QTcpSocket socket;
        socket.connectToHost(m_address, m_port);
        if (!socket.waitForConnected(2000))
            return {};
        socket.write(command);
        QByteArray answer;
        const QDeadlineTimer deadline(2000);
        while (!answer.contains('\n') && !deadline.hasExpired() && answer.size() < 100) {
            if (socket.bytesAvailable() > 0 ||
                socket.waitForReadyRead(int(deadline.remainingTime())))
                answer += socket.readAll();
            else if (socket.state() != QAbstractSocket::ConnectedState)
                break; // reset or closed by the daemon
        }
        socket.disconnectFromHost();
        return answer;
    }

    // Polls, within a few seconds, until the daemon takes a connection.
    bool waitUntilListening()
    {
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            QTcpSocket socket;
            socket.connectToHost(m_address, m_port);
            if (socket.waitForConnected(200)) {
                socket.disconnectFromHost();
                return true;
            }
            QThread::msleep(50);
        }
        return false;
    }

    QHostAddress m_address;
    quint16 m_port = 0;
    QProcess m_process;
};
