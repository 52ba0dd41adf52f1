#include "RigClient.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>

#include <QSocketNotifier>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Hamlib's error codes -1 to -20, in German.
const std::array<const char*, 20> ErrorMeanings = {
    "ungültiger Parameter",
    "ungültige Konfiguration",
    "Speichermangel",
    "nicht implementiert",
    "Zeitüberschreitung am Gerät",
    "Ein-/Ausgabefehler",
    "interner Fehler",
    "Protokollfehler",
    "vom Gerät abgelehnt",
    "Wert gekürzt",
    "Funktion nicht verfügbar",
    "VFO nicht erreichbar",
    "Busfehler",
    "Buskollision",
    "ungültiger Zeiger",
    "ungültiger VFO",
    "Wert außerhalb des Bereichs",
    "veraltet",
    "Sicherheitsfehler",
    "Gerät ausgeschaltet",
};

} // namespace

// What the lookup's thread shares with the client: the client while it still wants the result.
// The client lets go of it under the lock, so the thread never posts to a client that is gone.
struct RigClient::PendingLookup {
    std::mutex mutex;
    RigClient* client = nullptr;
};

RigClient::RigClient(const QString& host, quint16 port, QObject* parent)
    : QObject(parent), m_host(host), m_port(port), m_connectTimer(new QTimer(this)),
      m_answerTimer(new QTimer(this))
{
    if (m_host.size() >= 2 && m_host.startsWith(QLatin1Char('[')) &&
        m_host.endsWith(QLatin1Char(']')))
        m_host = m_host.mid(1, m_host.size() - 2);
    // An address needs no name lookup.
    m_literalAddress = SocketAddress::fromText(m_host);

    m_connectTimer->setSingleShot(true);
    m_connectTimer->setInterval(ConnectTimeoutMs);
    connect(m_connectTimer, &QTimer::timeout, this, &RigClient::onConnectTimeout);
    m_answerTimer->setSingleShot(true);
    m_answerTimer->setInterval(AnswerTimeoutMs);
    connect(m_answerTimer, &QTimer::timeout, this, &RigClient::onAnswerTimeout);
}

RigClient::~RigClient()
{
    forgetLookup();
    dropConnection();
}

QString RigClient::address() const
{
    const QString host =
        m_host.contains(QLatin1Char(':')) ? QLatin1Char('[') + m_host + QLatin1Char(']') : m_host;
    return host + QLatin1Char(':') + QString::number(m_port);
}

void RigClient::tune(quint64 hz)
{
    if (m_state != State::Idle) {
        m_waiting = hz;
        return;
    }
    take(Request{hz});
}

void RigClient::readFrequency()
{
    if (m_state != State::Idle) {
        m_readWaiting = true;
        return;
    }
    take(Request{});
}

void RigClient::take(Request request)
{
    m_inFlight = request;
    m_droppedRetried = false;
    startCommand();
}

void RigClient::startCommand()
{
    if (m_socket >= 0 && m_connected) {
        m_reusedConnection = true;
        sendCommand();
    } else {
        openConnection();
    }
}

void RigClient::openConnection()
{
    dropConnection();
    m_reusedConnection = false;
    m_connectFailure.reset();
    if (m_literalAddress) {
        m_addresses = {*m_literalAddress};
        connectToNextAddress();
        return;
    }
    m_state = State::LookingUp;
    m_connectTimer->start();
    m_lookupId = lookUpHost(m_host);
}

int RigClient::lookUpHost(const QString& host)
{
    forgetLookup();
    const int id = ++m_lookupCount;
    auto pending = std::make_shared<PendingLookup>();
    pending->client = this;
    m_pendingLookup = pending;
    auto lookUp = [pending, host, id] {
        const QList<SocketAddress> addresses = resolveHost(host);
        const std::lock_guard<std::mutex> lock(pending->mutex);
        if (RigClient* client = pending->client) {
            // The call is posted to the client's thread and goes with the client.
            QMetaObject::invokeMethod(
                client, [client, id, addresses] { client->hostLookedUp(id, addresses); },
                Qt::QueuedConnection);
        }
    };
    try {
        // The resolver may take long, longer than the lookup's time: the thread is not waited
        // for, and what it finds after the client has let go is dropped.
        std::thread(std::move(lookUp)).detach();
    } catch (const std::system_error&) {
        // No thread to be had: as if no address were found.
        QMetaObject::invokeMethod(
            this, [this, id] { hostLookedUp(id, {}); }, Qt::QueuedConnection);
    }
    return id;
}

void RigClient::abortHostLookup(int)
{
    forgetLookup();
}

void RigClient::forgetLookup()
{
    if (!m_pendingLookup)
        return;
    const std::lock_guard<std::mutex> lock(m_pendingLookup->mutex);
    m_pendingLookup->client = nullptr;
    m_pendingLookup.reset();
}

void RigClient::hostLookedUp(int lookupId, const QList<SocketAddress>& addresses)
{
    if (m_state != State::LookingUp || lookupId != m_lookupId)
        return;
    m_lookupId = -1;
    m_connectTimer->stop();
    // A name server that cannot be asked, or one that knows no address for the name: either
    // way there is no computer of that name to connect to.
    if (addresses.isEmpty()) {
        fail(hostNotFoundText(m_host), false);
        return;
    }
    m_addresses = addresses;
    connectToNextAddress();
}

// Each address gets a socket and a time of its own: nothing of an earlier attempt (a late
// notification, a timer) can reach this one.
void RigClient::connectToNextAddress()
{
    dropConnection();
    m_state = State::Connecting;
    ++m_attempt;
    m_connectTimer->start();
    const SocketAddress address = m_addresses.takeFirst().withPort(m_port);
    m_socket = ::socket(address.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_socket < 0) {
        attemptFailedLater(ConnectFailure::Other);
        return;
    }
    if (::connect(m_socket, address.data(), address.size()) != 0 && errno != EINPROGRESS &&
        errno != EINTR) {
        // Refused at once (a multicast address, a missing route): settled once tune() has
        // returned. A connect() that a signal interrupted goes on by itself.
        attemptFailedLater(connectFailure(errno));
        return;
    }
    // The socket becomes writable once the connection is made or has failed.
    m_readable = new QSocketNotifier(m_socket, QSocketNotifier::Read, this);
    m_readable->setEnabled(false);
    connect(m_readable, &QSocketNotifier::activated, this, &RigClient::onReadable);
    m_writable = new QSocketNotifier(m_socket, QSocketNotifier::Write, this);
    connect(m_writable, &QSocketNotifier::activated, this, &RigClient::onWritable);
}

RigClient::ConnectFailure RigClient::connectFailure(int error)
{
    switch (error) {
    case ECONNREFUSED:
        return ConnectFailure::Refused;
    case ETIMEDOUT:
        return ConnectFailure::TimedOut;
    case EHOSTUNREACH:
        return ConnectFailure::HostUnreachable;
    case ENETUNREACH:
        return ConnectFailure::NetworkUnreachable;
    default:
        return ConnectFailure::Other;
    }
}

void RigClient::attemptFailedLater(ConnectFailure failure)
{
    m_connectTimer->stop();
    QMetaObject::invokeMethod(
        this,
        [this, attempt = m_attempt, failure] {
            if (m_state == State::Connecting && m_attempt == attempt)
                attemptFailed(failure);
        },
        Qt::QueuedConnection);
}

void RigClient::attemptFailed(ConnectFailure failure)
{
    m_connectTimer->stop();
    dropConnection();
    m_connectFailure = std::max(m_connectFailure.value_or(failure), failure);
    if (!m_addresses.isEmpty()) {
        connectToNextAddress();
        return;
    }
    fail(connectFailureText(*m_connectFailure), false);
}

void RigClient::onWritable()
{
    if (m_state == State::Connecting && !m_connected) {
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            error = errno;
        if (error != 0) {
            attemptFailed(connectFailure(error));
            return;
        }
        m_connected = true;
        m_connectTimer->stop();
        m_addresses.clear();
        m_writable->setEnabled(false);
        m_readable->setEnabled(true);
        sendCommand();
        return;
    }
    writePending();
}

void RigClient::sendCommand()
{
    m_state = State::AwaitingAnswer;
    m_answerBegun = false;
    m_answerTimer->start();
    // Only digits made here from a number ever go out.
    if (m_inFlight->tuneTo) {
        m_answer.reset(RigAnswerReader::Command::Tune);
        m_unsent = "F " + QByteArray::number(*m_inFlight->tuneTo) + '\n';
    } else {
        m_answer.reset(RigAnswerReader::Command::ReadFrequency);
        m_unsent = "f\n";
    }
    writePending();
}

void RigClient::writePending()
{
    while (!m_unsent.isEmpty()) {
        // MSG_NOSIGNAL: a daemon that has closed the connection must not end the program.
        const ssize_t sent =
            ::send(m_socket, m_unsent.constData(), std::size_t(m_unsent.size()), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                m_writable->setEnabled(true);
                return;
            }
            onConnectionLost();
            return;
        }
        m_unsent.remove(0, sent);
    }
    m_writable->setEnabled(false);
}

void RigClient::onReadable()
{
    // An answer is one short line; more than this is refused long before it matters.
    char buffer[4096];
    ssize_t received;
    do {
        received = ::recv(m_socket, buffer, sizeof buffer, 0);
    } while (received < 0 && errno == EINTR);
    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    if (received <= 0) {
        onConnectionLost();
        return;
    }
    if (m_state != State::AwaitingAnswer) {
        // Bytes that answer nothing we asked: the connection is out of step, and a new one
        // serves the next request.
        dropConnection();
        return;
    }
    m_answerBegun = true;
    switch (m_answer.feed(QByteArrayView(buffer, received))) {
    case RigAnswerReader::Outcome::Incomplete:
        return;
    case RigAnswerReader::Outcome::Success:
        succeed(*m_inFlight->tuneTo);
        return;
    case RigAnswerReader::Outcome::Frequency:
        succeed(m_answer.frequencyHz());
        return;
    case RigAnswerReader::Outcome::ErrorReport:
        // The daemon understood and answered: the connection stays usable.
        fail(errorReportText(QString::fromLatin1(m_answer.errorDigits())), true);
        return;
    case RigAnswerReader::Outcome::Unexpected:
        fail(unexpectedAnswerText(address()), false);
        return;
    }
}

void RigClient::onConnectionLost()
{
    switch (m_state) {
    case State::Idle:
        // The daemon closed the connection between two requests; the next one opens a new one.
        dropConnection();
        return;
    case State::LookingUp:
    case State::Connecting:
        return;
    case State::AwaitingAnswer:
        if (m_reusedConnection && !m_answerBegun) {
            // The daemon had closed the kept connection before the command reached it (it was
            // stopped, or restarted); the command is sent once more on a new connection.
            m_answerTimer->stop();
            openConnection();
            return;
        }
        if (!m_answerBegun && !m_droppedRetried) {
            // rigctld now and then resets or closes a new connection before it answers, when
            // another client's connection closes at that moment; the command is sent once more.
            m_droppedRetried = true;
            m_answerTimer->stop();
            openConnection();
            return;
        }
        fail(disconnectedText(address()), false);
        return;
    }
}

void RigClient::onConnectTimeout()
{
    switch (m_state) {
    case State::LookingUp:
        abortHostLookup(m_lookupId);
        m_lookupId = -1;
        fail(connectTimeoutText(address()), false);
        return;
    case State::Connecting:
        // This address does not answer in time; the next one gets its own time.
        attemptFailed(ConnectFailure::TimedOut);
        return;
    case State::Idle:
    case State::AwaitingAnswer:
        return;
    }
}

void RigClient::onAnswerTimeout()
{
    if (m_state != State::AwaitingAnswer)
        return;
    fail(noAnswerText(address()), false);
}

void RigClient::succeed(quint64 hz)
{
    const bool tuning = m_inFlight->tuneTo.has_value();
    finishRequest();
    QMetaObject::invokeMethod(
        this,
        [this, hz, tuning] {
            if (tuning)
                emit tuned(hz);
            else
                emit frequencyRead(hz);
        },
        Qt::QueuedConnection);
}

void RigClient::fail(const QString& message, bool keepConnection)
{
    const std::optional<quint64> hz = m_inFlight->tuneTo;
    if (!keepConnection) {
        // A request that waits would most likely fail the same way: the user hears of the
        // failure once and asks again.
        dropConnection();
        m_waiting.reset();
        m_readWaiting = false;
    }
    finishRequest();
    QMetaObject::invokeMethod(
        this,
        [this, hz, message] {
            if (hz)
                emit failed(*hz, message);
            else
                emit readFailed(message);
        },
        Qt::QueuedConnection);
}

void RigClient::finishRequest()
{
    m_connectTimer->stop();
    m_answerTimer->stop();
    m_state = State::Idle;
    m_inFlight.reset();
    m_answer.reset();
    m_answerBegun = false;
    m_addresses.clear();
    if (m_waiting) {
        const quint64 next = *m_waiting;
        m_waiting.reset();
        tune(next);
    } else if (m_readWaiting) {
        m_readWaiting = false;
        readFrequency();
    }
}

void RigClient::dropConnection()
{
    // The notifiers let go of the descriptor before it is closed; they may be in the middle of
    // delivering their signal, so they go later.
    for (QSocketNotifier* notifier : {m_readable, m_writable}) {
        if (!notifier)
            continue;
        notifier->setEnabled(false);
        notifier->disconnect(this);
        notifier->deleteLater();
    }
    m_readable = nullptr;
    m_writable = nullptr;
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    m_connected = false;
    m_unsent.clear();
}

QString RigClient::connectFailureText(ConnectFailure failure) const
{
    switch (failure) {
    case ConnectFailure::Refused:
        return refusedText(address());
    case ConnectFailure::TimedOut:
        return connectTimeoutText(address());
    case ConnectFailure::HostUnreachable:
        return hostUnreachableText(address());
    case ConnectFailure::NetworkUnreachable:
        return networkUnreachableText(address());
    case ConnectFailure::Other:
        break;
    }
    return connectFailedText(address());
}

QString RigClient::refusedText(const QString& address)
{
    return QStringLiteral("Keine Verbindung zum Empfänger unter %1 (Verbindung abgelehnt). "
                          "Läuft rigctld?")
        .arg(address);
}

QString RigClient::connectTimeoutText(const QString& address)
{
    return QStringLiteral("Keine Verbindung zum Empfänger unter %1 (Zeitüberschreitung).")
        .arg(address);
}

QString RigClient::networkUnreachableText(const QString& address)
{
    return QStringLiteral("Keine Verbindung zum Empfänger unter %1 (Netz nicht erreichbar).")
        .arg(address);
}

QString RigClient::hostUnreachableText(const QString& address)
{
    return QStringLiteral("Keine Verbindung zum Empfänger unter %1 (Rechner nicht erreichbar).")
        .arg(address);
}

QString RigClient::connectFailedText(const QString& address)
{
    return QStringLiteral("Keine Verbindung zum Empfänger unter %1.").arg(address);
}

QString RigClient::hostNotFoundText(const QString& host)
{
    return QStringLiteral("Der Empfänger-Rechner %1 wurde nicht gefunden.").arg(host);
}

QString RigClient::noAnswerText(const QString& address)
{
    return QStringLiteral("Der Empfänger unter %1 hat nicht geantwortet.").arg(address);
}

QString RigClient::disconnectedText(const QString& address)
{
    return QStringLiteral("Die Verbindung zum Empfänger unter %1 wurde getrennt.").arg(address);
}

QString RigClient::unexpectedAnswerText(const QString& address)
{
    return QStringLiteral("Unerwartete Antwort vom Empfänger unter %1.").arg(address);
}

QString RigClient::errorReportText(const QString& digits)
{
    bool ok = false;
    const int n = digits.toInt(&ok);
    const QString meaning = ok && n >= 1 && n <= int(ErrorMeanings.size())
                                ? QString::fromUtf8(ErrorMeanings[std::size_t(n - 1)])
                                : QStringLiteral("unbekannter Fehler");
    return QStringLiteral("Der Empfänger meldet Fehler -%1: %2.").arg(digits, meaning);
}
