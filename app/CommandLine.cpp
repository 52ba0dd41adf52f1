/*
 * Turns the argument list into a CommandLineResult. Qt's options and their values are split off
 * into qtArguments first, and the rest goes through a QCommandLineParser whose help is given
 * German headings. Help and version give text for standard output, any error gives exit code 2
 * with the error and the help for standard error, and otherwise the start options are filled from
 * the flags, the checked --rig address, the --standort place and at most one file.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include "radio/SocketAddress.h"

namespace {

const QString ProgramName = QStringLiteral("tolvar");
const QString Version = QStringLiteral(TOLVAR_VERSION);

// A host name as DNS allows it: labels of letters, digits and hyphens, not beginning or
// ending with a hyphen, 63 characters at most, 253 in all.
bool isHostName(const QString& host)
{
    // A label is one letter or digit, or up to 63 characters whose first and last are letters or
    // digits with up to 61 letters, digits or hyphens between.
    static const QRegularExpression label(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    if (host.isEmpty() || host.size() > 253)
        return false;
    // Splitting on dots gives an empty label for "a..b" or a trailing dot ("radio."), which fails
    // the pattern.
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
    const std::optional<SocketAddress> address = SocketAddress::fromText(host);
    return dotted.match(host).hasMatch() && address && !address->isIpv6();
}

// The options that QGuiApplication, QApplication and the X11 platform read from the command
// line, with one dash or two, as Qt's own documentation lists them.
struct QtOption {
    const char* name;
    bool takesValue;       // the value is the next argument
    bool takesEqualsValue; // the value may follow a "=" in the same argument
};
// How the two flags combine: "-style fusion" and "-style=fusion" both work, "-qmljsdebugger" is
// accepted only as "-qmljsdebugger=VALUE", and "-reverse" stands alone.
const QtOption QtOptions[] = {
    {"platform", true, false},
    {"platformpluginpath", true, false},
    {"platformtheme", true, false},
    {"plugin", true, false},
    {"qwindowgeometry", true, false},
    {"qwindowtitle", true, false},
    {"qwindowicon", true, false},
    {"session", true, false},
    {"style", true, true},
    {"stylesheet", true, true},
    {"qmljsdebugger", false, true},
    {"reverse", false, false},
    {"widgetcount", false, false},
    {"testability", false, false},
    {"display", true, false},
    {"geometry", true, false},
    {"title", true, false},
    {"icon", true, false},
    {"name", true, false},
    {"visual", true, false},
    {"nograb", false, false},
    {"dograb", false, false},
    {"sync", false, false},
};

// Our own options that take the next argument as their value.
// (A place south or west begins with "-": "--standort -33.92,18.42".)
const QStringList OwnValueOptions = {QStringLiteral("--rig"), QStringLiteral("--standort")};

// Sorts the arguments into Qt's options (with their values) and the program's own ones.
// Returns an error text when one of Qt's options lacks its value.
QString splitQtArguments(const QStringList& arguments, QStringList* qt, QStringList* own)
{
    // The program name stays first in both lists, where QCommandLineParser and the application
    // object expect it.
    if (!arguments.isEmpty()) {
        qt->append(arguments.first());
        own->append(arguments.first());
    }
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // "--" itself goes to the parser's list with all that follows, so the parser reads the
        // rest as positional arguments.
        if (argument == QStringLiteral("--")) {
            // Everything after it is a file name.
            *own += arguments.mid(i);
            break;
        }
        // Checked before the dash test, so the next argument is taken as the value even when it
        // begins with "-". When the option is the last argument it falls through to the own list,
        // where the parser reports the missing value.
        if (OwnValueOptions.contains(argument) && i + 1 < arguments.size()) {
            *own << argument << arguments.at(i + 1);
            ++i;
            continue;
        }
        const QtOption* found = nullptr;
        bool withEquals = false;
        if (argument.startsWith(u'-')) {
            // Qt reads "--platform" as "-platform".
            const QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
            for (const QtOption& option : QtOptions) {
                const QString optionName = QString::fromLatin1(option.name);
                // An exact name counts unless the option takes its value only after "=": a bare
                // "-qmljsdebugger" matches nothing here, goes to the own list and is reported by
                // the parser as unknown.
                if (name == optionName && (option.takesValue || !option.takesEqualsValue)) {
                    found = &option;
                    break;
                }
                // "-style=fusion" gives the name "style=fusion", which starts with "style=", so
                // the value is inside the argument and no next argument is taken.
                if (option.takesEqualsValue && name.startsWith(optionName + u'=')) {
                    found = &option;
                    withEquals = true;
                    break;
                }
            }
        }
        // Arguments that are not Qt options, unknown dashed ones included, are left to the parser,
        // which reports them.
        if (!found) {
            own->append(argument);
            continue;
        }
        qt->append(argument);
        // The next argument is the value whatever it looks like: "-platform -reverse" passes
        // "-reverse" to Qt as the platform's name.
        if (found->takesValue && !withEquals) {
            if (i + 1 >= arguments.size())
                return QStringLiteral("Die Qt-Option %1 braucht einen Wert.").arg(argument);
            qt->append(arguments.at(++i));
        }
    }
    return QString();
}

QString helpText(const QCommandLineParser& parser)
{
    // Qt's usage line names the executable only when an application object exists, and ours
    // is read before there is one; its headings come in German, like the rest of the program.
    QString text = parser.helpText();
    // The text from the first line break on is kept, so only the usage line is replaced.
    text = QStringLiteral("Aufruf: ") + ProgramName + QStringLiteral(" [Optionen] [DATEI]") +
           text.mid(text.indexOf(u'\n'));
    text.replace(QStringLiteral("\nOptions:\n"), QStringLiteral("\nOptionen:\n"));
    text.replace(QStringLiteral("\nArguments:\n"), QStringLiteral("\nArgumente:\n"));
    text += QStringLiteral("\nDazu die Optionen von Qt, etwa -platform NAME, -style NAME, "
                           "-reverse, -qwindowgeometry GEOMETRIE.\n");
    return text;
}

} // namespace

QString RigAddress::text() const
{
    // A host with a colon is IPv6 and gets its brackets back, so the text parses again: "::1" and
    // 4532 give "[::1]:4532", "localhost" gives "localhost:4532".
    const QString shownHost = host.contains(u':') ? u'[' + host + u']' : host;
    return shownHost + u':' + QString::number(port);
}

bool parseRigAddress(const QString& text, RigAddress* address)
{
    // An address is printable ASCII without blanks. The checks below would let control
    // characters through into the host: an address parser may ignore white space around it
    // ("[::1\f]"), and "$" in a pattern also matches before a final line break ("radio\n").
    for (const QChar c : text) {
        // Code 0x20 and below covers the space and the control characters; 0x7F and above covers
        // DEL and everything outside ASCII.
        if (c.unicode() <= u' ' || c.unicode() >= 0x7F)
            return false;
    }
    // The last colon separates the port, leaving an IPv6 address's own colons in the host:
    // "[::1]:4532" gives "[::1]" and "4532". No colon, or one at the start (":4532"), fails.
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0)
        return false;
    QString host = text.left(colon);
    const QString port = text.mid(colon + 1);
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    // At most five digits keep toInt in range; "0" and "65536" pass the pattern but fail the range
    // check below.
    if (!digits.match(port).hasMatch())
        return false;
    const int portNumber = port.toInt();
    if (portNumber < 1 || portNumber > 65535)
        return false;
    // IPv6 is accepted only in brackets: "::1:4532" leaves the host "::1", which fails both the
    // dotted pattern and the label check.
    if (host.startsWith(u'[') && host.endsWith(u']')) {
        host = host.mid(1, host.size() - 2);
        const std::optional<SocketAddress> v6 = SocketAddress::fromText(host);
        // An address only: no zone, no IPv4 inside brackets.
        if (host.contains(u'%') || !v6 || !v6->isIpv6())
            return false;
    } else if (!isIpv4Address(host) && !isHostName(host)) {
        return false;
    }
    // The address is written only on success, so a failed parse leaves the caller's value as it
    // was.
    address->host = host;
    address->port = quint16(portNumber);
    return true;
}

CommandLineResult parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Zeigt den Kurzwellen-Sendeplan (tolvar.csv) und die Hinweise (read.txt) "
                       "aus dem ersten Ordner, der eine tolvar.csv enthält: dem Ordner des "
                       "Programms, ~/.local/share/tolvar/, /usr/local/share/tolvar/ oder "
                       "/usr/share/tolvar/."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Zeigt diese Hilfe."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Zeigt die Version."));
    parser.addOption(help);
    parser.addOption(version);
    const QCommandLineOption onAir(
        QStringLiteral("on-air"),
        QStringLiteral("Startet mit hervorgehobenen Zeilen, die jetzt auf Sendung sind (Strg+J)."));
    const QCommandLineOption onlyOnAir(
        QStringLiteral("only-on-air"),
        QStringLiteral("Zeigt beim Start nur die Zeilen, die jetzt oder in der nächsten Stunde "
                       "auf Sendung sind, hervorgehoben (Strg+Umschalt+J)."));
    const QCommandLineOption rig(QStringLiteral("rig"),
                                 QStringLiteral("Adresse von rigctld zum Abstimmen des Empfängers "
                                                "(Strg+T); Vorgabe %1. Eine "
                                                "IPv6-Adresse steht in Klammern: [::1]:4532.")
                                     .arg(RigAddress().text()),
                                 QStringLiteral("HOST:PORT"));
    const QCommandLineOption openFolder(
        QStringLiteral("open-folder"),
        QStringLiteral("Öffnet den Ordner, aus dem tolvar.csv und read.txt gelesen werden, im "
                       "Dateimanager (ohne einen solchen Ordner ~/.local/share/tolvar/, der "
                       "dazu angelegt wird)."));
    const QCommandLineOption place(
        QStringLiteral("standort"),
        QStringLiteral("Standort des Hörers als Locator (JO62qm) oder Breite,Länge in Grad "
                       "(52.52,13.40; Süd und West negativ): der Tooltip eines Senderstandorts "
                       "nennt dann Entfernung und Richtung."),
        QStringLiteral("ORT"));
    parser.addOption(onAir);
    parser.addOption(onlyOnAir);
    parser.addOption(rig);
    parser.addOption(place);
    parser.addOption(openFolder);
    parser.addPositionalArgument(
        QStringLiteral("DATEI"),
        QStringLiteral("Sendeplan, der statt tolvar.csv im Ordner des Programms gelesen wird."),
        QStringLiteral("[DATEI]"));

    CommandLineResult result;
    // Sets exit code 2, puts the program name, the error, a blank line and the help on standard
    // error, and returns a copy of the result.
    const auto fail = [&](const QString& error) {
        result.exitCode = 2;
        result.standardError =
            ProgramName + QStringLiteral(": ") + error + u'\n' + u'\n' + helpText(parser);
        return result;
    };
    QStringList ownArguments;
    // Qt's options are split off first, so the parser never sees them as unknown; their list goes
    // out in qtArguments.
    const QString qtError = splitQtArguments(arguments, &result.qtArguments, &ownArguments);
    if (!qtError.isEmpty())
        return fail(qtError);
    if (!parser.parse(ownArguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        // An unknown name gets one dash when it is a single letter and two otherwise: "x" becomes
        // "-x", "foo" becomes "--foo".
        if (!unknown.isEmpty()) {
            const QString name = unknown.first();
            return fail(
                QStringLiteral("Unbekannte Option: %1%2")
                    .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
        }
        // Other failures, such as an option missing its value, take the parser's own error text.
        return fail(parser.errorText());
    }
    // Help wins over version, and both return before start is set at the end.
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
    options.onlyOnAir = parser.isSet(onlyOnAir);
    result.openFolder = parser.isSet(openFolder);
    if (parser.isSet(rig)) {
        const QStringList values = parser.values(rig);
        // Each occurrence adds a value; a repeated option fails rather than one of its values
        // being chosen.
        if (values.size() > 1)
            return fail(QStringLiteral("--rig ist mehrfach angegeben."));
        if (!parseRigAddress(values.first(), &options.rig))
            return fail(QStringLiteral("Ungültige Adresse für --rig: „%1“ (erwartet HOST:PORT, "
                                       "etwa 127.0.0.1:4532 oder [::1]:4532).")
                            .arg(values.first()));
    }
    if (parser.isSet(place)) {
        const QStringList values = parser.values(place);
        if (values.size() > 1)
            return fail(QStringLiteral("--standort ist mehrfach angegeben."));
        options.place = notes::parsePlace(values.first());
        if (!options.place)
            return fail(QStringLiteral("Ungültiger Ort für --standort: „%1“ (erwartet einen "
                                       "Locator wie JO62qm oder Breite,Länge in Grad wie "
                                       "52.52,13.40).")
                            .arg(values.first()));
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return fail(QStringLiteral("Zu viele Argumente: nur eine Datei kann gelesen werden."));
    if (!files.isEmpty()) {
        // An empty argument ("") names no file, so it fails rather than being ignored.
        if (files.first().isEmpty())
            return fail(QStringLiteral("Der Dateiname ist leer."));
        options.scheduleFile = files.first();
    }
    result.start = true;
    return result;
}
