#pragma once

#include <optional>

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "notes/Place.h"
#include "radio/RigClient.h"

// The program's command line. The window needs none of it: every option is an addition that
// is off unless asked for, and nothing of it is stored. It is read from argv before the
// application object exists, so --help and --version work without a display.

// Where the radio's rigctld listens.
struct RigAddress {
    QString host = RigClient::DefaultHost;
    quint16 port = RigClient::DefaultPort;
    // HOST:PORT, an IPv6 address in brackets.
    QString text() const;
    bool operator==(const RigAddress& o) const { return host == o.host && port == o.port; }
};

// What the command line asks of the window.
struct StartOptions {
    // Start with the rows that are on air now highlighted.
    bool onAir = false;
    // Start showing only the rows on air now or within the hour (and so with the marking on).
    bool onlyOnAir = false;
    // The schedule to read instead of the program folder's tolvar.csv; empty for that one.
    QString scheduleFile;
    RigAddress rig;
    // The listener's place, for the distance and bearing of a transmitter site; none unless
    // given.
    std::optional<notes::GeoPoint> place;
};

// The outcome of reading the command line: either options to start with, or text to print
// and an exit status (0 after --help or --version on stdout, 2 after an error on stderr).
struct CommandLineResult {
    bool start = false;
    // With start: open the folder of the program's files in the file manager instead of the
    // window (the desktop entry's action).
    bool openFolder = false;
    StartOptions options;
    // Qt's own options (-platform wayland, -style fusion, -reverse …) with their values, in
    // their order, for the application object; the program's name first.
    QStringList qtArguments;
    int exitCode = 0;
    QString standardOutput;
    QString standardError;
};

// `arguments` as argv holds them, the program's name first.
CommandLineResult parseCommandLine(const QStringList& arguments);

// HOST:PORT with a host name, an IPv4 address or an IPv6 address in brackets, and a port from
// 1 to 65535; nothing else.
bool parseRigAddress(const QString& text, RigAddress* address);
