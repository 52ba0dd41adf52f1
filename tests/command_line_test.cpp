/*
 * Tests parseCommandLine, which turns the argument list into either the StartOptions the window
 * starts with, plus the arguments handed to Qt's application object, or an exit code with its text
 * for standard output or standard error. It also tests that RigAddress's text and parseRigAddress
 * round-trip. The later slots start the built program itself. realProgramWithoutWindow runs it
 * from TOLVAR_TOOL_DIR with no usable display. The ProgramFolder slots run it in a temporary
 * folder holding tolvar.csv and read.txt and check the "TABLE", "ROW", "SHOWN" and "MESSAGE" lines
 * it prints. Each row builds its own folder or process.
 */
#include <cmath>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "RealProgram.h"
#include "TestSupport.h"
#include "app/CommandLine.h"

// The command line: options read before there is an application, errors before any window.

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void qtOptions_data();
    void qtOptions();
    void listenerPlace_data();
    void listenerPlace();
    void rigAddressText_data();
    void rigAddressText();
    void realProgramWithoutWindow_data();
    void realProgramWithoutWindow();
    void qtOptionsReachTheApplication();
    void scheduleFileInsteadOfTheFolders();
    void onAirAtStart_data();
    void onAirAtStart();
};

void CommandLineTest::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");     // -1: the window starts
    QTest::addColumn<QString>("expected"); // the options, or a part of the printed text

    QTest::newRow("nothing") << QStringList{} << -1 << "on-air 0, file \"\", rig 127.0.0.1:4532";
    QTest::newRow("--on-air") << QStringList{"--on-air"} << -1
                              << "on-air 1, file \"\", rig 127.0.0.1:4532";
    QTest::newRow("--only-on-air") << QStringList{"--only-on-air"} << -1
                                   << "on-air 0, file \"\", rig 127.0.0.1:4532, only on air";
    // A file name with a blank stays one argument.
    QTest::newRow("a file") << QStringList{"plan b.csv"} << -1
                            << "on-air 0, file \"plan b.csv\", rig 127.0.0.1:4532";
    // After "--", the next word is the file even when it looks like an option.
    QTest::newRow("a file after --")
        << QStringList{"--", "--on-air"} << -1 << "on-air 0, file \"--on-air\", rig 127.0.0.1:4532";
    QTest::newRow("rig, name") << QStringList{"--rig", "shack-pc.local:4533"} << -1
                               << "on-air 0, file \"\", rig shack-pc.local:4533";
    QTest::newRow("rig, =") << QStringList{"--rig=10.0.0.7:1"} << -1
                            << "on-air 0, file \"\", rig 10.0.0.7:1";
    // An IPv6 host needs brackets, and 65535 is the highest port accepted.
    QTest::newRow("rig, IPv6") << QStringList{"--rig", "[::1]:65535"} << -1
                               << "on-air 0, file \"\", rig [::1]:65535";
    QTest::newRow("everything") << QStringList{"--on-air", "--rig", "radio:4532", "x.csv"} << -1
                                << "on-air 1, file \"x.csv\", rig radio:4532";

    // Help and version exit with 0 and write to standard output.
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "--on-air";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "--rig <HOST:PORT>";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "tolvar 1.";

    // Each of these is refused with exit code 2. They cover a missing host or port, ports outside
    // 1–65535, a sign or letters in the port, unbracketed IPv6, brackets around a name or an IPv4
    // address, a zone suffix, incomplete or out-of-range IPv4, a leading dash, underscores,
    // blanks, semicolons and non-ASCII names.
    const char* badRigs[] = {"",
                             "localhost",
                             "localhost:",
                             ":4532",
                             "localhost:0",
                             "localhost:65536",
                             "localhost:99999999999",
                             "localhost:+45",
                             "localhost:45a",
                             "::1:4532",
                             "[::1]",
                             "[::1]:",
                             "[localhost]:4532",
                             "[127.0.0.1]:4532",
                             "[fe80::1%eth0]:4532",
                             "1.2.3:4532",
                             "256.1.1.1:4532",
                             "-bad-.example:4532",
                             "a_b:4532",
                             "host name:4532",
                             "host;rm -rf:4532",
                             "ünïcode:4532"};
    // addRow formats each rig into the row name, so a failing row shows which address it was; the
    // empty address gives the name `bad rig ""`.
    for (const char* rig : badRigs)
        QTest::addRow("bad rig \"%s\"", rig)
            << QStringList{"--rig", QString::fromUtf8(rig)} << 2 << "Ungültige Adresse für --rig";
    // Found by fuzzing: white space around an IPv6 address, and a line break before the end
    // of a name, an IPv4 address or the port, were accepted, the first two kept in the host.
    const std::pair<const char*, const char*> controlCharacters[] = {
        {"form feed in brackets", "[::51\f]:655"},
        {"tab in brackets", "[\t::1]:4532"},
        {"line break after a name", "radio\n:4532"},
        {"line break after an IPv4 address", "127.0.0.1\n:4532"},
        {"line break after the port", "radio:4532\n"},
    };
    for (const auto& [name, rig] : controlCharacters)
        QTest::addRow("bad rig, %s", name)
            << QStringList{"--rig", QString::fromUtf8(rig)} << 2 << "Ungültige Adresse für --rig";
    // --rig as the last argument has no value to take.
    QTest::newRow("rig without a value") << QStringList{"--rig"} << 2 << "--rig";
    QTest::newRow("rig twice") << QStringList{"--rig", "a:1", "--rig", "b:2"} << 2 << "mehrfach";
    QTest::newRow("unknown long option")
        << QStringList{"--onair"} << 2 << "Unbekannte Option: --onair";
    QTest::newRow("unknown short option") << QStringList{"-x"} << 2 << "Unbekannte Option: -x";
    // The switches take no value, not even in the "=" form.
    QTest::newRow("a value for a switch") << QStringList{"--on-air=yes"} << 2 << "on-air";
    QTest::newRow("a value for the filter") << QStringList{"--only-on-air=1"} << 2 << "only-on-air";
    QTest::newRow("two files") << QStringList{"a.csv", "b.csv"} << 2 << "Zu viele Argumente";
    // An empty argument is refused as a file name.
    QTest::newRow("an empty file name") << QStringList{""} << 2 << "leer";
}

void CommandLineTest::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);

    // The program's name is put in front, as in a real argv, since parseCommandLine gets it as the
    // first element.
    const CommandLineResult result = parseCommandLine(QStringList{"tolvar"} + arguments);
    if (exitCode < 0) {
        QVERIFY2(result.start, qPrintable(result.standardError));
        const StartOptions& o = result.options;
        // onAir prints as 0 or 1. The two-string arg fills %2 and %3 in one pass, so a file name
        // that itself contains "%3" would not be replaced a second time.
        QCOMPARE(QStringLiteral("on-air %1, file \"%2\", rig %3")
                         .arg(o.onAir)
                         .arg(o.scheduleFile, o.rig.text()) +
                     (o.onlyOnAir ? QStringLiteral(", only on air") : QString()),
                 expected);
        return;
    }
    QVERIFY(!result.start);
    QCOMPARE(result.exitCode, exitCode);
    // Help and version go to standard output only. Errors go to standard error together with the
    // usage text, leaving standard output empty.
    if (exitCode == 0) {
        QVERIFY2(result.standardOutput.contains(expected), qPrintable(result.standardOutput));
        QVERIFY(result.standardError.isEmpty());
    } else {
        QVERIFY2(result.standardError.contains(expected), qPrintable(result.standardError));
        // The error comes with the help text, and nothing goes to standard output.
        QVERIFY(result.standardError.contains(QStringLiteral("Aufruf: tolvar [Optionen] [DATEI]")));
        QVERIFY(result.standardOutput.isEmpty());
    }
}

void CommandLineTest::qtOptions_data()
{
    // The arguments; then what goes to the application object (after the program's name), or
    // a part of the error when the command line is refused; and the file the window reads.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("forQt");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("file");

    QTest::newRow("-platform wayland")
        << QStringList{"-platform", "wayland"} << QStringList{"-platform", "wayland"} << ""
        << "";
    // The double-dash form is passed through as well.
    QTest::newRow("--platform, as Qt reads it")
        << QStringList{"--platform", "offscreen"} << QStringList{"--platform", "offscreen"} << ""
        << "";
    // Both "-style value" and "-style=value" reach Qt, in their order.
    QTest::newRow("-style fusion and -style=fusion")
        << QStringList{"-style", "fusion", "-style=windows"}
        << QStringList{"-style", "fusion", "-style=windows"} << ""
        << "";
    // "-reverse" is one Qt option, not a bundle of one-letter options.
    QTest::newRow("-reverse, not -r -e -v …")
        << QStringList{"-reverse"} << QStringList{"-reverse"} << ""
        << "";
    // Qt's options are picked out in their order, while --on-air and the file stay with the
    // program.
    QTest::newRow("-qwindowgeometry with a file and our options")
        << QStringList{"--on-air", "-qwindowgeometry", "800x600+10+10", "plan.csv", "-reverse"}
        << QStringList{"-qwindowgeometry", "800x600+10+10", "-reverse"} << ""
        << "plan.csv";
    // The word after -qwindowtitle is its value and goes to Qt with it, although it looks like one
    // of the program's switches.
    QTest::newRow("a value that looks like an option")
        << QStringList{"-qwindowtitle", "--on-air"} << QStringList{"-qwindowtitle", "--on-air"}
        << ""
        << "";
    QTest::newRow("X11's -display and -geometry")
        << QStringList{"-display", ":1", "-geometry", "640x480", "-nograb"}
        << QStringList{"-display", ":1", "-geometry", "640x480", "-nograb"} << ""
        << "";
    QTest::newRow("-stylesheet, -platformtheme, -session, -widgetcount, -qmljsdebugger=")
        << QStringList{"-stylesheet=a.qss", "-platformtheme",          "gtk3", "-session", "s1",
                       "-widgetcount",      "-qmljsdebugger=port:1234"}
        << QStringList{"-stylesheet=a.qss", "-platformtheme",          "gtk3", "-session", "s1",
                       "-widgetcount",      "-qmljsdebugger=port:1234"}
        << ""
        << "";
    // After "--", "-reverse" is the schedule file and nothing goes to Qt; likewise --rig's value
    // is never read as a Qt option.
    QTest::newRow("after --, a file") << QStringList{"--", "-reverse"} << QStringList{} << ""
                                      << "-reverse";
    QTest::newRow("--rig's value is not Qt's")
        << QStringList{"--rig", "reverse:1"} << QStringList{} << ""
        << "";

    // A Qt option that takes a value cannot be the last argument.
    QTest::newRow("-platform without its value")
        << QStringList{"-platform"} << QStringList{} << "-platform braucht einen Wert"
        << "";
    // The "=" form is accepted for -style, but "-platform=xcb" is refused as unknown.
    QTest::newRow("-style= is read only for the options that take it")
        << QStringList{"-platform=xcb"} << QStringList{} << "Unbekannte Option"
        << "";
    // -qmljsdebugger is known only in its "=" form.
    QTest::newRow("-qmljsdebugger without =")
        << QStringList{"-qmljsdebugger"} << QStringList{} << "Unbekannte Option"
        << "";
    // A near miss of a Qt option is an error, not passed through to Qt.
    QTest::newRow("neither Qt's nor ours")
        << QStringList{"-platforms", "x"} << QStringList{} << "Unbekannte Option"
        << "";
}

void CommandLineTest::qtOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, forQt);
    QFETCH(QString, error);
    QFETCH(QString, file);

    // qtArguments also starts with the program's name, since it goes to the application object in
    // argv's shape.
    const CommandLineResult result = parseCommandLine(QStringList{"tolvar"} + arguments);
    if (!error.isEmpty()) {
        QVERIFY(!result.start);
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.standardError.contains(error), qPrintable(result.standardError));
        return;
    }
    QVERIFY2(result.start, qPrintable(result.standardError));
    QCOMPARE(result.qtArguments, QStringList{"tolvar"} + forQt);
    QCOMPARE(result.options.scheduleFile, file);
}

void CommandLineTest::listenerPlace_data()
{
    // The arguments; then the place the window starts with (latitude, longitude), or, when
    // the command line is refused, a part of the error.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("error");

    // A locator names the centre of its square.
    QTest::newRow("locator, 4") << QStringList{"--standort", "JO62"} << 52.5 << 13.0 << "";
    // The sub-square letters are read in any case. "qm" adds 16×5′ of longitude and 12×2.5′ of
    // latitude to JO62's corner, and the centre adds half a sub-square: 13.375 and 52.5208333.
    QTest::newRow("locator, 6, =")
        << QStringList{"--standort=jo62QM"} << 52.5208333 << 13.375 << "";
    QTest::newRow("locator, 8") << QStringList{"--standort", "JO62qm45"} << 52.5229167 << 13.3708333
                                << "";
    QTest::newRow("degrees") << QStringList{"--standort", "52.52,13.40"} << 52.52 << 13.40 << "";
    // South and west begin with a dash: still the place, not an option.
    QTest::newRow("degrees, south-west")
        << QStringList{"--standort", "-34.6,-58.38", "plan.csv"} << -34.6 << -58.38 << "";
    // The value after --standort is taken as the place even when it begins with a dash.
    QTest::newRow("degrees, a dash like Qt's option")
        << QStringList{"--standort", "-45,-90"} << -45.0 << -90.0 << "";

    // Refused: odd or incomplete locators, letters or digits out of their ranges or slots, a
    // single number or three numbers, a latitude above 90 or a longitude above 180, other
    // separators, hemisphere letters, exponents, words, and an option-like value.
    const char* badPlaces[] = {"",        "JO6",      "JO62q",    "JO62qm4",    "JO62qmx5",
                               "SO62",    "JO62yy",   "9O62",     "JOAB",       "52.52",
                               "52,13,4", "91,13",    "52,181",   "52.52;13.4", "N52,E13",
                               "1e1,2",   "52.52, x", "-reverse", "Berlin"};
    for (const char* place : badPlaces)
        QTest::addRow("bad place \"%s\"", place)
            << QStringList{"--standort", QString::fromUtf8(place)} << 0.0 << 0.0
            << "Ungültiger Ort für --standort";
    QTest::newRow("place without a value")
        << QStringList{"--standort"} << 0.0 << 0.0 << "--standort";
    // A second --standort is refused even when it gives the same place.
    QTest::newRow("place twice") << QStringList{"--standort", "JO62", "--standort", "JO62"} << 0.0
                                 << 0.0 << "--standort ist mehrfach angegeben";
}

void CommandLineTest::listenerPlace()
{
    QFETCH(QStringList, arguments);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, error);

    const CommandLineResult result = parseCommandLine(QStringList{"tolvar"} + arguments);
    if (!error.isEmpty()) {
        QVERIFY(!result.start);
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.standardError.contains(error), qPrintable(result.standardError));
        QVERIFY(result.standardError.contains(QStringLiteral("--standort <ORT>"))); // the help
        return;
    }
    QVERIFY2(result.start, qPrintable(result.standardError));
    QVERIFY(result.options.place);
    // Coordinates are compared to within 1e-6 degrees, since locator centres are not exact in
    // binary.
    QVERIFY2(std::abs(result.options.place->latitude - latitude) < 1e-6 &&
                 std::abs(result.options.place->longitude - longitude) < 1e-6,
             qPrintable(QStringLiteral("%1,%2")
                            .arg(result.options.place->latitude)
                            .arg(result.options.place->longitude)));
    // The place's value, even when it starts with a dash, is never passed on to Qt.
    QCOMPARE(result.qtArguments, QStringList{"tolvar"});
    // Without the option there is no place.
    QVERIFY(!parseCommandLine({QStringLiteral("tolvar")}).options.place);
}

void CommandLineTest::rigAddressText_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("text");
    QTest::newRow("IPv4") << "127.0.0.1" << 4532 << "127.0.0.1:4532";
    QTest::newRow("name") << "shack" << 1 << "shack:1";
    QTest::newRow("IPv6") << "::1" << 65535 << "[::1]:65535";
}

void CommandLineTest::rigAddressText()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, text);
    // Text and parsing must round-trip: the text is parsed back into an address equal to the
    // original.
    const RigAddress address{host, quint16(port)};
    QCOMPARE(address.text(), text);
    RigAddress parsed;
    QVERIFY(parseRigAddress(text, &parsed));
    QCOMPARE(parsed, address);
}

// The expected texts are parts of the program's output; an empty one means that stream must stay
// empty.
void CommandLineTest::realProgramWithoutWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("standardOutput"); // a part of it; empty: nothing
    QTest::addColumn<QString>("standardError");  // likewise

    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Aufruf: tolvar"
                            << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "tolvar 1."
                               << "";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << ""
                                    << "Unbekannte Option: --bogus";
    QTest::newRow("malformed --rig") << QStringList{"--rig", "[::1]"} << 2 << ""
                                     << "Ungültige Adresse für --rig";
    QTest::newRow("two files") << QStringList{"a", "b"} << 2 << ""
                               << "Zu viele Argumente";
    QTest::newRow("malformed --standort") << QStringList{"--standort", "JO62qm4"} << 2 << ""
                                          << "Ungültiger Ort für --standort";
    // --help wins even after Qt's options and exits 0 before any application object.
    QTest::newRow("--help among Qt's options")
        << QStringList{"-platform", "wayland", "-reverse", "--help"} << 0 << "Aufruf: tolvar"
        << "";
    // "-stile" is refused with exit 2 although "-style" and its value stand before it.
    QTest::newRow("an unknown option among Qt's")
        << QStringList{"-style", "fusion", "-stile"} << 2 << ""
        << "Unbekannte Option: -s";
}

// Without a display: a window, or even the application object, would fail to start.
void CommandLineTest::realProgramWithoutWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, standardOutput);
    QFETCH(QString, standardError);

    QProcess process;
    // The display variables are removed and xcb is forced, so the application object or a window
    // could not start. A normal exit with the expected code shows these paths finish before either
    // is made.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(env);
    process.start(qEnvironmentVariable("TOLVAR_TOOL_DIR") + QStringLiteral("/tolvar"), arguments);
    // Waits at most 30 seconds, so a program that hung on a window fails the row instead of
    // blocking the run.
    QVERIFY(process.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    // NormalExit rules out a crash that happened to leave a matching exit code.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == exitCode, qPrintable(out + err));
    if (standardOutput.isEmpty())
        QVERIFY2(out.isEmpty(), qPrintable(out));
    else
        QVERIFY2(out.contains(standardOutput), qPrintable(out));
    if (standardError.isEmpty()) {
        QVERIFY2(err.isEmpty(), qPrintable(err));
    } else {
        QVERIFY2(err.contains(standardError), qPrintable(err));
        // Each error comes with the help text, which names --on-air.
        QVERIFY2(err.contains(QStringLiteral("--on-air")), qPrintable(err)); // the help text
    }
}

// Qt's options reach the application: the platform named on the command line wins over the
// environment's, which names one without a display here.
void CommandLineTest::qtOptionsReachTheApplication()
{
    // The environment names xcb with a display that is not there. The run can only finish with
    // exit code 0 if -platform offscreen from the command line reaches the application and wins.
    ProgramFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(writeFile(folder.filePath("tolvar.csv"), "kHz;Zeit\r\n1;0000-0100\r\n"));
    QVERIFY(writeFile(folder.filePath("read.txt"), "NOTES"));
    RunOptions options;
    options.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    options.environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4711"));
    options.arguments = {QStringLiteral("-style"), QStringLiteral("tolvarprobe"),
                         QStringLiteral("-platform"), QStringLiteral("offscreen"),
                         QStringLiteral("-reverse")};
    const ProgramRun run = folder.run(options);
    QVERIFY2(run.finished && run.exitCode == 0, describe(run));
    // "TABLE 1 2" is the folder's one row with its two columns, kHz and Zeit.
    QVERIFY2(run.lines.contains(QStringLiteral("TABLE 1 2")), describe(run));
}

void CommandLineTest::scheduleFileInsteadOfTheFolders()
{
    ProgramFolder folder;
    QVERIFY(folder.isValid());
    // The folder's own schedule has one row; the file elsewhere has three.
    QVERIFY(writeFile(folder.filePath("tolvar.csv"), "kHz;Zeit\r\n1;0000-0100\r\n"));
    QVERIFY(writeFile(folder.filePath("read.txt"), "NOTES"));
    QTemporaryDir elsewhere;
    const QString file = elsewhere.filePath("Sendeplan B26.csv");
    // The file name contains a blank and must arrive as one argument. Its three rows of three
    // columns print as "TABLE 3 3", against the folder's "TABLE 1 2".
    QVERIFY(writeFile(file, "kHz;Zeit;Tage\r\n1;a;b\r\n2;c;d\r\n3;e;f\r\n"));

    RunOptions options;
    options.arguments = {file};
    ProgramRun run = folder.run(options);
    QVERIFY2(run.finished && run.exitCode == 0, describe(run));
    QCOMPARE(run.lines.filter(QStringLiteral("TABLE ")), QStringList{"TABLE 3 3"});
    QVERIFY2(run.lines.filter(QStringLiteral("MESSAGE")).isEmpty(), describe(run));

    // A relative name is read from the working folder.
    options.arguments = {QStringLiteral("Sendeplan B26.csv")};
    // A relative name is resolved against the working directory, not the program's folder.
    options.workingDirectory = elsewhere.path();
    run = folder.run(options);
    QCOMPARE(run.lines.filter(QStringLiteral("TABLE ")), QStringList{"TABLE 3 3"});

    // A missing file is the loader's own message, naming it; the folder's file is not read.
    const QString missing = elsewhere.filePath("fehlt.csv");
    options.arguments = {missing};
    run = folder.run(options);
    QVERIFY2(run.finished && run.exitCode == 0, describe(run));
    QVERIFY2(run.lines.contains(QStringLiteral("MESSAGE warning Error loading data: "
                                               "Datei nicht gefunden: ") +
                                missing),
             describe(run));
    // "TABLE 0 0" shows that the folder's own one-row file was not loaded in its place.
    QCOMPARE(run.lines.filter(QStringLiteral("TABLE ")), QStringList{"TABLE 0 0"});
}

void CommandLineTest::onAirAtStart_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("notes"); // the first cells' notes, "ROW <row> <notes>"
    QTest::addColumn<QString>("shown");     // the shown rows and the table's description

    // Rows 1 and 3 run the whole day, the third irregularly, so only they get an on-air note. Row
    // 2 ends at midnight before it starts, and row 4's days are not readable.
    const QStringList allDay{"ROW 1 Rund um die Uhr auf Sendung",
                             "ROW 3 Unregelmäßig rund um die Uhr auf Sendung"};
    // Without either option, no row is marked, all four are shown, and the table's description is
    // empty.
    QTest::newRow("neither: off unless asked for")
        << QStringList{} << QStringList{} << "SHOWN 1 2 3 4 | ";
    QTest::newRow("--on-air marks") << QStringList{"--on-air"} << allDay << "SHOWN 1 2 3 4 | ";
    // Only the two all-day rows stay, and the description counts them.
    QTest::newRow("--only-on-air marks and hides")
        << QStringList{"--only-on-air"} << allDay << "SHOWN 1 3 | 2 Zeilen angezeigt";
}

// With --on-air the rows on air now are marked from the start, with --only-on-air they are the
// only rows shown besides those starting within the hour, on the real clock: rows of the whole
// day are on air at any time, a slot that ends at midnight before it starts and days that say
// nothing readable never are. A file without times shows no box before the window but says so
// on standard error, and every row stays shown.
void CommandLineTest::onAirAtStart()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, notes);
    QFETCH(QString, shown);

    ProgramFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(writeFile(folder.filePath("tolvar.csv"), "kHz;Zeit UTC;Tage\r\n"
                                                     "6000;0000-2400;\r\n"
                                                     "6010;2400-0100;\r\n"
                                                     "6020;0000-2400;irr\r\n"
                                                     "6030;0000-2400;plans Mo\r\n"));
    QVERIFY(writeFile(folder.filePath("read.txt"), "NOTES"));
    RunOptions options;
    options.rows = true;
    options.arguments = arguments;
    ProgramRun run = folder.run(options);
    QVERIFY2(run.finished && run.exitCode == 0, describe(run));
    QCOMPARE(run.lines.filter(QStringLiteral("ROW ")), notes);
    QCOMPARE(run.lines.filter(QStringLiteral("SHOWN ")), QStringList{shown});
    QVERIFY2(run.lines.filter(QStringLiteral("MESSAGE")).isEmpty(), describe(run));
    // A file with readable times gives no warning about missing times on standard error.
    QVERIFY2(!run.errorOutput.contains(QStringLiteral("Sendezeiten")), describe(run));
    // The file without times is only checked when --on-air or --only-on-air asks for the times.
    if (arguments.isEmpty())
        return;

    // "bald" is not a time. The one row stays shown with an empty description, no message box
    // appears, and the missing times are reported on standard error.
    QVERIFY(writeFile(folder.filePath("tolvar.csv"), "kHz;Zeit UTC\r\n6000;bald\r\n"));
    run = folder.run(options);
    QVERIFY2(run.finished && run.exitCode == 0, describe(run));
    QCOMPARE(run.lines.filter(QStringLiteral("SHOWN ")), QStringList{"SHOWN 1 | "});
    QVERIFY2(run.lines.filter(QStringLiteral("MESSAGE")).isEmpty(), describe(run));
    QVERIFY2(run.errorOutput.contains(QStringLiteral("Keine Sendezeiten in der Datei gefunden.")),
             describe(run));
}

// The test drives the program as separate processes and calls parseCommandLine directly, so it
// needs no GUI of its own.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
