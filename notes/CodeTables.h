#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include "notes/Place.h"

namespace notes {

// The four code tables at the end of the publisher's notes, numbered I to IV there.
enum class CodeTable { Language, Country, TargetArea, Site };

struct CodeEntry {
    QString text;        // the description as the notes write it, blanks run together
    qsizetype line = -1; // 0-based line of the notes text that defines the code
};

struct SiteEntry {
    QString country;     // the block's country code, as written
    QString code;        // the site code; empty for a country's default site
    QString name;        // the site's name
    QString coordinates; // as written ("42N49-23E13"), empty where missing or malformed
    std::optional<GeoPoint> position;
    qsizetype line = -1;
};

// What the code tables of a notes text say. The text is the notes as the pane holds them
// (each line break one '\n'). Reading it never fails: lines that fit no table are skipped, and a
// text without tables gives empty tables.
//
// How the notes lay out the tables:
// - Each table starts at a heading line "   I. Language codes", "   II. Country codes",
//   "   III. Target-area codes", "   IV. Transmitter-site codes": a Roman numeral with a point
//   or a closing parenthesis and a title that says "code" ("Kürzel") or names the table, in
//   English or German ("   I. Sprachkürzel"), so that older seasons' misspelled headings
//   still count. The same headings listed one after the other, without
//   entries between them, are the overview near the top and start no table. Where a table's
//   heading stands more than once, its last part that holds entries is the table.
// - An entry line is indented by at most four blanks: the code, then at least two blanks or a
//   tab (one blank after a code of three characters) and the description. A bracketed
//   reference far to the right is not part of the description. Lines indented further continue
//   the entry above; those that point elsewhere ("see ...") are left out.
// - Languages: one to three letters, maybe after a '-'; letter case counts.
// - Countries: one to three capital letters; a '*' after the code or the name (a code the
//   publisher made up) is left out.
// - Target areas: "NAm - North America"; a '.' in a code stands for any character
//   ("C.. - Central ..."). A code not in the table may be a country code.
// - Sites: blocks "BUL: k-Kostinbrod 42N49-23E13" whose further sites follow on lines indented
//   further, each "code-Name coordinates". A site without a code on the block's first line, or
//   one followed by "except:", is the country's default site. Coordinates that cannot be read
//   are left out.
// A code defined twice keeps its first definition. Lines longer than 1000 characters are never
// entries, and each table keeps at most 50,000 codes.
class CodeTables {
public:
    static CodeTables read(QStringView notesText);

    bool isEmpty() const;
    qsizetype size(CodeTable table) const;

    // The entry for `code` in one table, looked up as it is: languages and sites with their
    // letter case, countries and target areas first as written, then in any letter case, target
    // areas then by pattern. For sites `code` is "CCC-x" (site x of country CCC) or "CCC" (the
    // country's default site), and the text is the name with the coordinates in parentheses.
    // Target areas fall back to nothing here; explaining a cell adds the country table.
    std::optional<CodeEntry> find(CodeTable table, QStringView code) const;

    // Every code of a language, country or target-area table with its entry, in the order of
    // the notes.
    std::vector<std::pair<QString, CodeEntry>> entries(CodeTable table) const;
    // Every site, in the order of the notes.
    const std::vector<SiteEntry>& sites() const { return m_sites; }

    // A site of country `country`; an empty `code` asks for the default site.
    const SiteEntry* findSite(QStringView country, QStringView code) const;
    // The target-area pattern entry (a code with '.') that matches `code`, if any.
    const CodeEntry* findTargetPattern(QStringView code) const;

private:
    friend class CodeTableReader;

    struct Table {
        std::vector<CodeEntry> entries;
        QHash<QString, qsizetype> exact;
        QHash<QString, qsizetype> folded; // upper-case keys, for tables without letter case
        std::vector<std::pair<QString, qsizetype>> patterns;
    };
    const CodeEntry* findIn(const Table& table, QStringView code, bool anyCase) const;

    Table m_languages;
    Table m_countries;
    Table m_targets;
    std::vector<SiteEntry> m_sites;
    QHash<QString, qsizetype> m_siteIndex; // "CCC" + '\x1f' + code
};

} // namespace notes
