// The command line on arbitrary arguments. Whatever it is given, it either starts the window
// with options that echo what was given, or prints and ends with status 0 (help, version, on
// standard output) or 2 (an error with the help, on standard error). The options it starts
// with, written back as a command line, read as the same options; a radio address it accepts
// reads back from its own text; a listener's place it accepts lies on the globe and reads
// back from its own text in degrees.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include <QString>
#include <QStringList>

#include "FuzzSupport.h"
#include "app/CommandLine.h"

namespace fuzz {

namespace {

constexpr qsizetype MaxArguments = 32;

QString describe(const StartOptions& o)
{
    return QStringLiteral("on-air %1, only on air %2, file \"%3\", rig %4")
        .arg(o.onAir)
        .arg(o.onlyOnAir)
        .arg(o.scheduleFile, o.rig.text());
}

bool sameOptions(const StartOptions& a, const StartOptions& b)
{
    return a.onAir == b.onAir && a.onlyOnAir == b.onlyOnAir && a.scheduleFile == b.scheduleFile &&
           a.rig == b.rig;
}

void checkRigAddress(const QString& text)
{
    RigAddress address;
    address.host.clear();
    address.port = 0;
    if (!parseRigAddress(text, &address)) {
        // A refused address leaves the caller's one as it was.
        FUZZ_CHECK(address.host.isEmpty() && address.port == 0, text);
        return;
    }
    FUZZ_CHECK(!address.host.isEmpty() && address.port >= 1, text);
    for (const QChar c : address.host)
        FUZZ_CHECK(c.unicode() > u' ' && c.unicode() < 0x7F && c != u'%' && c != u'/',
                   QStringLiteral("'%1' gave host '%2'").arg(text, address.host));
    RigAddress again;
    FUZZ_CHECK(parseRigAddress(address.text(), &again) && again == address,
               QStringLiteral("'%1' gave '%2', which reads as '%3'")
                   .arg(text, address.text(), again.text()));
}

// The place as degrees that read back as (nearly) the same place.
QString placeText(const notes::GeoPoint& place)
{
    return QString::number(place.latitude, 'f', 12) + u',' +
           QString::number(place.longitude, 'f', 12);
}

bool samePlace(const std::optional<notes::GeoPoint>& a, const std::optional<notes::GeoPoint>& b)
{
    if (!a || !b)
        return !a && !b;
    return std::abs(a->latitude - b->latitude) < 1e-9 &&
           std::abs(a->longitude - b->longitude) < 1e-9;
}

void checkPlace(const QString& text)
{
    const std::optional<notes::GeoPoint> place = notes::parsePlace(text);
    if (!place)
        return;
    FUZZ_CHECK(std::isfinite(place->latitude) && std::isfinite(place->longitude) &&
                   std::abs(place->latitude) <= 90 && std::abs(place->longitude) <= 180,
               QStringLiteral("'%1' gave %2").arg(text, placeText(*place)));
    FUZZ_CHECK(
        samePlace(notes::parsePlace(placeText(*place)), place),
        QStringLiteral("'%1' gave %2, which reads differently").arg(text, placeText(*place)));
}

} // namespace

// The input: the arguments after the program's name, as UTF-8, separated by NUL bytes.
int commandLine(const std::uint8_t* data, std::size_t size)
{
    QStringList arguments;
    if (size > 0) {
        for (const QByteArray& part :
             QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size))
                 .split('\0'))
            arguments.append(QString::fromUtf8(part));
    }
    if (arguments.size() > MaxArguments)
        return 0;
    for (const QString& argument : arguments) {
        checkRigAddress(argument);
        if (argument.startsWith(QStringLiteral("--rig=")))
            checkRigAddress(argument.mid(6));
        checkPlace(argument);
        if (argument.startsWith(QStringLiteral("--standort=")))
            checkPlace(argument.mid(11));
    }

    const CommandLineResult result =
        parseCommandLine(QStringList{QStringLiteral("tolvar")} + arguments);
    const QString given = arguments.join(QStringLiteral("' '"));
    if (!result.start) {
        FUZZ_CHECK(result.exitCode == 0 || result.exitCode == 2,
                   QStringLiteral("'%1': status %2").arg(given).arg(result.exitCode));
        if (result.exitCode == 0) {
            FUZZ_CHECK(result.standardError.isEmpty() &&
                           (result.standardOutput.startsWith(QStringLiteral("Aufruf: tolvar")) ||
                            result.standardOutput.startsWith(QStringLiteral("tolvar "))),
                       given);
        } else {
            FUZZ_CHECK(result.standardOutput.isEmpty() &&
                           result.standardError.startsWith(QStringLiteral("tolvar: ")) &&
                           result.standardError.contains(
                               QStringLiteral("Aufruf: tolvar [Optionen] [DATEI]")),
                       given + QStringLiteral(": ") + result.standardError);
        }
        return 0;
    }

    const StartOptions& options = result.options;
    FUZZ_CHECK(result.exitCode == 0 && result.standardOutput.isEmpty() &&
                   result.standardError.isEmpty(),
               given);
    // Every option echoes an argument that was given.
    FUZZ_CHECK(!options.onAir || arguments.contains(QStringLiteral("--on-air")),
               given + QStringLiteral(": ") + describe(options));
    FUZZ_CHECK(!options.onlyOnAir || arguments.contains(QStringLiteral("--only-on-air")),
               given + QStringLiteral(": ") + describe(options));
    FUZZ_CHECK(options.scheduleFile.isEmpty() || arguments.contains(options.scheduleFile),
               given + QStringLiteral(": ") + describe(options));
    if (!(options.rig == RigAddress{})) {
        bool echoed = false;
        for (const QString& argument : arguments) {
            const QString value =
                argument.startsWith(QStringLiteral("--rig=")) ? argument.mid(6) : argument;
            RigAddress read;
            echoed |= value.contains(options.rig.host) && parseRigAddress(value, &read) &&
                      read == options.rig;
        }
        FUZZ_CHECK(echoed, given + QStringLiteral(": ") + describe(options));
    }
    if (options.place) {
        bool echoed = false;
        for (const QString& argument : arguments) {
            const QString value =
                argument.startsWith(QStringLiteral("--standort=")) ? argument.mid(11) : argument;
            echoed |= samePlace(notes::parsePlace(value), options.place);
        }
        FUZZ_CHECK(echoed && arguments.filter(QStringLiteral("--standort")).size() > 0,
                   given + QStringLiteral(": place ") + placeText(*options.place));
    }
    // Written back as a command line, the options read the same.
    QStringList written{QStringLiteral("tolvar")};
    if (options.onAir)
        written << QStringLiteral("--on-air");
    if (options.onlyOnAir)
        written << QStringLiteral("--only-on-air");
    written << QStringLiteral("--rig") << options.rig.text();
    if (options.place)
        written << QStringLiteral("--standort") << placeText(*options.place);
    if (!options.scheduleFile.isEmpty())
        written << QStringLiteral("--") << options.scheduleFile;
    const CommandLineResult again = parseCommandLine(written);
    FUZZ_CHECK(again.start && sameOptions(again.options, options),
               QStringLiteral("'%1' read as %2, written back as %3: %4")
                   .arg(given, describe(options), written.join(u' '),
                        again.start ? describe(again.options) : again.standardError));
    FUZZ_CHECK(samePlace(again.options.place, options.place),
               QStringLiteral("'%1': the place written back as %2 reads differently")
                   .arg(given, written.join(u' ')));
    return 0;
}

} // namespace fuzz

#ifndef TOLVAR_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::commandLine(data, size);
}
#endif
