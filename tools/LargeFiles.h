#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The largest files the program accepts, written reproducibly from a seed: a schedule of
// 32767 rows of 11 fields and notes of any size. Both are Windows-1252 with CR LF line ends,
// like the files the schedule publisher hands out. Every station, site and text is made up.
// make_large_files writes them to disk; the benchmarks call these functions directly.
namespace largefiles {

// The schedule's row limit (its row counter is 16-bit signed).
constexpr int MaxRows = 32767;
// The seed that the benchmarks and make_large_files use unless told otherwise.
constexpr quint32 DefaultSeed = 20240301u;
// The notes sizes the benchmarks use: the large file and the everyday one.
constexpr qint64 LargeNotesBytes = 5 * 1024 * 1024;
constexpr qint64 SmallNotesBytes = 300 * 1024;

// Search terms with known outcomes in every generated schedule, whatever the seed:
// - EveryRowTerm is contained in the station (field 5) of every row, in other letter case;
// - EveryHundredthRowTerm is contained in the station of rows 100, 200, ... and nowhere else
//   in fields 1, 5 and 6;
// - NoRowExactTerm, an exact search (trailing "+"), equals no field 1, 5 or 6 of any row.
inline const QString EveryRowTerm = QStringLiteral("radio");
inline const QString EveryHundredthRowTerm = QStringLiteral("hundertmark");
inline const QString NoRowExactTerm = QStringLiteral("99999+");

// Terms with known places in every generated notes file: FirstNotesTerm occurs in the first
// line; LastLineNotesTerm occurs once, in the last line; MissingNotesTerm occurs nowhere.
// All three are capitals, as the notes search looks for them.
inline const QString FirstNotesTerm = QStringLiteral("DRM");
inline const QString LastLineNotesTerm = QStringLiteral("EDH");
inline const QString MissingNotesTerm = QStringLiteral("XQJ");

// The schedule's header line, without its line break.
QByteArray scheduleHeader();
// A header line and `rows` data lines of 11 fields each, sorted by frequency and start time.
QByteArray makeSchedule(quint32 seed, int rows = MaxRows);
// Notes of at least `minBytes` bytes: sections of German prose about the schedule, full of
// abbreviations in capitals, wrapped at 76 characters.
QByteArray makeNotes(quint32 seed, qint64 minBytes);

// Notes of hostile shapes, `bytes` long, that a notes pane must show as quickly as any other:
// - only line breaks (CR LF), bytes / 2 empty lines;
inline const QString LineBreaksOnlyShape = QStringLiteral("only line breaks");
// - one line of words: the prose of makeNotes with every line break turned into a space, so
//   that FirstNotesTerm occurs near its start and LastLineNotesTerm once, near its end;
inline const QString OneLineShape = QStringLiteral("one line of words");
// - one word: lower-case letters (some of them umlauts) without a space or a line break,
//   ending in LastLineNotesTerm, its only capitals.
inline const QString OneWordShape = QStringLiteral("one word");
QByteArray makeLineBreaks(qint64 bytes);
QByteArray makeOneLine(quint32 seed, qint64 bytes);
QByteArray makeOneWord(qint64 bytes);

// The four code tables that end a publisher's notes, in its layout, with '\n' line breaks:
// 400 languages (two or three letters, mixed case, some continued on a further line),
// 250 countries (three capitals, some marked "*"), 81 target areas (the last a pattern "C..")
// and 1,000 transmitter sites, four per country, with coordinates; then a free-text line.
// Language i has the code tableCode(i * 7 + 3, 2 + i % 2, true), country i
// tableCode(i * 11 + 5, 3, false), target area i tableCode(i * 13 + 1, 3, true), and the sites
// of country i are "a" to "d".
QString makeCodeTables();
// `letters` letters for `number`: capitals, or a capital and lower case with `mixedCase`.
QString tableCode(int number, int letters, bool mixedCase);
// Notes of exactly `bytes` bytes: the prose of makeNotes, cut where the code tables of
// makeCodeTables must begin, then those (Windows-1252, CR LF).
QByteArray makeNotesWithCodeTables(quint32 seed, qint64 bytes);

// Windows-1252 bytes for `text`. Characters that the code page lacks become '?'.
QByteArray toWindows1252(const QString& text);

// Writes `bytes` to `path`; returns false with a description on failure.
bool writeBytes(const QString& path, const QByteArray& bytes, QString* error);

} // namespace largefiles
