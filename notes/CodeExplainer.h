#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include "notes/CodeTables.h"
#include "notes/Place.h"

namespace notes {

// One code of a cell in words, and the notes line that defines it.
struct CodeExplanation {
    QString text;        // "BUL: Bulgaria", "s: Sofia-Kostinbrod, Bulgaria (42N49-23E13)"
    qsizetype line = -1; // 0-based line of the notes text

    friend bool operator==(const CodeExplanation& a, const CodeExplanation& b)
    {
        return a.text == b.text && a.line == b.line;
    }
};

// The schedule's columns that hold codes, as the table model counts them (0 is kHz).
namespace CodeColumn {
constexpr int Country = 3;    // "BUL"
constexpr int Language = 5;   // "E", or a list "E,F"
constexpr int TargetArea = 6; // "FE"; a country code may stand here too
constexpr int Remarks = 7;    // site codes among other remarks: "s", "/CYP", "/BUL-k"
} // namespace CodeColumn

// Each known code of one cell explained, in the order the cell names them; unknown codes and
// words that are no codes add nothing. `column` is the model's column (see CodeColumn; other
// columns give nothing). `countryCell` is the row's country (column 3), for a site code alone
// in the remarks. With a `listener` place, a site with coordinates gains its distance and
// bearing (", 1,318 km, 137°").
QList<CodeExplanation> explainCell(const CodeTables& tables, int column, QStringView cell,
                                   QStringView countryCell,
                                   const std::optional<GeoPoint>& listener = std::nullopt);

// The same per column.
QList<CodeExplanation> explainCountry(const CodeTables& tables, QStringView cell);
QList<CodeExplanation> explainLanguages(const CodeTables& tables, QStringView cell);
QList<CodeExplanation> explainTargetAreas(const CodeTables& tables, QStringView cell);
// The remarks' site forms: a site code alone ("s": a site in the station's own country), "/CCC"
// (a relay in country CCC: its default site, or the country alone), "/CCC-x" (site x in CCC),
// several of them and other remarks between blanks or commas ("DRM /CYP", "k,/BUL-s").
QList<CodeExplanation> explainRemarks(const CodeTables& tables, QStringView cell,
                                      QStringView countryCell,
                                      const std::optional<GeoPoint>& listener = std::nullopt);

// What the window shows: the explanations' texts joined with "; ", or an empty text.
QString joinedText(const QList<CodeExplanation>& explanations);

} // namespace notes
