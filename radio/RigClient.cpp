#include "RigClient.h"

#include <algorithm>
#include <array>

#include <QCoreApplication>
#include <QHostInfo>
#include <QTcpSocket>
#include <QTimer>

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

// Qt reports a connect() that failed with ENETUNREACH, EHOSTUNREACH or ETIMEDOUT all as
// QAbstractSocket::NetworkError and tells them apart only by the text of the error, which its
// socket engine translates in its own context. Translated here the same way, the texts compare
// equal under any translation that is installed.
QString socketEngineText(const char* text)
{
    return QCoreApplication::translate("QNativeSocketEngine", text);
}

} // namespace

RigClient::RigClient(const QString& host, quint16 port, QObject* parent)
    : QObject(parent), m_host(host), m_port(port), m_connectTimer(new QTimer(this)),
      m_answerTimer(new QTimer(this))
{
    if (m_host.size() >= 2 && m_host.startsWith(QLatin1Char('[')) &&
        m_host.endsWith(QLatin1Char(']')))
        m_host = m_host.mid(1, m_host.size() - 2);
    // An address needs no name lookup.
    if (!m_literalAddress.setAddress(m_host))
        m_literalAddress.clear();

    m_connectTimer->setSingleShot(true);
    m_connectTimer->setInterval(ConnectTimeoutMs);
    connect(m_connectTimer, &QTimer::timeout, this, &RigClient::onConnectTimeout);
    m_answerTimer->setSingleShot(true);
    m_answerTimer->setInterval(AnswerTimeoutMs);
    connect(m_answerTimer, &QTimer::timeout, this, &RigClient::onAnswerTimeout);
}

RigClient::~RigClient()
{
    // The socket goes with its parent; it must not call back into a half-destroyed client.
    if (m_socket)
        m_socket->disconnect(this);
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
    m_inFlight = hz;
    startCommand();
}

void RigClient::startCommand()
{
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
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
    if (!m_literalAddress.isNull()) {
        m_addresses = {m_literalAddress};
        connectToNextAddress();
        return;
    }
    m_state = State::LookingUp;
    m_connectTimer->start();
    m_lookupId = lookUpHost(m_host);
}

int RigClient::lookUpHost(const QString& host)
{
    return QHostInfo::lookupHost(host, this, &RigClient::hostLookedUp);
}

void RigClient::abortHostLookup(int id)
{
    QHostInfo::abortHostLookup(id);
}

void RigClient::hostLookedUp(const QHostInfo& info)
{
    if (m_state != State::LookingUp || info.lookupId() != m_lookupId)
        return;
    m_lookupId = -1;
    m_connectTimer->stop();
    // A name server that cannot be asked, or one that knows no address for the name: either
    // way there is no computer of that name to connect to.
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        fail(hostNotFoundText(m_host), false);
        return;
    }
    m_addresses = info.addresses();
    connectToNextAddress();
}

// Each address gets a socket and a time of its own: nothing of an earlier attempt (a late
// signal, a timer) can reach this one.
void RigClient::connectToNextAddress()
{
    dropConnection();
    m_state = State::Connecting;
    ++m_attempt;
    m_socket = new QTcpSocket(this);
    // An answer is one short line; more than this is refused long before it matters.
    m_socket->setReadBufferSize(4096);
    connect(m_socket, &QTcpSocket::connected, this, &RigClient::onConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &RigClient::onReadyRead);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &RigClient::onSocketError);
    m_connectTimer->start();
    // A connect() that fails at once (an unreachable network) reports the error from inside
    // this call.
    m_socket->connectToHost(m_addresses.takeFirst(), m_port);
}

RigClient::ConnectFailure RigClient::connectFailure(const QTcpSocket& socket)
{
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return ConnectFailure::Refused;
    case QAbstractSocket::SocketTimeoutError:
        return ConnectFailure::TimedOut;
    case QAbstractSocket::NetworkError: {
        const QString text = socket.errorString();
        if (text == socketEngineText("Network unreachable"))
            return ConnectFailure::NetworkUnreachable;
        if (text == socketEngineText("Host unreachable"))
            return ConnectFailure::HostUnreachable;
        if (text == socketEngineText("Connection timed out"))
            return ConnectFailure::TimedOut;
        return ConnectFailure::Other;
    }
    default:
        return ConnectFailure::Other;
    }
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

void RigClient::onConnected()
{
    if (m_state != State::Connecting)
        return;
    m_connectTimer->stop();
    m_addresses.clear();
    sendCommand();
}

void RigClient::sendCommand()
{
    m_state = State::AwaitingAnswer;
    m_answer.reset();
    m_answerBegun = false;
    m_answerTimer->start();
    // Only digits made here from a number ever go out.
    m_socket->write("F " + QByteArray::number(*m_inFlight) + '\n');
}

void RigClient::onReadyRead()
{
    if (m_state != State::AwaitingAnswer) {
        // Bytes that answer nothing we asked: the connection is out of step, and a new one
        // serves the next request.
        dropConnection();
        return;
    }
    const QByteArray bytes = m_socket->readAll();
    if (bytes.isEmpty())
        return;
    m_answerBegun = true;
    switch (m_answer.feed(bytes)) {
    case RigAnswerReader::Outcome::Incomplete:
        return;
    case RigAnswerReader::Outcome::Success:
        succeed();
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

void RigClient::onSocketError()
{
    switch (m_state) {
    case State::Idle:
        // The daemon closed the connection between two requests; the next one opens a new one.
        dropConnection();
        return;
    case State::LookingUp:
        return;
    case State::Connecting: {
        // Settled once the socket has returned from the call that reported the error.
        const ConnectFailure failure = connectFailure(*m_socket);
        m_connectTimer->stop();
        QMetaObject::invokeMethod(
            this,
            [this, attempt = m_attempt, failure] {
                if (m_state == State::Connecting && m_attempt == attempt)
                    attemptFailed(failure);
            },
            Qt::QueuedConnection);
        return;
    }
    case State::AwaitingAnswer:
        if (m_reusedConnection && !m_answerBegun) {
            // The daemon had closed the kept connection before the command reached it (it was
            // stopped, or restarted); the command is sent once more on a new connection.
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

void RigClient::succeed()
{
    const quint64 hz = *m_inFlight;
    finishRequest();
    QMetaObject::invokeMethod(
        this, [this, hz] { emit tuned(hz); }, Qt::QueuedConnection);
}

void RigClient::fail(const QString& message, bool keepConnection)
{
    const quint64 hz = *m_inFlight;
    if (!keepConnection) {
        // A request that waits would most likely fail the same way: the user hears of the
        // failure once and asks again.
        dropConnection();
        m_waiting.reset();
    }
    finishRequest();
    QMetaObject::invokeMethod(
        this, [this, hz, message] { emit failed(hz, message); }, Qt::QueuedConnection);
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
    }
}

void RigClient::dropConnection()
{
    if (!m_socket)
        return;
    QTcpSocket* socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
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
