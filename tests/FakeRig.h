#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <vector>

#include <sys/socket.h>

// What a test's own server does with one command it receives.
struct RigReply {
    QByteArray bytes;    // written back
    bool close = false;  // then closes the connection
    bool silent = false; // answers nothing at all
    bool reset = false;  // resets the connection instead of answering
    QByteArray later;    // written a moment after `bytes`

    static RigReply answer(QByteArray bytes, QByteArray later = {})
    {
        RigReply reply;
        reply.bytes = std::move(bytes);
        reply.later = std::move(later);
        return reply;
    }
    static RigReply closing(QByteArray bytes)
    {
        RigReply reply = answer(std::move(bytes));
        reply.close = true;
        return reply;
    }
    static RigReply resetting()
    {
        RigReply reply;
        reply.reset = true;
        return reply;
    }
    static RigReply none()
    {
        RigReply reply;
        reply.silent = true;
        return reply;
    }
};

// A server of the test's own on 127.0.0.1, for what the real daemon will not do on demand. It
// answers the n-th command it receives (over all connections) with replies[n], and every later
// one with `otherwise` (by default `RPRT 0`).
class FakeRig : public QObject {
public:
    explicit FakeRig(QList<RigReply> replies = {},
                     RigReply otherwise = RigReply::answer("RPRT 0\n"))
        : m_replies(std::move(replies)), m_otherwise(std::move(otherwise))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                m_connections.push_back(socket);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    int connectionCount() const { return int(m_connections.size()); }
    QTcpSocket* connection(int index) const { return m_connections.at(std::size_t(index)); }
    // Every command received, with its line break, in order.
    QList<QByteArray> commands() const { return m_commands; }

private:
    void read(QTcpSocket* socket)
    {
        QByteArray& pending = m_pending[socket];
        pending += socket->readAll();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            m_commands << pending.left(end + 1);
            pending.remove(0, end + 1);
            const qsizetype n = m_commands.size() - 1;
            const RigReply reply = n < m_replies.size() ? m_replies.at(n) : m_otherwise;
            if (reply.silent)
                continue;
            if (reply.reset) {
                // Closing with a linger time of 0 resets the connection.
                const linger now{1, 0};
                ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now,
                             sizeof now);
                socket->abort();
                return;
            }
            socket->write(reply.bytes);
            if (!reply.later.isEmpty()) {
                QTimer::singleShot(100, socket,
                                   [socket, later = reply.later] { socket->write(later); });
            }
            if (reply.close) {
                socket->flush();
                socket->disconnectFromHost();
                return;
            }
        }
    }

    QTcpServer m_server;
    QList<RigReply> m_replies;
    RigReply m_otherwise;
    std::vector<QTcpSocket*> m_connections; // owned by the server
    QHash<QTcpSocket*, QByteArray> m_pending;
    QList<QByteArray> m_commands;
};

// A port that neither takes a connection nor refuses one, as a computer that swallows the
// connection request would: the listener's queue of connections that are not yet accepted (of
// length 1) is filled by a connection of its own and never emptied, so the kernel drops every
// further request and the one who asks waits. Only on a loopback address: nothing leaves the
// machine.
class StallingListener {
public:
    // Listens on `address` and `port` (a free port when 0). Returns an empty string when a
    // connection to it stalls, otherwise what went wrong.
    QString listen(const QHostAddress& address, quint16 port = 0)
    {
        m_server.setListenBacklogSize(0);
        if (!m_server.listen(address, port))
            return QStringLiteral("cannot listen on %1 port %2: %3")
                .arg(address.toString())
                .arg(port)
                .arg(m_server.errorString());
        m_server.pauseAccepting();
        m_filler.connectToHost(address, m_server.serverPort());
        if (!m_filler.waitForConnected(2000))
            return QStringLiteral("the connection that fills the queue was not taken");
        QTcpSocket probe;
        probe.connectToHost(address, m_server.serverPort());
        if (probe.waitForConnected(300) || probe.error() != QAbstractSocket::SocketTimeoutError)
            return QStringLiteral("a connection to the full queue did not stall: %1")
                .arg(probe.errorString());
        return {};
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
    QTcpSocket m_filler;
};
