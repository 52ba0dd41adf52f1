#include "CommandLine.h"

#include <QCommandLineParser>
#include <QHostAddress>
#include <QRegularExpression>

namespace {

const QString ProgramName = QStringLiteral("tolvar");
const QString Version = QStringLiteral(TOLVAR_VERSION);

// A host name as DNS allows it: labels of letters, digits and hyphens, not beginning or
// ending with a hyphen, 63 characters at most, 253 in all.
bool isHostName(const QString& host)
{
    static const QRegularExpression label(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    if (host.isEmpty() || host.size() > 253)
        return false;
    const QStringList labels = host.split(u'.');
    for (const QString& part : labels) {
        if (!label.match(part).hasMatch())
            return false;
    }
    // Digits and dots alone are an IPv4 address or nothing ("1.2.3" is not a name).
    static const QRegularExpression numeric(QStringLiteral("^[0-9.]+$"));
    return !numeric.match(host).hasMatch();
}

bool isIpv4Address(const QString& host)
{
    static const QRegularExpression dotted(
        QStringLiteral("^[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}$"));
    QHostAddress address;
    return dotted.match(host).hasMatch() && address.setAddress(host) &&
           address.protocol() == QAbstractSocket::IPv4Protocol;
}

QString helpText(const QCommandLineParser& parser)
{
    // Qt's usage line names the executable only when an application object exists, and ours
    // is read before there is one; its headings come in German, like the rest of the program.
    QString text = parser.helpText();
    text = QStringLiteral("Aufruf: ") + ProgramName + QStringLiteral(" [Optionen] [DATEI]") +
           text.mid(text.indexOf(u'\n'));
    text.replace(QStringLiteral("\nOptions:\n"), QStringLiteral("\nOptionen:\n"));
    text.replace(QStringLiteral("\nArguments:\n"), QStringLiteral("\nArgumente:\n"));
    return text;
}

} // namespace

QString RigAddress::text() const
{
    const QString shownHost = host.contains(u':') ? u'[' + host + u']' : host;
    return shownHost + u':' + QString::number(port);
}

bool parseRigAddress(const QString& text, RigAddress* address)
{
    // An address is printable ASCII without blanks. The checks below would let control
    // characters through into the host: QHostAddress ignores white space around an address
    // ("[::1\f]"), and "$" in a pattern also matches before a final line break ("radio\n").
    for (const QChar c : text) {
        if (c.unicode() <= u' ' || c.unicode() >= 0x7F)
            return false;
    }
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0)
        return false;
    QString host = text.left(colon);
    const QString port = text.mid(colon + 1);
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(port).hasMatch())
        return false;
    const int portNumber = port.toInt();
    if (portNumber < 1 || portNumber > 65535)
        return false;
    if (host.startsWith(u'[') && host.endsWith(u']')) {
        host = host.mid(1, host.size() - 2);
        QHostAddress v6;
        // An address only: no zone, no IPv4 inside brackets.
        if (host.contains(u'%') || !v6.setAddress(host) ||
            v6.protocol() != QAbstractSocket::IPv6Protocol)
            return false;
    } else if (!isIpv4Address(host) && !isHostName(host)) {
        return false;
    }
    address->host = host;
    address->port = quint16(portNumber);
    return true;
}

CommandLineResult parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Zeigt den Kurzwellen-Sendeplan (tolvar.csv) und die Hinweise (read.txt) "
                       "aus dem Ordner des Programms."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Zeigt diese Hilfe."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Zeigt die Version."));
    parser.addOption(help);
    parser.addOption(version);
    const QCommandLineOption onAir(
        QStringLiteral("on-air"),
        QStringLiteral("Startet mit hervorgehobenen Zeilen, die jetzt auf Sendung sind (Strg+J)."));
    const QCommandLineOption rig(QStringLiteral("rig"),
                                 QStringLiteral("Adresse von rigctld zum Abstimmen des Empfängers "
                                                "(Strg+T); Vorgabe %1. Eine "
                                                "IPv6-Adresse steht in Klammern: [::1]:4532.")
                                     .arg(RigAddress().text()),
                                 QStringLiteral("HOST:PORT"));
    parser.addOption(onAir);
    parser.addOption(rig);
    parser.addPositionalArgument(
        QStringLiteral("DATEI"),
        QStringLiteral("Sendeplan, der statt tolvar.csv im Ordner des Programms gelesen wird."),
        QStringLiteral("[DATEI]"));

    CommandLineResult result;
    const auto fail = [&](const QString& error) {
        result.exitCode = 2;
        result.standardError =
            ProgramName + QStringLiteral(": ") + error + u'\n' + u'\n' + helpText(parser);
        return result;
    };
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString name = unknown.first();
            return fail(
                QStringLiteral("Unbekannte Option: %1%2")
                    .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
        }
        return fail(parser.errorText());
    }
    if (parser.isSet(help)) {
        result.standardOutput = helpText(parser);
        return result;
    }
    if (parser.isSet(version)) {
        result.standardOutput = ProgramName + u' ' + Version + u'\n';
        return result;
    }
    StartOptions& options = result.options;
    options.onAir = parser.isSet(onAir);
    if (parser.isSet(rig)) {
        const QStringList values = parser.values(rig);
        if (values.size() > 1)
            return fail(QStringLiteral("--rig ist mehrfach angegeben."));
        if (!parseRigAddress(values.first(), &options.rig))
            return fail(QStringLiteral("Ungültige Adresse für --rig: „%1“ (erwartet HOST:PORT, "
                                       "etwa 127.0.0.1:4532 oder [::1]:4532).")
                            .arg(values.first()));
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return fail(QStringLiteral("Zu viele Argumente: nur eine Datei kann gelesen werden."));
    if (!files.isEmpty()) {
        if (files.first().isEmpty())
            return fail(QStringLiteral("Der Dateiname ist leer."));
        options.scheduleFile = files.first();
    }
    result.start = true;
    return result;
}
