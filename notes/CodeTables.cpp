/*
 * Reads code tables out of a free-form notes text and answers lookups in them. read makes two
 * passes: the first numbers the lines and notes the heading lines with where each section starts,
 * the second reads the section under each accepted heading, entry lines of the language, country
 * and target-area tables through readCodes and site blocks through readSites and addSite. Each
 * code table keeps its entries in file order with an index by exact code, one by ASCII-capitalised
 * code and a list of dotted patterns; sites are indexed by country and code. find, findSite and
 * entries only read these structures afterwards.
 */
#include "CodeTables.h"

namespace notes {

namespace {

// Longer lines are never headings, entries or sites, and inside a table they end any continuation.
constexpr qsizetype LongestLine = 1000;
// Cap on the entries of each code table and on the sites; further ones are dropped.
constexpr qsizetype MostCodes = 50000;
// Entry lines and site-block headers start within this many blanks; deeper lines continue the
// entry or block above.
constexpr qsizetype DeepestEntryIndent = 4;

// '\r' counts as blank, so the CR of a CR LF line is trimmed with the other blanks.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r';
}
bool isUpper(QChar c)
{
    return c >= u'A' && c <= u'Z';
}
bool isLetter(QChar c)
{
    return isUpper(c) || (c >= u'a' && c <= u'z');
}
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
// Only a to z are raised, so folded lookups and patterns ignore case for ASCII letters alone.
QChar upper(QChar c)
{
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
}
QString upperAscii(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = upper(text[i]);
    return out;
}

// A tab counts as one column, like a space.
qsizetype indentOf(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    return i;
}

QStringView trimRight(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && isBlank(text[end - 1]))
        --end;
    return text.left(end);
}

QStringView trim(QStringView text)
{
    return trimRight(text.mid(indentOf(text)));
}

// Blanks run together into one space.
QString simplified(QStringView text)
{
    // Example: " a \t b " gives "a b"; the output can only shrink, so it is allocated at the
    // trimmed length and cut to what was written.
    text = trim(text);
    QString out(text.size(), Qt::Uninitialized);
    QChar* to = out.data();
    qsizetype length = 0;
    bool blank = false;
    for (const QChar c : text) {
        if (isBlank(c)) {
            blank = true;
            continue;
        }
        if (blank)
            to[length++] = u' ';
        blank = false;
        to[length++] = c;
    }
    out.truncate(length);
    return out;
}

bool containsWord(QStringView text, QStringView word)
{
    // A hit counts only when no letter (in the Unicode sense here) touches it on either side, so
    // "see" is found in "(see FE)" but not in "oversee"; after a rejected hit the search resumes
    // one character on.
    for (qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(word, at + 1, Qt::CaseInsensitive)) {
        const bool startsWord = at == 0 || !text[at - 1].isLetter();
        const qsizetype end = at + word.size();
        const bool endsWord = end == text.size() || !text[end].isLetter();
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

// The table a heading line starts: "   III. Target-area codes".
std::optional<CodeTable> headingOf(QStringView line)
{
    line = trimRight(line);
    // Headings are short and barely indented: over 120 characters after trimming, or more than 8
    // leading blanks, rules a line out.
    if (line.size() > 120)
        return std::nullopt;
    qsizetype at = indentOf(line);
    if (at > 8)
        return std::nullopt;
    // The title says "code" or names its table, in English or German; a misspelled word of
    // an older season still leaves one of them.
    static const struct {
        QStringView numeral;
        CodeTable table;
        QStringView keywords[4];
    } numerals[] = {
        {u"III", CodeTable::TargetArea, {u"target", u"area", u"ziel", u"gebiet"}},
        {u"II", CodeTable::Country, {u"countr", u"land", u"länder", u"staat"}},
        {u"IV", CodeTable::Site, {u"site", u"transmit", u"sender", u"standort"}},
        {u"I", CodeTable::Language, {u"lang", u"sprach", u"lang", u"lang"}},
    };
    // Numerals are tried longest first, III before II and IV before I, and the first one the line
    // starts with decides alone: the character after it must be '.' or ')', so "IIa. Codes" is no
    // heading at all. The language row repeats "lang" only to fill its four keyword slots.
    for (const auto& n : numerals) {
        if (!line.mid(at).startsWith(n.numeral))
            continue;
        const qsizetype after = at + n.numeral.size();
        if (after >= line.size() || (line[after] != u'.' && line[after] != u')'))
            return std::nullopt;
        const QStringView title = trim(line.mid(after + 1));
        if (title.isEmpty() || !title[0].isLetter())
            return std::nullopt;
        // A title naming codes suits any numeral. Example "   III. Target-area codes": indent 3,
        // numeral III, '.' follows, the title starts with a letter and contains "code", so the
        // target-area table starts here.
        if (title.contains(u"code", Qt::CaseInsensitive) ||
            title.contains(u"kürzel", Qt::CaseInsensitive))
            return n.table;
        for (const QStringView keyword : n.keywords)
            if (title.contains(keyword, Qt::CaseInsensitive))
                return n.table;
        return std::nullopt;
    }
    return std::nullopt;
}

bool isCode(CodeTable table, QStringView code)
{
    // Language codes are 1 to 3 ASCII letters of any case with an optional leading '-'; country
    // codes 1 to 3 capitals; target-area codes 1 to 4 characters, a letter first, then letters or
    // dots, which make patterns. Site codes are never accepted here.
    switch (table) {
    case CodeTable::Language: {
        const QStringView letters = code.startsWith(u'-') ? code.mid(1) : code;
        if (letters.isEmpty() || letters.size() > 3)
            return false;
        for (const QChar c : letters)
            if (!isLetter(c))
                return false;
        return true;
    }
    case CodeTable::Country: {
        if (code.isEmpty() || code.size() > 3)
            return false;
        for (const QChar c : code)
            if (!isUpper(c))
                return false;
        return true;
    }
    case CodeTable::TargetArea: {
        if (code.isEmpty() || code.size() > 4 || !isLetter(code[0]))
            return false;
        for (const QChar c : code)
            if (!isLetter(c) && c != u'.')
                return false;
        return true;
    }
    case CodeTable::Site:
        break;
    }
    return false;
}

// The description without a bracketed reference far to the right ("Arabic    (ARA)").
QStringView withoutReference(QStringView text)
{
    text = trimRight(text);
    if (text.isEmpty())
        return text;
    const QChar close = text.back();
    if (close != u')' && close != u']')
        return text;
    const qsizetype open = text.lastIndexOf(close == u')' ? u'(' : u'[');
    if (open < 2)
        return text;
    // The bracket is a reference only when a tab or two spaces stand before it and text remains
    // before it: "Arabic    (ARA)" gives "Arabic", while "Arabic (ARA)" stays whole.
    const bool far = text[open - 1] == u'\t' || (text[open - 1] == u' ' && text[open - 2] == u' ');
    const QStringView before = trimRight(text.left(open));
    return far && !before.isEmpty() ? before : text;
}

// code views the line it was cut from, so an Entry must not outlive that text.
struct Entry {
    QStringView code;
    QString text;
};

// One entry line of the language, country or target-area table.
std::optional<Entry> entryOf(CodeTable table, QStringView line)
{
    // The code is the first run of non-blanks after at most four blanks; a country code's trailing
    // '*' is dropped before the shape check.
    const qsizetype indent = indentOf(line);
    if (indent > DeepestEntryIndent)
        return std::nullopt;
    qsizetype end = indent;
    while (end < line.size() && !isBlank(line[end]))
        ++end;
    QStringView code = line.mid(indent, end - indent);
    if (table == CodeTable::Country && code.endsWith(u'*'))
        code.chop(1);
    if (!isCode(table, code))
        return std::nullopt;
    qsizetype at = end;
    bool tab = false;
    while (at < line.size() && isBlank(line[at])) {
        tab = tab || line[at] == u'\t';
        ++at;
    }
    // Target areas need a blank gap, then '-' and a blank ("NAm - North America"); other tables
    // need a tab, two blanks, or one blank after a three-letter code, so "ENG English" is an entry
    // but "E English" is not.
    const qsizetype gap = at - end;
    QStringView rest = line.mid(at);
    if (table == CodeTable::TargetArea) {
        // "NAm - North America"
        if (gap == 0 || !rest.startsWith(u'-') || rest.size() < 2 || !isBlank(rest[1]))
            return std::nullopt;
        rest = rest.mid(1);
    } else if (!(tab || gap >= 2 || (gap == 1 && code.size() >= 3))) {
        return std::nullopt;
    }
    rest = withoutReference(rest);
    // A country description's trailing '*' goes too, after any far reference has been cut off.
    if (table == CodeTable::Country && rest.endsWith(u'*'))
        rest = trimRight(rest.chopped(1));
    QString text = simplified(rest);
    if (text.isEmpty())
        return std::nullopt;
    return Entry{code, text};
}

// Lengths must agree; each '.' in the pattern accepts any character and the rest compare with a to
// z folded, so pattern "E.." accepts "EUR" and "eAs" but not "EU".
bool matchesPattern(QStringView pattern, QStringView code)
{
    if (pattern.size() != code.size())
        return false;
    for (qsizetype i = 0; i < code.size(); ++i)
        if (pattern[i] != u'.' && upper(pattern[i]) != upper(code[i]))
            return false;
    return true;
}

// The country is raised to capitals but the site code is kept as written, so "bul" and "BUL" find
// the same sites while "k" and "K" are different ones; the 0x1f unit between them keeps country
// and code apart.
QString siteKey(QStringView country, QStringView code)
{
    QString key(country.size() + 1 + code.size(), Qt::Uninitialized);
    QChar* to = key.data();
    for (const QChar c : country)
        *to++ = upper(c);
    *to++ = QChar(0x1f);
    for (const QChar c : code)
        *to++ = c;
    return key;
}

// The lines of a text one after the other from a given offset, without holding them all (a
// text of nothing but line breaks has as many lines as characters).
class LineCursor {
public:
    LineCursor(QStringView text, qsizetype offset) : m_text(text), m_at(offset) {}
    // The cursor is past the end only after the last line was taken, so an empty text has one
    // empty line and a text ending in a line break has an empty last line.
    bool atEnd() const { return m_at > m_text.size(); }
    qsizetype offset() const { return m_at; }
    QStringView next()
    {
        const qsizetype end = m_text.indexOf(u'\n', m_at);
        const qsizetype stop = end < 0 ? m_text.size() : end;
        const QStringView line = m_text.mid(m_at, stop - m_at);
        // Steps over the break; after the last line this lands one past the size, which atEnd
        // reports.
        m_at = stop + 1;
        return line;
    }

private:
    QStringView m_text;
    qsizetype m_at;
};

} // namespace

class CodeTableReader {
public:
    using Table = CodeTables::Table;

    // Returns the new entry's index, or -1 when the table is full or the exact code is taken, so
    // the first entry for a code wins. The capitalised index likewise keeps the first code of each
    // capitalised form, and codes with a dot also become patterns.
    static qsizetype add(Table& table, QStringView code, QString text, qsizetype line, bool anyCase)
    {
        if (qsizetype(table.entries.size()) >= MostCodes)
            return -1;
        const QString key = code.toString();
        if (table.exact.contains(key))
            return -1;
        const qsizetype index = qsizetype(table.entries.size());
        table.entries.push_back(CodeEntry{std::move(text), line});
        table.exact.insert(key, index);
        if (anyCase) {
            const QString folded = upperAscii(code);
            if (!table.folded.contains(folded))
                table.folded.insert(folded, index);
        }
        if (key.contains(u'.'))
            table.patterns.emplace_back(key, index);
        return index;
    }

    static Table readCodes(CodeTable which, LineCursor lines, qsizetype from, qsizetype to)
    {
        Table table;
        // Language codes are looked up case exact only; the other tables also by capitals.
        const bool anyCase = which != CodeTable::Language;
        qsizetype last = -1; // the entry that lines indented further continue
        // Each pass takes exactly one line from the cursor, which starts right after the heading,
        // so i is the number of the line just read.
        for (qsizetype i = from; i < to; ++i) {
            const QStringView line = lines.next();
            if (line.size() > LongestLine) {
                last = -1;
                continue;
            }
            const QStringView text = trim(line);
            if (text.isEmpty()) {
                last = -1;
                continue;
            }
            if (const std::optional<Entry> entry = entryOf(which, line)) {
                // A rejected duplicate or a full table gives -1, so lines indented below it are
                // not added to an earlier entry.
                last = add(table, entry->code, entry->text, i, anyCase);
                continue;
            }
            // Deeper lines extend the entry above with one space ("EAs East Asia" then "      and
            // Oceania" gives "East Asia and Oceania"); lines holding the word "see" or "siehe" are
            // left out but keep the continuation going.
            if (last >= 0 && indentOf(line) > DeepestEntryIndent) {
                if (!containsWord(text, u"see") && !containsWord(text, u"siehe")) {
                    QString& description = table.entries[size_t(last)].text;
                    description.append(u' ');
                    description.append(simplified(text));
                }
                continue;
            }
            // Any other line, such as entry-level text that is no entry, ends the continuation.
            last = -1;
        }
        return table;
    }

    // One site description: "k-Kostinbrod 42N49-23E13", or a default site without a code.
    static void addSite(std::vector<SiteEntry>& sites, QHash<QString, qsizetype>& index,
                        QStringView country, QStringView text, bool mayBeDefault, qsizetype line)
    {
        // Example "Cape Greco 34N57-34E05 except: y-Yeroskipos": the part before "except" is read
        // as a site that may lack a code, the part after it as one that must have a code.
        text = trim(text);
        if (text.isEmpty() || qsizetype(sites.size()) >= MostCodes)
            return;
        // "Cape Greco 34N57-34E05 except: y-Yeroskipos ..." names the default site first.
        for (qsizetype at = text.indexOf(u"except", 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(u"except", at + 1, Qt::CaseInsensitive)) {
            const qsizetype end = at + 6;
            // "except" counts only with a blank before it and the end, a colon or a blank after
            // it, so "exception" does not split the text.
            if (at > 0 && isBlank(text[at - 1]) &&
                (end == text.size() || text[end] == u':' || isBlank(text[end]))) {
                addSite(sites, index, country, text.left(at), true, line);
                QStringView rest = text.mid(end);
                if (rest.startsWith(u':'))
                    rest = rest.mid(1);
                addSite(sites, index, country, rest, false, line);
                return;
            }
        }
        QStringView code;
        const qsizetype dash = text.indexOf(u'-');
        // A site code is 1 to 3 letters or digits, a letter first, followed by a dash and no
        // blank: "k-Kostinbrod" gives code "k". In "Cape Greco 34N57-34E05" the first dash is too
        // far in, so the whole text is the site.
        if (dash >= 1 && dash <= 3 && dash + 1 < text.size() && !isBlank(text[dash + 1]) &&
            isLetter(text[0])) {
            bool valid = true;
            for (qsizetype i = 1; i < dash; ++i)
                valid = valid && (isLetter(text[i]) || isDigit(text[i]));
            if (valid) {
                code = text.left(dash);
                text = text.mid(dash + 1);
            }
        }
        // Without a code, only a block's header line or the part before "except" may name the
        // country's default site.
        if (code.isEmpty() && !mayBeDefault)
            return;
        SiteEntry site;
        site.country = country.toString();
        site.code = code.toString();
        site.line = line;
        QStringView name = text;
        const qsizetype lastBlank = [&] {
            for (qsizetype i = text.size() - 1; i >= 0; --i)
                if (isBlank(text[i]))
                    return i;
            return qsizetype(-1);
        }();
        const QStringView lastWord = text.mid(lastBlank + 1);
        // A last word starting with a digit is cut from the name even when parseSiteCoordinates
        // gives nothing; then neither a position nor a coordinate text is kept.
        if (lastBlank > 0 && !lastWord.isEmpty() && isDigit(lastWord[0])) {
            name = text.left(lastBlank);
            site.position = parseSiteCoordinates(lastWord);
            if (site.position)
                site.coordinates = lastWord.toString();
        }
        site.name = simplified(name);
        if (site.name.isEmpty())
            return;
        const QString key = siteKey(country, code);
        // The first site for a country and code wins; later ones are dropped.
        if (index.contains(key))
            return;
        index.insert(key, qsizetype(sites.size()));
        sites.push_back(std::move(site));
    }

    static void readSites(LineCursor lines, qsizetype from, qsizetype to,
                          std::vector<SiteEntry>& sites, QHash<QString, qsizetype>& index)
    {
        QStringView country;
        qsizetype blockIndent = -1;
        for (qsizetype i = from; i < to; ++i) {
            const QStringView line = lines.next();
            if (line.size() > LongestLine)
                continue;
            if (trim(line).isEmpty())
                continue;
            const qsizetype indent = indentOf(line);
            // "   BUL: k-Kostinbrod 42N49-23E13"
            if (indent <= DeepestEntryIndent) {
                qsizetype end = indent;
                while (end < line.size() && isUpper(line[end]) && end - indent < 4)
                    ++end;
                const QStringView code = line.mid(indent, end - indent);
                qsizetype colon = end;
                if (colon < line.size() && line[colon] == u'*')
                    ++colon;
                if (isCode(CodeTable::Country, code) && colon < line.size() &&
                    line[colon] == u':') {
                    country = code;
                    blockIndent = indent;
                    // The rest of the header line may hold the country's default site without a
                    // code.
                    addSite(sites, index, country, line.mid(colon + 1), true, i);
                    continue;
                }
                blockIndent = -1; // free text at the blocks' level ends the block
                continue;
            }
            // Deeper lines add coded sites to the current block; blank lines do not end a block,
            // but free text at header level does.
            if (blockIndent >= 0)
                addSite(sites, index, country, line, false, i);
        }
    }

    static CodeTables read(QStringView text)
    {
        struct Heading {
            qsizetype line;
            qsizetype next; // offset of the line after it
            CodeTable table;
            qsizetype previousText; // the last line before it with text, or -1
        };
        std::vector<Heading> headings;
        qsizetype lastText = -1;
        qsizetype lineCount = 0;
        // The first pass numbers every line and notes each heading with the offset of the line
        // after it, so a section can later be read with a fresh cursor without keeping all lines.
        for (LineCursor cursor(text, 0); !cursor.atEnd(); ++lineCount) {
            const QStringView line = cursor.next();
            if (line.size() <= LongestLine) {
                if (const auto table = headingOf(line))
                    headings.push_back({lineCount, cursor.offset(), *table, lastText});
            }
            // Only the first LongestLine characters are checked, so a long line still counts as
            // text between two headings.
            if (!trim(line.left(LongestLine)).isEmpty())
                lastText = lineCount;
        }

        CodeTables tables;
        for (size_t h = 0; h < headings.size(); ++h) {
            const qsizetype from = headings[h].line + 1;
            // A section runs to the next heading, whatever its table, or to the end of the text.
            const qsizetype to = h + 1 < headings.size() ? headings[h + 1].line : lineCount;
            // The overview lists the headings one after the other, with no text between them.
            const bool headingBefore = h > 0 && headings[h].previousText == headings[h - 1].line;
            const bool headingNext =
                h + 1 < headings.size() && headings[h + 1].previousText == headings[h].line;
            if (headingBefore || headingNext)
                continue;
            const LineCursor lines(text, headings[h].next);
            switch (headings[h].table) {
            case CodeTable::Site: {
                std::vector<SiteEntry> sites;
                QHash<QString, qsizetype> index;
                readSites(lines, from, to, sites, index);
                // A later section of the same table replaces an earlier one only when it yields
                // something; an empty one leaves the earlier result in place.
                if (!sites.empty()) {
                    tables.m_sites = std::move(sites);
                    tables.m_siteIndex = std::move(index);
                }
                break;
            }
            case CodeTable::Language:
            case CodeTable::Country:
            case CodeTable::TargetArea: {
                Table table = readCodes(headings[h].table, lines, from, to);
                if (table.entries.empty())
                    break;
                Table& target = headings[h].table == CodeTable::Language  ? tables.m_languages
                                : headings[h].table == CodeTable::Country ? tables.m_countries
                                                                          : tables.m_targets;
                target = std::move(table);
                break;
            }
            }
        }
        return tables;
    }
};

CodeTables CodeTables::read(QStringView notesText)
{
    return CodeTableReader::read(notesText);
}

bool CodeTables::isEmpty() const
{
    return m_languages.entries.empty() && m_countries.entries.empty() &&
           m_targets.entries.empty() && m_sites.empty();
}

qsizetype CodeTables::size(CodeTable table) const
{
    switch (table) {
    case CodeTable::Language:
        return qsizetype(m_languages.entries.size());
    case CodeTable::Country:
        return qsizetype(m_countries.entries.size());
    case CodeTable::TargetArea:
        return qsizetype(m_targets.entries.size());
    case CodeTable::Site:
        return qsizetype(m_sites.size());
    }
    return 0;
}

std::vector<std::pair<QString, CodeEntry>> CodeTables::entries(CodeTable table) const
{
    const Table* from = table == CodeTable::Language     ? &m_languages
                        : table == CodeTable::Country    ? &m_countries
                        : table == CodeTable::TargetArea ? &m_targets
                                                         : nullptr;
    if (!from)
        return {};
    // add gives every entry exactly one exact key, so walking that index fills each slot and the
    // result comes out in file order.
    std::vector<std::pair<QString, CodeEntry>> out(from->entries.size());
    for (auto it = from->exact.constBegin(); it != from->exact.constEnd(); ++it)
        out[size_t(*it)] = {it.key(), from->entries[size_t(*it)]};
    return out;
}

const CodeEntry* CodeTables::findIn(const Table& table, QStringView code, bool anyCase) const
{
    // Empty codes find nothing. The exact code comes first; with anyCase the capitalised code is
    // tried next, so "bul" finds "BUL" in the country table.
    if (code.isEmpty())
        return nullptr;
    const auto exact = table.exact.constFind(code.toString());
    if (exact != table.exact.constEnd())
        return &table.entries[size_t(*exact)];
    if (!anyCase)
        return nullptr;
    const auto folded = table.folded.constFind(upperAscii(code));
    if (folded != table.folded.constEnd())
        return &table.entries[size_t(*folded)];
    return nullptr;
}

const CodeEntry* CodeTables::findTargetPattern(QStringView code) const
{
    // Patterns are tried in file order and the first match wins; find reaches them only after no
    // exact or capitalised code matched.
    for (const auto& [pattern, index] : m_targets.patterns)
        if (matchesPattern(pattern, code))
            return &m_targets.entries[size_t(index)];
    return nullptr;
}

const SiteEntry* CodeTables::findSite(QStringView country, QStringView code) const
{
    // No country means no site, which keeps bare remark words from matching in a row without a
    // country.
    if (country.isEmpty())
        return nullptr;
    const auto it = m_siteIndex.constFind(siteKey(country, code));
    return it == m_siteIndex.constEnd() ? nullptr : &m_sites[size_t(*it)];
}

std::optional<CodeEntry> CodeTables::find(CodeTable table, QStringView code) const
{
    const CodeEntry* entry = nullptr;
    switch (table) {
    case CodeTable::Language:
        entry = findIn(m_languages, code, false);
        break;
    case CodeTable::Country:
        entry = findIn(m_countries, code, true);
        break;
    case CodeTable::TargetArea:
        entry = findIn(m_targets, code, true);
        if (!entry)
            entry = findTargetPattern(code);
        break;
    case CodeTable::Site: {
        // A site is named as "BUL-k", split at the first dash, or as "BUL" alone for the country's
        // default site; its text gains the coordinates in parentheses when the site has them.
        const qsizetype dash = code.indexOf(u'-');
        const SiteEntry* site =
            dash < 0 ? findSite(code, {}) : findSite(code.left(dash), code.mid(dash + 1));
        if (!site)
            return std::nullopt;
        QString text = site->name;
        if (!site->coordinates.isEmpty())
            text += QStringLiteral(" (%1)").arg(site->coordinates);
        return CodeEntry{text, site->line};
    }
    }
    if (!entry)
        return std::nullopt;
    return *entry;
}

} // namespace notes
