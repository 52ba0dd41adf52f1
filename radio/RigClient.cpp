#include "RigClient.h"

#include <array>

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

// The most digits of n in `RPRT -n` that are taken as an error report.
constexpr int MaxErrorDigits = 10;

bool isDigits(const QByteArray& bytes)
{
    for (char c : bytes) {
        if (c < '0' || c > '9')
            return false;
    }
    return !bytes.isEmpty();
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
    m_socket = new QTcpSocket(this);
    // An answer is one short line; more than this is refused long before it matters.
    m_socket->setReadBufferSize(4096);
    connect(m_socket, &QTcpSocket::connected, this, &RigClient::onConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &RigClient::onReadyRead);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &RigClient::onSocketError);

    m_connectTimer->start();
    if (!m_literalAddress.isNull()) {
        m_addresses = {m_literalAddress};
        connectToNextAddress();
        return;
    }
    m_state = State::LookingUp;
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
    // A name server that cannot be asked, or one that knows no address for the name: either
    // way there is no computer of that name to connect to.
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        fail(hostNotFoundText(m_host), false);
        return;
    }
    m_addresses = info.addresses();
    connectToNextAddress();
}

void RigClient::connectToNextAddress()
{
    m_state = State::Connecting;
    const QHostAddress next = m_addresses.takeFirst();
    m_socket->connectToHost(next, m_port);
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
    m_answer.clear();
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
    m_answer += m_socket->read(MaxAnswerBytes + 1 - m_answer.size());
    const qsizetype end = m_answer.indexOf('\n');
    if (end < 0) {
        if (m_answer.size() > MaxAnswerBytes)
            fail(unexpectedAnswerText(address()), false);
        return;
    }
    // One line, and nothing after it: a second line would answer nothing we asked.
    if (end + 1 != m_answer.size() || m_socket->bytesAvailable() > 0) {
        fail(unexpectedAnswerText(address()), false);
        return;
    }
    handleAnswerLine(m_answer.left(end));
}

void RigClient::handleAnswerLine(const QByteArray& line)
{
    static const QByteArray Report = QByteArrayLiteral("RPRT ");
    if (line == Report + '0') {
        succeed();
        return;
    }
    if (line.startsWith(Report + '-')) {
        const QByteArray digits = line.mid(Report.size() + 1);
        if (isDigits(digits) && digits.front() != '0' && digits.size() <= MaxErrorDigits) {
            // The daemon understood and answered: the connection stays usable.
            fail(errorReportText(QString::fromLatin1(digits)), true);
            return;
        }
    }
    fail(unexpectedAnswerText(address()), false);
}

void RigClient::onSocketError()
{
    const QAbstractSocket::SocketError error = m_socket->error();
    switch (m_state) {
    case State::Idle:
        // The daemon closed the connection between two requests; the next one opens a new one.
        dropConnection();
        return;
    case State::LookingUp:
        return;
    case State::Connecting:
        if (!m_addresses.isEmpty()) {
            // Try the name's next address once the socket has settled.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_state == State::Connecting && m_socket && !m_addresses.isEmpty()) {
                        m_socket->abort();
                        connectToNextAddress();
                    }
                },
                Qt::QueuedConnection);
            return;
        }
        fail(error == QAbstractSocket::SocketTimeoutError ? connectTimeoutText(address())
                                                          : refusedText(address()),
             false);
        return;
    case State::AwaitingAnswer:
        if (m_reusedConnection && m_answer.isEmpty()) {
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
    if (m_state == State::LookingUp) {
        abortHostLookup(m_lookupId);
        m_lookupId = -1;
    } else if (m_state != State::Connecting) {
        return;
    }
    fail(connectTimeoutText(address()), false);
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
    m_answer.clear();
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
