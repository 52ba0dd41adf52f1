// make_large_files: writes the largest files tolvar accepts, for benchmarks and for trying the
// program by hand at its limits.
//
//   make_large_files <output-folder> [seed]
//
// Writes, all Windows-1252 with CR LF line ends and the same for the same seed:
//   tolvar.csv          header and 32767 rows of 11 fields (about 3.5 MB)
//   read.txt            notes of at least 5 MiB with many abbreviations in capitals
//   read-300k.txt       notes of at least 300 KiB
//   read-140k-tables.txt  notes of 140,000 bytes that end in the four code tables
//   read-140k.txt       notes of the same size without tables
//   tolvar-header.csv   the header line alone
//   read-empty.txt      an empty notes file
// Copy tolvar.csv and one of the notes files (as read.txt) beside the tolvar executable.

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <cstdio>

#include "tools/LargeFiles.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: make_large_files <output-folder> [seed]\n");
        return 2;
    }
    quint32 seed = largefiles::DefaultSeed;
    if (args.size() == 3) {
        bool ok = false;
        seed = args[2].toUInt(&ok);
        if (!ok) {
            std::fprintf(stderr, "make_large_files: the seed must be a number\n");
            return 2;
        }
    }
    const QDir folder(args[1]);
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "make_large_files: cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }

    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"tolvar.csv", largefiles::makeSchedule(seed)},
        {"read.txt", largefiles::makeNotes(seed, largefiles::LargeNotesBytes)},
        {"read-300k.txt", largefiles::makeNotes(seed, largefiles::SmallNotesBytes)},
        {"read-140k-tables.txt", largefiles::makeNotesWithCodeTables(seed, 140 * 1000)},
        {"read-140k.txt", largefiles::makeNotes(seed, 140 * 1000).left(140 * 1000)},
        {"tolvar-header.csv", largefiles::scheduleHeader() + "\r\n"},
        {"read-empty.txt", QByteArray()},
    };
    for (const auto& file : files) {
        const QString path = folder.filePath(QString::fromLatin1(file.name));
        QString error;
        if (!largefiles::writeBytes(path, file.bytes, &error)) {
            std::fprintf(stderr, "make_large_files: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("%-20s %9lld bytes\n", file.name, static_cast<long long>(file.bytes.size()));
    }
    return 0;
}
