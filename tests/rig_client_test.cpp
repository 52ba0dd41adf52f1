#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "FakeRig.h"
#include "RigDaemon.h"
#include "radio/RigClient.h"
#include "schedule/RigFrequency.h"

Q_DECLARE_METATYPE(RigReply)

namespace {

// Longer than the client's own timeouts, so that a missing signal fails the test instead of
// being taken for a slow one.
constexpr int SignalWaitMs = RigClient::ConnectTimeoutMs + RigClient::AnswerTimeoutMs + 3000;

// A client whose name lookups are answered by the test: no name server is ever asked.
class LookupByTestClient : public RigClient {
public:
    using RigClient::RigClient;
    QStringList lookedUp;
    QList<int> aborted;

protected:
    int lookUpHost(const QString& host) override
    {
        lookedUp << host;
        return 100 + int(lookedUp.size());
    }
    void abortHostLookup(int id) override { aborted << id; }
};

SocketAddress addressOf(const char* text)
{
    return *SocketAddress::fromText(QString::fromLatin1(text));
}

// Records the client's signals and whether it was ready for the next request when each came.
struct Outcomes {
    QList<quint64> tuned;
    QList<quint64> failedHz;
    QStringList messages;
    QList<bool> busyAtSignal;

    explicit Outcomes(RigClient& client)
    {
        QObject::connect(&client, &RigClient::tuned, &client, [this, &client](quint64 hz) {
            tuned << hz;
            busyAtSignal << client.isBusy();
        });
        QObject::connect(&client, &RigClient::failed, &client,
                         [this, &client](quint64 hz, const QString& message) {
                             failedHz << hz;
                             messages << message;
                             busyAtSignal << client.isBusy();
                         });
    }
    int count() const { return int(tuned.size() + messages.size()); }
};

bool hasIpv6Loopback()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHostIPv6, 0);
}

// Set in the copy of this test that runs in a network namespace of its own.
const char InNamespace[] = "TOLVAR_RIG_TEST_IN_NETWORK_NAMESPACE";
// In that namespace this network has a route of the type "unreachable", so that a connection
// there fails with EHOSTUNREACH, and the next one a route of the type "prohibit" (EACCES); every
// other address but the loopback ones has no route at all and fails with ENETUNREACH. The
// namespace has no network device but loopback: nothing it does can leave the machine.
const char UnreachableNetwork[] = "198.51.100.0/24";
const char ProhibitedNetwork[] = "192.0.2.0/24";

// Runs `function` with the data row `tag` again, in a copy of this test inside a new user and
// network namespace (`unshare -rn`). Skips when this machine does not let a test make one;
// fails with the copy's output when it failed.
void runInNetworkNamespace(const char* function, const char* tag)
{
    const QStringList system{QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")};
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    QString ip = QStandardPaths::findExecutable(QStringLiteral("ip"));
    if (ip.isEmpty())
        ip = QStandardPaths::findExecutable(QStringLiteral("ip"), system);
    if (unshare.isEmpty() || ip.isEmpty())
        QSKIP("needs unshare (util-linux) and ip (iproute2) to make a network namespace");
    QProcess probe;
    probe.start(unshare, {QStringLiteral("-rn"), ip, QStringLiteral("route"), QStringLiteral("add"),
                          QStringLiteral("unreachable"), QLatin1String(UnreachableNetwork)});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0)
        QSKIP(qPrintable(QStringLiteral("this machine lets no test make a network namespace: ") +
                         QString::fromLocal8Bit(probe.readAllStandardError()).trimmed()));

    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(InNamespace), QStringLiteral("1"));
    copy.setProcessEnvironment(environment);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(unshare,
               {QStringLiteral("-rn"), QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral("\"$0\" route add unreachable %1 && "
                               "\"$0\" route add prohibit %2 && exec \"$@\"")
                    .arg(QLatin1String(UnreachableNetwork), QLatin1String(ProhibitedNetwork)),
                ip, QCoreApplication::applicationFilePath(),
                QStringLiteral("%1:%2").arg(QLatin1String(function), QLatin1String(tag))});
    const bool finished = copy.waitForFinished(60000);
    const QString output = QString::fromLocal8Bit(copy.readAll());
    QVERIFY2(finished && copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0,
             qPrintable(output));
}

// Who listens at an address the client is given.
enum class Peer { Nobody, Refusing, Stalling, Daemon };

} // namespace

Q_DECLARE_METATYPE(Peer)

// The client of rigctld: against the real daemon with its dummy radio, and against servers of
// the test's own for what the daemon does not do on demand.
class RigClientTest : public QObject {
    Q_OBJECT

private slots:
    void address_data();
    void address();

    void tunesRealRadio_data();
    void tunesRealRadio();
    void lastRequestWins();
    void daemonRestartedBetweenRequests_data();
    void daemonRestartedBetweenRequests();
    void tunesOverIpv6();
    void readsFrequency();
    void looksUpNameFromHostsFile();
    void triesEachLookedUpAddress();

    void connectFailures_data();
    void connectFailures();
    void severalAddresses_data();
    void severalAddresses();

    void failures_data();
    void failures();
    void droppedBeforeAnswering_data();
    void droppedBeforeAnswering();
    void answerThatNeverComes();
    void hostNotFound();
    void lookupTimesOut();
};

void RigClientTest::address_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("address");

    QTest::newRow("IPv4") << "127.0.0.1"
                          << "127.0.0.1:4532";
    QTest::newRow("name") << "shack.local"
                          << "shack.local:4532";
    QTest::newRow("IPv6") << "::1"
                          << "[::1]:4532";
    QTest::newRow("IPv6 in brackets") << "[::1]"
                                      << "[::1]:4532";
}

void RigClientTest::address()
{
    QFETCH(QString, host);
    QFETCH(QString, address);
    const RigClient client(host, 4532);
    QCOMPARE(client.address(), address);
    QCOMPARE(RigClient().address(), QStringLiteral("127.0.0.1:4532"));
}

void RigClientTest::tunesRealRadio_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<quint64>("hz");

    QTest::newRow("whole kHz") << "9420" << quint64(9420000);
    QTest::newRow("half kHz") << "6005.5" << quint64(6005500);
    QTest::newRow("three decimals") << "14070.125" << quint64(14070125);
    QTest::newRow("longwave") << "153" << quint64(153000);
}

// A row's column 1, read as kHz, ends as the dummy radio's frequency; the connection is kept
// for the requests that follow.
void RigClientTest::tunesRealRadio()
{
    QFETCH(QString, cell);
    QFETCH(quint64, hz);

    RigDaemon daemon;
    const QString why = daemon.start();
    if (!why.isEmpty())
        QFAIL(qPrintable(why));

    RigClient client(daemon.address().toString(), daemon.port());
    Outcomes outcomes(client);
    const std::optional<quint64> read = schedule::rigFrequencyHz(cell);
    QVERIFY(read);
    client.tune(*read);
    QVERIFY(client.isBusy());
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 1, SignalWaitMs);
    QVERIFY2(outcomes.messages.isEmpty(), qPrintable(outcomes.messages.join(u'\n')));
    QCOMPARE(outcomes.tuned, QList<quint64>{hz});
    QCOMPARE(outcomes.busyAtSignal, QList<bool>{false});
    QCOMPARE(daemon.frequency(), std::optional<quint64>(hz));

    // Once more, to another frequency, and back.
    client.tune(7000000);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 2, SignalWaitMs);
    QCOMPARE(daemon.frequency(), std::optional<quint64>(7000000));
    client.tune(hz);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 3, SignalWaitMs);
    QCOMPARE(outcomes.tuned, (QList<quint64>{hz, 7000000, hz}));
    QCOMPARE(daemon.frequency(), std::optional<quint64>(hz));
}

// Requests in quick succession: the first goes out, of those asked for meanwhile only the newest
// follows, and the radio ends on it.
void RigClientTest::lastRequestWins()
{
    RigDaemon daemon;
    const QString why = daemon.start();
    if (!why.isEmpty())
        QFAIL(qPrintable(why));

    RigClient client(daemon.address().toString(), daemon.port());
    Outcomes outcomes(client);
    client.tune(9420000);
    client.tune(6005500);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 2, SignalWaitMs);
    QCOMPARE(outcomes.tuned, (QList<quint64>{9420000, 6005500}));
    // When the first one's signal comes, the client is already sending the one that waited.
    QCOMPARE(outcomes.busyAtSignal, (QList<bool>{true, false}));
    QCOMPARE(daemon.frequency(), std::optional<quint64>(6005500));

    client.tune(1000000);
    client.tune(2000000); // replaced while it waits: no signal
    client.tune(3000000);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 4, SignalWaitMs);
    QTest::qWait(100); // nothing more follows
    QCOMPARE(outcomes.tuned, (QList<quint64>{9420000, 6005500, 1000000, 3000000}));
    QVERIFY2(outcomes.messages.isEmpty(), qPrintable(outcomes.messages.join(u'\n')));
    QCOMPARE(daemon.frequency(), std::optional<quint64>(3000000));
}

void RigClientTest::daemonRestartedBetweenRequests_data()
{
    QTest::addColumn<bool>("noticedClose");

    // The client sees the kept connection close before the next request ...
    QTest::newRow("close noticed") << true;
    // ... or learns of it only when it sends the next command on it.
    QTest::newRow("close not yet noticed") << false;
}

void RigClientTest::daemonRestartedBetweenRequests()
{
    QFETCH(bool, noticedClose);

    RigDaemon daemon;
    QString why = daemon.start();
    if (!why.isEmpty())
        QFAIL(qPrintable(why));

    RigClient client(daemon.address().toString(), daemon.port());
    Outcomes outcomes(client);
    client.tune(9420000);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 1, SignalWaitMs);
    QCOMPARE(outcomes.tuned, QList<quint64>{9420000});

    // Stopping and starting block without running the event loop.
    daemon.stop();
    why = daemon.start(daemon.port());
    if (!why.isEmpty())
        QFAIL(qPrintable(why));
    QCOMPARE(daemon.frequency(), std::optional<quint64>(145000000)); // a new dummy radio
    if (noticedClose)
        QTest::qWait(200);

    client.tune(6005500);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 2, SignalWaitMs);
    QVERIFY2(outcomes.messages.isEmpty(), qPrintable(outcomes.messages.join(u'\n')));
    QCOMPARE(outcomes.tuned, (QList<quint64>{9420000, 6005500}));
    QCOMPARE(daemon.frequency(), std::optional<quint64>(6005500));
}

void RigClientTest::tunesOverIpv6()
{
    if (!hasIpv6Loopback())
        QSKIP("this machine has no IPv6 loopback address");
    RigDaemon daemon(QHostAddress(QHostAddress::LocalHostIPv6));
    const QString why = daemon.start();
    if (!why.isEmpty())
        QFAIL(qPrintable(why));

    RigClient client(QStringLiteral("[::1]"), daemon.port());
    QCOMPARE(client.address(), QStringLiteral("[::1]:%1").arg(daemon.port()));
    Outcomes outcomes(client);
    client.tune(11955000);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 1, SignalWaitMs);
    QVERIFY2(outcomes.messages.isEmpty(), qPrintable(outcomes.messages.join(u'\n')));
    QCOMPARE(daemon.frequency(), std::optional<quint64>(11955000));
}

// Reading the frequency takes its turn: asked for while a tuning is in flight and another
// waits, it goes after the one that waits (once, however often it was asked for) and reads the
// frequency the radio ends on.
void RigClientTest::readsFrequency()
{
    RigDaemon daemon;
    const QString why = daemon.start();
    if (!why.isEmpty())
        QFAIL(qPrintable(why));

    RigClient client(daemon.address().toString(), daemon.port());
    Outcomes outcomes(client);
    QList<quint64> read;
    QStringList readMessages;
    connect(&client, &RigClient::frequencyRead, this, [&](quint64 hz) { read << hz; });
    connect(&client, &RigClient::readFailed, this,
            [&](const QString& message) { readMessages << message; });
    client.readFrequency();
    QTRY_COMPARE_WITH_TIMEOUT(read.size() + readMessages.size(), 1, SignalWaitMs);
    QVERIFY2(readMessages.isEmpty(), qPrintable(readMessages.join(u'\n')));
    QCOMPARE(read, QList<quint64>{145000000});

    client.tune(9420000);
    client.readFrequency();
    client.tune(6005500);
    client.readFrequency();
    QTRY_COMPARE_WITH_TIMEOUT(read.size(), 2, SignalWaitMs);
    QTest::qWait(200); // nothing more follows
    QCOMPARE(read, (QList<quint64>{145000000, 6005500}));
    QCOMPARE(outcomes.tuned, (QList<quint64>{9420000, 6005500}));
    QCOMPARE(outcomes.count(), 2);
    QVERIFY2(readMessages.isEmpty(), qPrintable(readMessages.join(u'\n')));
}

// The system's own lookup, on its thread, for a name this machine knows from its hosts file
// (no name server is asked); a client destroyed while its lookup runs is left alone by it.
void RigClientTest::looksUpNameFromHostsFile()
{
    QFile hosts(QStringLiteral("/etc/hosts"));
    QFile switches(QStringLiteral("/etc/nsswitch.conf"));
    const QRegularExpression localhost(QStringLiteral("^127\\.0\\.0\\.1\\s.*\\blocalhost\\b"),
                                       QRegularExpression::MultilineOption);
    const QRegularExpression filesFirst(QStringLiteral("^hosts:\\s+files\\b"),
                                        QRegularExpression::MultilineOption);
    if (!hosts.open(QIODevice::ReadOnly) || !switches.open(QIODevice::ReadOnly) ||
        !localhost.match(QString::fromLocal8Bit(hosts.readAll())).hasMatch() ||
        !filesFirst.match(QString::fromLocal8Bit(switches.readAll())).hasMatch())
        QSKIP("needs localhost as 127.0.0.1 in /etc/hosts, read before any name server");

    RigDaemon daemon;
    const QString why = daemon.start();
    if (!why.isEmpty())
        QFAIL(qPrintable(why));
    {
        auto gone = std::make_unique<RigClient>(QStringLiteral("localhost"), daemon.port());
        gone->tune(7000000);
    }
    RigClient client(QStringLiteral("localhost"), daemon.port());
    Outcomes outcomes(client);
    client.tune(9420000);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 1, SignalWaitMs);
    QVERIFY2(outcomes.messages.isEmpty(), qPrintable(outcomes.messages.join(u'\n')));
    QCOMPARE(daemon.frequency(), std::optional<quint64>(9420000));
}

// A name that stands for several addresses: the client connects to the first that takes the
// connection, here the daemon on 127.0.0.1 after ::1 refused.
void RigClientTest::triesEachLookedUpAddress()
{
    RigDaemon daemon;
    const QString why = daemon.start();
    if (!why.isEmpty())
        QFAIL(qPrintable(why));

    LookupByTestClient client(QStringLiteral("shack.invalid"), daemon.port());
    Outcomes outcomes(client);
    client.tune(9420000);
    QCOMPARE(client.lookedUp, QStringList{QStringLiteral("shack.invalid")});
    QList<SocketAddress> addresses{addressOf("127.0.0.1")};
    if (hasIpv6Loopback())
        addresses.prepend(addressOf("::1"));
    client.hostLookedUp(101, addresses);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 1, SignalWaitMs);
    QVERIFY2(outcomes.messages.isEmpty(), qPrintable(outcomes.messages.join(u'\n')));
    QCOMPARE(daemon.frequency(), std::optional<quint64>(9420000));

    // The connection is kept: the next request asks no name.
    client.tune(6005500);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 2, SignalWaitMs);
    QCOMPARE(client.lookedUp.size(), 1);
    QCOMPARE(daemon.frequency(), std::optional<quint64>(6005500));
}

void RigClientTest::connectFailures_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<Peer>("peer");
    QTest::addColumn<QString>("message"); // with %1 for the address
    QTest::addColumn<bool>("inNamespace");

    const QString local = QStringLiteral("127.0.0.1");
    QTest::newRow("refused") << local << Peer::Refusing
                             << QStringLiteral("Keine Verbindung zum Empfänger unter %1 "
                                               "(Verbindung abgelehnt). Läuft rigctld?")
                             << false;
    QTest::newRow("time up") << local << Peer::Stalling
                             << QStringLiteral(
                                    "Keine Verbindung zum Empfänger unter %1 (Zeitüberschreitung).")
                             << false;
    const QString network =
        QStringLiteral("Keine Verbindung zum Empfänger unter %1 (Netz nicht erreichbar).");
    // TCP refuses a multicast address before it sends anything: connect() fails at once with
    // ENETUNREACH, whatever the routes.
    QTest::newRow("network unreachable: multicast")
        << QStringLiteral("224.0.0.1") << Peer::Nobody << network << false;
    QTest::newRow("network unreachable: no route")
        << QStringLiteral("203.0.113.1") << Peer::Nobody << network << true;
    QTest::newRow("computer unreachable")
        << QStringLiteral("198.51.100.1") << Peer::Nobody
        << QStringLiteral("Keine Verbindung zum Empfänger unter %1 (Rechner nicht erreichbar).")
        << true;
    // A cause the client has no words of its own for is not passed off as another one.
    QTest::newRow("other cause: prohibited route")
        << QStringLiteral("192.0.2.1") << Peer::Nobody
        << QStringLiteral("Keine Verbindung zum Empfänger unter %1.") << true;
}

// A connection that fails says why, in one message; the request that waited meanwhile is dropped
// with it, without a signal of its own.
void RigClientTest::connectFailures()
{
    QFETCH(QString, host);
    QFETCH(Peer, peer);
    QFETCH(QString, message);
    QFETCH(bool, inNamespace);
    if (inNamespace && !qEnvironmentVariableIsSet(InNamespace)) {
        runInNetworkNamespace("connectFailures", QTest::currentDataTag());
        return;
    }

    quint16 port = RigClient::DefaultPort;
    StallingListener stalling;
    if (peer == Peer::Refusing)
        port = RigDaemon::freePort(QHostAddress(host));
    if (peer == Peer::Stalling) {
        const QString why = stalling.listen(QHostAddress(host));
        if (!why.isEmpty())
            QFAIL(qPrintable(why));
        port = stalling.port();
    }
    RigClient client(host, port);
    Outcomes outcomes(client);
    QElapsedTimer elapsed;
    elapsed.start();
    client.tune(9420000);
    client.tune(6005500);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 1, SignalWaitMs);
    if (peer == Peer::Stalling) {
        // The client's timers are coarse ones, which Qt may fire up to a twentieth early.
        QVERIFY2(elapsed.elapsed() >= RigClient::ConnectTimeoutMs * 9 / 10,
                 qPrintable(QString::number(elapsed.elapsed())));
    }
    QCOMPARE(outcomes.messages, QStringList{message.arg(client.address())});
    QCOMPARE(outcomes.failedHz, QList<quint64>{9420000});
    QCOMPARE(outcomes.busyAtSignal, QList<bool>{false});
    QTest::qWait(200);
    QCOMPARE(outcomes.count(), 1);
}

void RigClientTest::severalAddresses_data()
{
    QTest::addColumn<QList<Peer>>("peers");
    QTest::addColumn<QString>("message"); // with %1 for the address; empty when tuned

    const QString refused = QStringLiteral("Keine Verbindung zum Empfänger unter %1 "
                                           "(Verbindung abgelehnt). Läuft rigctld?");
    const QString timeUp =
        QStringLiteral("Keine Verbindung zum Empfänger unter %1 (Zeitüberschreitung).");
    // An address that does not answer in time does not hide the next one.
    QTest::newRow("stalling, then the daemon")
        << QList<Peer>{Peer::Stalling, Peer::Daemon} << QString();
    QTest::newRow("unreachable, stalling, then the daemon")
        << QList<Peer>{Peer::Nobody, Peer::Stalling, Peer::Daemon} << QString();
    QTest::newRow("stalling twice") << QList<Peer>{Peer::Stalling, Peer::Stalling} << timeUp;
    // When every address fails, the cause that came the furthest is named.
    QTest::newRow("stalling, then refused")
        << QList<Peer>{Peer::Stalling, Peer::Refusing} << refused;
    QTest::newRow("refused, then stalling")
        << QList<Peer>{Peer::Refusing, Peer::Stalling} << refused;
    QTest::newRow("unreachable, then stalling")
        << QList<Peer>{Peer::Nobody, Peer::Stalling} << timeUp;
    QTest::newRow("unreachable, then refused")
        << QList<Peer>{Peer::Nobody, Peer::Refusing} << refused;
}

// A name that stands for several addresses, all on the same port: the daemon on 127.0.0.1, a
// stalling listener on 127.0.0.2, nothing on 127.0.0.3 (refused), and a multicast address
// (network unreachable). Each address gets its own time.
void RigClientTest::severalAddresses()
{
    QFETCH(QList<Peer>, peers);
    QFETCH(QString, message);

    const QHostAddress daemonAddress(QStringLiteral("127.0.0.1"));
    const QHostAddress stallingAddress(QStringLiteral("127.0.0.2"));
    RigDaemon daemon(daemonAddress);
    quint16 port = RigDaemon::freePort(stallingAddress);
    if (peers.contains(Peer::Daemon)) {
        const QString why = daemon.start();
        if (!why.isEmpty())
            QFAIL(qPrintable(why));
        port = daemon.port();
    }
    StallingListener stalling;
    if (peers.contains(Peer::Stalling)) {
        const QString why = stalling.listen(stallingAddress, port);
        if (!why.isEmpty())
            QFAIL(qPrintable(why));
    }
    QList<SocketAddress> addresses;
    for (Peer peer : peers) {
        switch (peer) {
        case Peer::Nobody:
            addresses << addressOf("224.0.0.1");
            break;
        case Peer::Refusing:
            addresses << addressOf("127.0.0.3");
            break;
        case Peer::Stalling:
            addresses << addressOf("127.0.0.2");
            break;
        case Peer::Daemon:
            addresses << addressOf("127.0.0.1");
            break;
        }
    }
    const int stalls = int(peers.count(Peer::Stalling));

    LookupByTestClient client(QStringLiteral("shack.invalid"), port);
    Outcomes outcomes(client);
    QElapsedTimer elapsed;
    elapsed.start();
    client.tune(9420000);
    client.hostLookedUp(101, addresses);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 1,
                              SignalWaitMs + stalls * RigClient::ConnectTimeoutMs);
    // The client's timers are coarse ones, which Qt may fire up to a twentieth early.
    QVERIFY2(elapsed.elapsed() >= stalls * RigClient::ConnectTimeoutMs * 9 / 10,
             qPrintable(QString::number(elapsed.elapsed())));
    if (message.isEmpty()) {
        QVERIFY2(outcomes.messages.isEmpty(), qPrintable(outcomes.messages.join(u'\n')));
        QCOMPARE(outcomes.tuned, QList<quint64>{9420000});
        QCOMPARE(daemon.frequency(), std::optional<quint64>(9420000));
    } else {
        QCOMPARE(outcomes.messages, QStringList{message.arg(client.address())});
    }
}

void RigClientTest::failures_data()
{
    QTest::addColumn<RigReply>("reply");
    QTest::addColumn<QString>("message"); // with %1 for the address
    QTest::addColumn<bool>("keepsConnection");

    auto reported = [](const char* name, QByteArray line, const QString& message) {
        QTest::newRow(name) << RigReply::answer(line) << message << true;
    };
    reported("RPRT -11", "RPRT -11\n",
             QStringLiteral("Der Empfänger meldet Fehler -11: Funktion nicht verfügbar."));
    reported("RPRT -1", "RPRT -1\n",
             QStringLiteral("Der Empfänger meldet Fehler -1: ungültiger Parameter."));
    reported("RPRT -9", "RPRT -9\n",
             QStringLiteral("Der Empfänger meldet Fehler -9: vom Gerät abgelehnt."));
    reported("RPRT -20", "RPRT -20\n",
             QStringLiteral("Der Empfänger meldet Fehler -20: Gerät ausgeschaltet."));
    reported("RPRT -21", "RPRT -21\n",
             QStringLiteral("Der Empfänger meldet Fehler -21: unbekannter Fehler."));
    reported("RPRT -4294967296", "RPRT -4294967296\n",
             QStringLiteral("Der Empfänger meldet Fehler -4294967296: unbekannter Fehler."));

    const QString unexpected = QStringLiteral("Unerwartete Antwort vom Empfänger unter %1.");
    auto garbage = [&](const char* name, QByteArray bytes) {
        QTest::newRow(name) << RigReply::answer(bytes) << unexpected << false;
    };
    QTest::newRow("answer in two pieces")
        << RigReply::answer("RPRT -", "11\n")
        << QStringLiteral("Der Empfänger meldet Fehler -11: Funktion nicht verfügbar.") << true;

    garbage("text", "Hallo\n");
    garbage("empty line", "\n");
    garbage("blank after the code", "RPRT 0 \n");
    garbage("carriage return", "RPRT 0\r\n");
    garbage("lower case", "rprt 0\n");
    garbage("positive code", "RPRT 1\n");
    garbage("plus sign", "RPRT +1\n");
    garbage("leading zero", "RPRT -01\n");
    garbage("minus zero", "RPRT -0\n");
    garbage("no number", "RPRT -\n");
    garbage("overlong number", "RPRT -12345678901\n");
    garbage("two answers", "RPRT 0\nRPRT 0\n");
    garbage("binary", QByteArray("\x00\xff\xfe\x01RPRT 0\n", 11));
    garbage("overlong line without a line break", QByteArray(100000, 'A'));
    garbage("extended protocol answer", "set_freq: 9420000\nRPRT 0\n");

    const QString disconnected =
        QStringLiteral("Die Verbindung zum Empfänger unter %1 wurde getrennt.");
    QTest::newRow("closed mid-answer") << RigReply::closing("RPR") << disconnected << false;
    QTest::newRow("closed before the line break")
        << RigReply::closing("RPRT 0") << disconnected << false;
}

void RigClientTest::droppedBeforeAnswering_data()
{
    QTest::addColumn<QList<RigReply>>("replies");
    QTest::addColumn<bool>("tuned");

    // rigctld 4.5 now and then resets or closes a new connection before it answers (when
    // another client's connection closes at that moment): the command goes out once more.
    const RigReply reset = RigReply::resetting();
    const RigReply closed = RigReply::closing("");
    QTest::newRow("reset once") << QList<RigReply>{reset} << true;
    QTest::newRow("closed once") << QList<RigReply>{closed} << true;
    QTest::newRow("reset twice") << QList<RigReply>{reset, reset} << false;
    QTest::newRow("closed twice") << QList<RigReply>{closed, closed} << false;
    QTest::newRow("reset, then closed") << QList<RigReply>{reset, closed} << false;
}

// A new connection that the daemon resets or closes before answering is opened once more, and
// the command sent again; a second such end is a failure, with the message of a closed
// connection.
void RigClientTest::droppedBeforeAnswering()
{
    QFETCH(QList<RigReply>, replies);
    QFETCH(bool, tuned);

    FakeRig rig(replies);
    RigClient client(QStringLiteral("127.0.0.1"), rig.port());
    Outcomes outcomes(client);
    client.tune(9420000);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 1, SignalWaitMs);
    QTest::qWait(100);
    QCOMPARE(outcomes.count(), 1);
    QCOMPARE(outcomes.tuned, tuned ? QList<quint64>{9420000} : QList<quint64>{});
    QCOMPARE(outcomes.messages,
             tuned ? QStringList{}
                   : QStringList{QStringLiteral("Die Verbindung zum Empfänger unter 127.0.0.1:%1 "
                                                "wurde getrennt.")
                                     .arg(rig.port())});
    QCOMPARE(rig.commands(), (QList<QByteArray>{"F 9420000\n", "F 9420000\n"}));
    QCOMPARE(rig.connectionCount(), 2);
}

// A failed command gives exactly one message; after an answer the daemon gave in its protocol
// the connection is kept, after anything else it is closed and the next request opens a new one.
void RigClientTest::failures()
{
    QFETCH(RigReply, reply);
    QFETCH(QString, message);
    QFETCH(bool, keepsConnection);

    FakeRig rig({reply});
    RigClient client(QStringLiteral("127.0.0.1"), rig.port());
    Outcomes outcomes(client);
    client.tune(9420000);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 1, SignalWaitMs);
    const QString address = QStringLiteral("127.0.0.1:%1").arg(rig.port());
    QCOMPARE(outcomes.messages, QStringList{QString(message).replace("%1", address)});
    QCOMPARE(outcomes.failedHz, QList<quint64>{9420000});
    QCOMPARE(outcomes.busyAtSignal, QList<bool>{false});
    QCOMPARE(rig.commands().value(0), QByteArray("F 9420000\n"));

    // The next request is answered `RPRT 0`.
    client.tune(6005500);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 2, SignalWaitMs);
    QCOMPARE(outcomes.tuned, QList<quint64>{6005500});
    QCOMPARE(rig.commands(), (QList<QByteArray>{"F 9420000\n", "F 6005500\n"}));
    QCOMPARE(rig.connectionCount(), keepsConnection ? 1 : 2);
    if (!keepsConnection)
        QTRY_COMPARE(rig.connection(0)->state(), QAbstractSocket::UnconnectedState);
}

// An answer that never comes: the event loop keeps running while the client waits, the message
// comes once the answer's time is up, the connection is closed, and a late answer on it can no
// longer be taken for the answer to the next command.
void RigClientTest::answerThatNeverComes()
{
    FakeRig rig({RigReply::none()});
    RigClient client(QStringLiteral("127.0.0.1"), rig.port());
    Outcomes outcomes(client);

    int ticks = 0;
    QTimer clock;
    connect(&clock, &QTimer::timeout, this, [&] { ++ticks; });
    clock.start(50);
    QElapsedTimer elapsed;
    elapsed.start();
    client.tune(9420000);
    // Asked for while the first waits: with the first failed, it is dropped, so that the user
    // hears of the failure once.
    QTRY_COMPARE_WITH_TIMEOUT(rig.commands().size(), 1, SignalWaitMs);
    client.tune(6005500);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 1, SignalWaitMs);
    // The client's timers are coarse ones, which Qt may fire up to a twentieth early.
    QVERIFY2(elapsed.elapsed() >= RigClient::AnswerTimeoutMs * 9 / 10,
             qPrintable(QString::number(elapsed.elapsed())));
    QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));
    QCOMPARE(outcomes.messages,
             QStringList{QStringLiteral("Der Empfänger unter 127.0.0.1:%1 hat nicht geantwortet.")
                             .arg(rig.port())});
    QCOMPARE(outcomes.busyAtSignal, QList<bool>{false});
    QTRY_COMPARE(rig.connection(0)->state(), QAbstractSocket::UnconnectedState);
    QTest::qWait(200);
    QCOMPARE(rig.commands().size(), 1);
    QCOMPARE(outcomes.count(), 1);

    // The late answer goes to the closed connection; the next command has one of its own.
    rig.connection(0)->write("RPRT -11\n");
    client.tune(7000000);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 2, SignalWaitMs);
    QCOMPARE(outcomes.tuned, QList<quint64>{7000000});
    QCOMPARE(rig.connectionCount(), 2);
}

// The name lookup's failure, handed to the client as the lookup would: no name server is asked.
void RigClientTest::hostNotFound()
{
    LookupByTestClient client(QStringLiteral("shack.invalid"), 4532);
    Outcomes outcomes(client);
    client.tune(9420000);
    QCOMPARE(client.lookedUp, QStringList{QStringLiteral("shack.invalid")});
    QVERIFY(client.isBusy());

    // A result of another lookup is not this one's.
    client.hostLookedUp(7, {addressOf("127.0.0.1")});
    QVERIFY(client.isBusy());

    client.hostLookedUp(101, {});
    QCOMPARE(outcomes.count(), 0); // through a queued call, not from inside the lookup's result
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 1, SignalWaitMs);
    QCOMPARE(outcomes.messages, QStringList{QStringLiteral(
                                    "Der Empfänger-Rechner shack.invalid wurde nicht gefunden.")});
    QCOMPARE(outcomes.busyAtSignal, QList<bool>{false});

    // Each request looks the name up anew.
    client.tune(6005500);
    QCOMPARE(client.lookedUp.size(), 2);
    client.hostLookedUp(102, {});
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 2, SignalWaitMs);
    QCOMPARE(outcomes.messages.value(1), outcomes.messages.value(0));
    QCOMPARE(client.aborted, QList<int>());
}

// A lookup that does not finish counts against the connection's time.
void RigClientTest::lookupTimesOut()
{
    LookupByTestClient client(QStringLiteral("shack.invalid"), 4532);
    Outcomes outcomes(client);
    QElapsedTimer elapsed;
    elapsed.start();
    client.tune(9420000);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 1, SignalWaitMs);
    QVERIFY2(elapsed.elapsed() >= RigClient::ConnectTimeoutMs * 9 / 10,
             qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(outcomes.messages,
             QStringList{QStringLiteral("Keine Verbindung zum Empfänger unter shack.invalid:4532 "
                                        "(Zeitüberschreitung).")});
    QCOMPARE(client.aborted, QList<int>{101});

    // Its result, coming late, changes nothing.
    client.hostLookedUp(101, {addressOf("127.0.0.1")});
    QTest::qWait(100);
    QCOMPARE(outcomes.count(), 1);
}

QTEST_GUILESS_MAIN(RigClientTest)
#include "rig_client_test.moc"
