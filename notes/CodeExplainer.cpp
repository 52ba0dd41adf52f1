/*
 * Turns the codes in one schedule cell into readable explanations from the code tables read out of
 * the notes. explainCell picks the reader by column; cells are cut into words at blanks and
 * commas, and the remarks reader also resolves site codes, either in the row's own country or in a
 * relay country after a slash. Each explanation keeps the notes line that defines it, and
 * joinedText makes one display text of a list.
 */
#include "CodeExplainer.h"

namespace notes {

namespace {

bool isSeparator(QChar c)
{
    return c == u',' || c == u' ' || c == u'\t';
}

// The cell's words between blanks and commas.
QList<QStringView> wordsOf(QStringView cell)
{
    QList<QStringView> words;
    qsizetype start = -1;
    // Running one past the end treats the end as a separator, so a last word is kept; runs of
    // separators give no empty words, so " ,E,,F" yields "E" and "F".
    for (qsizetype i = 0; i <= cell.size(); ++i) {
        const bool separator = i == cell.size() || isSeparator(cell[i]);
        if (separator && start >= 0) {
            words.append(cell.mid(start, i - start));
            start = -1;
        } else if (!separator && start < 0) {
            start = i;
        }
    }
    return words;
}

CodeExplanation explained(QStringView code, const CodeEntry& entry)
{
    return {code.toString() + QStringLiteral(": ") + entry.text, entry.line};
}

CodeExplanation siteExplained(const CodeTables& tables, QStringView label, const SiteEntry& site,
                              const std::optional<GeoPoint>& listener)
{
    // The country's text comes from the country table and is left out when that table has no entry
    // for it; the distance needs both a listener place and a parsed site position.
    QString text = label.toString() + QStringLiteral(": ") + site.name;
    if (const auto country = tables.find(CodeTable::Country, site.country))
        text += QStringLiteral(", ") + country->text;
    if (!site.coordinates.isEmpty())
        text += QStringLiteral(" (") + site.coordinates + u')';
    if (listener && site.position)
        text += distanceText(*listener, *site.position);
    return {text, site.line};
}

} // namespace

QList<CodeExplanation> explainCountry(const CodeTables& tables, QStringView cell)
{
    // The whole trimmed cell is one code, so "BUL E" finds nothing.
    const QStringView code = cell.trimmed();
    if (const auto entry = tables.find(CodeTable::Country, code))
        return {explained(code, *entry)};
    return {};
}

QList<CodeExplanation> explainLanguages(const CodeTables& tables, QStringView cell)
{
    QList<CodeExplanation> out;
    for (const QStringView code : wordsOf(cell))
        if (const auto entry = tables.find(CodeTable::Language, code))
            out.append(explained(code, *entry));
    return out;
}

QList<CodeExplanation> explainTargetAreas(const CodeTables& tables, QStringView cell)
{
    QList<CodeExplanation> out;
    for (const QStringView code : wordsOf(cell)) {
        // The target-area table is tried first, then the country table, since a country code may
        // stand in this column.
        auto entry = tables.find(CodeTable::TargetArea, code);
        if (!entry)
            entry = tables.find(CodeTable::Country, code);
        if (entry)
            out.append(explained(code, *entry));
    }
    return out;
}

QList<CodeExplanation> explainRemarks(const CodeTables& tables, QStringView cell,
                                      QStringView countryCell,
                                      const std::optional<GeoPoint>& listener)
{
    QList<CodeExplanation> out;
    const QStringView home = countryCell.trimmed();
    for (const QStringView word : wordsOf(cell)) {
        // Relay words: "/CYP" gives country CYP and an empty code, "/BUL-k" gives BUL and k; "/",
        // "/-k" and "/BUL-" are skipped.
        if (word.startsWith(u'/')) {
            const QStringView relay = word.mid(1);
            const qsizetype dash = relay.indexOf(u'-');
            const QStringView country = dash < 0 ? relay : relay.left(dash);
            const QStringView code = dash < 0 ? QStringView() : relay.mid(dash + 1);
            if (country.isEmpty() || (dash >= 0 && code.isEmpty()))
                continue;
            if (const SiteEntry* site = tables.findSite(country, code))
                out.append(siteExplained(tables, word, *site, listener));
            else if (dash < 0)
                if (const auto entry = tables.find(CodeTable::Country, country))
                    out.append(explained(word, *entry));
            continue;
        }
        // Any other word is tried as a site code in the row's country; with a blank country cell
        // findSite finds nothing.
        if (const SiteEntry* site = tables.findSite(home, word))
            out.append(siteExplained(tables, word, *site, listener));
    }
    return out;
}

QList<CodeExplanation> explainCell(const CodeTables& tables, int column, QStringView cell,
                                   QStringView countryCell, const std::optional<GeoPoint>& listener)
{
    switch (column) {
    case CodeColumn::Country:
        return explainCountry(tables, cell);
    case CodeColumn::Language:
        return explainLanguages(tables, cell);
    case CodeColumn::TargetArea:
        return explainTargetAreas(tables, cell);
    case CodeColumn::Remarks:
        return explainRemarks(tables, cell, countryCell, listener);
    default:
        return {};
    }
}

QString joinedText(const QList<CodeExplanation>& explanations)
{
    QStringList texts;
    texts.reserve(explanations.size());
    for (const CodeExplanation& e : explanations)
        texts.append(e.text);
    return texts.join(QStringLiteral("; "));
}

} // namespace notes
