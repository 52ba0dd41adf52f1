/*
 * Generates test files from a seed: a semicolon-separated broadcast schedule and German notes
 * about it, both Windows-1252 with CR LF line ends, plus inputs of nothing but line breaks, one
 * long line, one long word, and notes that end in code tables. Every random choice goes through
 * one Random built from the seed, so a seed gives the same bytes on every platform. makeStations
 * builds a pool of made-up stations that makeSchedule's rows and makeNotes' sentences draw from.
 * Text is built as QString and turned into bytes by toWindows1252 at the end, and writeBytes
 * stores the result.
 */
#include "LargeFiles.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include <QFile>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace largefiles {

namespace {

// std::mt19937 gives the same sequence on every platform; the standard distributions do not,
// so only the raw generator is used.
class Random {
public:
    explicit Random(quint32 seed) : m_gen(seed) {}
    // Takes the generator's next number modulo n, so n must be at least 1; below(6), for example,
    // returns 0 to 5.
    int below(int n) { return int(m_gen() % std::uint32_t(n)); }
    bool chance(int percent) { return below(100) < percent; }
    // The vector must not be empty, since below(0) would divide by zero.
    template <typename T> const T& pick(const std::vector<T>& v)
    {
        return v[size_t(below(int(v.size())))];
    }

private:
    std::mt19937 m_gen;
};

QString capitalised(const QString& word)
{
    // Only the first UTF-16 unit is upper-cased, so "mühl" + "au" becomes "Mühlau".
    return word.isEmpty() ? word : word.left(1).toUpper() + word.mid(1);
}

// Made-up place names from syllables, with the letters of Western European languages.
const std::vector<QString> FirstSyllables = {
    u"berg"_s, u"wald"_s, u"stein"_s,   u"see"_s,   u"mühl"_s,  u"bach"_s,  u"feld"_s,
    u"heid"_s, u"hoch"_s, u"brunn"_s,   u"tann"_s,  u"ried"_s,  u"moor"_s,  u"lind"_s,
    u"kamp"_s, u"lund"_s, u"vik"_s,     u"ström"_s, u"fjäll"_s, u"sund"_s,  u"mar"_s,
    u"sol"_s,  u"val"_s,  u"mont"_s,    u"rio"_s,   u"cost"_s,  u"sierr"_s, u"pamp"_s,
    u"oas"_s,  u"kap"_s,  u"øst"_s,     u"ærø"_s,   u"cañ"_s,   u"praç"_s,  u"bélv"_s,
    u"grün"_s, u"weiß"_s, u"schwarz"_s, u"ost"_s,   u"nord"_s,  u"süd"_s,   u"west"_s,
};
const std::vector<QString> LastSyllables = {
    u"au"_s,     u"bach"_s,  u"dorf"_s,  u"feld"_s, u"heim"_s, u"hof"_s,   u"tal"_s,
    u"hausen"_s, u"ingen"_s, u"brück"_s, u"eck"_s,  u"a"_s,    u"ada"_s,   u"ento"_s,
    u"ville"_s,  u"mont"_s,  u"vik"_s,   u"by"_s,   u"holm"_s, u"ås"_s,    u"øy"_s,
    u"ão"_s,     u"ença"_s,  u"ières"_s, u"ona"_s,  u"ía"_s,   u"stadt"_s, u"burg"_s,
};

QString placeName(Random& rng)
{
    QString name = capitalised(rng.pick(FirstSyllables) + rng.pick(LastSyllables));
    // About a third of the names get a second word, which gives names like "Bergdorf Seeholm".
    if (rng.chance(35))
        name += u' ' + capitalised(rng.pick(FirstSyllables) + rng.pick(LastSyllables));
    return name;
}

const std::vector<QString> Countries = {
    u"D"_s,   u"AUT"_s, u"SUI"_s, u"F"_s,   u"E"_s,   u"POR"_s, u"I"_s,   u"HOL"_s,
    u"BEL"_s, u"G"_s,   u"IRL"_s, u"S"_s,   u"NOR"_s, u"FIN"_s, u"DNK"_s, u"ISL"_s,
    u"POL"_s, u"CZE"_s, u"HNG"_s, u"ROU"_s, u"BUL"_s, u"GRC"_s, u"TUR"_s, u"EGY"_s,
    u"MRC"_s, u"ALG"_s, u"TUN"_s, u"MLI"_s, u"NIG"_s, u"KEN"_s, u"AFS"_s, u"MDG"_s,
    u"ARS"_s, u"IRN"_s, u"IND"_s, u"PAK"_s, u"CHN"_s, u"J"_s,   u"KOR"_s, u"THA"_s,
    u"INS"_s, u"PHL"_s, u"AUS"_s, u"NZL"_s, u"USA"_s, u"CAN"_s, u"MEX"_s, u"CUB"_s,
    u"B"_s,   u"ARG"_s, u"CHL"_s, u"PRU"_s, u"BOL"_s, u"CLM"_s, u"VEN"_s, u"GUF"_s,
};

const std::vector<QString> Languages = {
    u"Deutsch"_s,     u"Englisch"_s,       u"Französisch"_s,   u"Spanisch"_s,   u"Portugiesisch"_s,
    u"Italienisch"_s, u"Niederländisch"_s, u"Schwedisch"_s,    u"Norwegisch"_s, u"Finnisch"_s,
    u"Dänisch"_s,     u"Polnisch"_s,       u"Tschechisch"_s,   u"Ungarisch"_s,  u"Rumänisch"_s,
    u"Griechisch"_s,  u"Türkisch"_s,       u"Arabisch"_s,      u"Persisch"_s,   u"Hindi"_s,
    u"Urdu"_s,        u"Bengali"_s,        u"Tamil"_s,         u"Chinesisch"_s, u"Japanisch"_s,
    u"Koreanisch"_s,  u"Thai"_s,           u"Indonesisch"_s,   u"Suaheli"_s,    u"Hausa"_s,
    u"Amharisch"_s,   u"Russisch"_s,       u"Ukrainisch"_s,    u"Esperanto"_s,  u"Quechua"_s,
    u"Katalanisch"_s, u"Baskisch"_s,       u"Rätoromanisch"_s, u"Samisch"_s,    u"Kreolisch"_s,
};

struct Target {
    QString area;
    int azimuth; // degrees, -1 for a non-directional aerial
};
const std::vector<Target> Targets = {
    {u"Europa"_s, -1},       {u"Mitteleuropa"_s, 190},
    {u"Westeuropa"_s, 230},  {u"Osteuropa"_s, 75},
    {u"Nordeuropa"_s, 20},   {u"Südeuropa"_s, 160},
    {u"Nordamerika"_s, 300}, {u"Mittelamerika"_s, 265},
    {u"Südamerika"_s, 235},  {u"Karibik"_s, 260},
    {u"Nordafrika"_s, 170},  {u"Westafrika"_s, 190},
    {u"Ostafrika"_s, 145},   {u"Südliches Afrika"_s, 160},
    {u"Naher Osten"_s, 110}, {u"Zentralasien"_s, 70},
    {u"Südasien"_s, 95},     {u"Ostasien"_s, 60},
    {u"Südostasien"_s, 300}, {u"Ozeanien"_s, 20},
    {u"Pazifik"_s, 40},      {u"Nordatlantik"_s, 280},
    {u"Inland"_s, -1},       {u"Australien"_s, 105},
};

// A text and how many of every thousand rows have it.
struct Weighted {
    QString text;
    int perMille;
};

QString pickWeighted(Random& rng, const std::vector<Weighted>& choices)
{
    // The weights are taken off the roll in order, so an entry is chosen with a chance of perMille
    // in 1000. For Days, a roll of 835 passes the empty entry (835 - 829 = 6) and lands on "Su",
    // since 6 < 20.
    int roll = rng.below(1000);
    for (const Weighted& choice : choices) {
        if (roll < choice.perMille)
            return choice.text;
        roll -= choice.perMille;
    }
    // This is reached only when the weights add up to less than 1000. Days adds up to exactly
    // 1000, so it never gets here.
    return choices.front().text;
}

// The days column in the forms and about the shares of a publisher's season file: most rows
// empty (every day), then single English days, irregular words, ranges (also across the
// weekend), lists, days run together, digits, the n-th weekday of a month, a day and a month,
// mode words, and forms no rule reads.
const std::vector<Weighted> Days = {
    {QString(), 829}, {u"Su"_s, 20},    {u"irr"_s, 17}, {u"Mo-Fr"_s, 16}, {u"Sa"_s, 14},
    {u"We-Mo"_s, 10}, {u"Tu,Fr"_s, 10}, {u"SaSu"_s, 7}, {u"135"_s, 3},    {u"1.Sa"_s, 1},
    {u"12Apr"_s, 1},  {u"alt"_s, 1},    {u"USB"_s, 1},  {u"LSB"_s, 1},    {u"irrSa"_s, 1},
    {u"Fr-Su"_s, 1},  {u"Last7"_s, 1},  {u"67"_s, 20},  {u"Th-Mo"_s, 20}, {u"1234567"_s, 26},
};

// The persistence code and the first and last date ("DDMM", a bracketed note after it).
struct Validity {
    QString code;
    QString first;
    QString last;
};
// Repeated entries act as weights: code 1 is drawn six times in ten, and three of those ten draws
// carry both dates.
const std::vector<Validity> Validities = {
    {u"1"_s, u"2903"_s, u"2510"_s}, {u"1"_s, u"2903"_s, u"2510"_s},
    {u"1"_s, u"2903"_s, u"2510"_s}, {u"1"_s, QString(), QString()},
    {u"1"_s, QString(), QString()}, {u"1"_s, QString(), QString()},
    {u"2"_s, u"0111"_s, u"2802"_s}, {u"2"_s, QString(), u"3110[0924]"_s},
    {u"2"_s, u"1506"_s, QString()}, {u"3"_s, u"[0923]"_s, u"0105"_s},
};

const std::vector<QString> Remarks = {
    u"DRM"_s,
    u"USB"_s,
    u"ALT"_s,
    u"IRR"_s,
    u"TEST"_s,
    u"FEB"_s,
    u"RLY"_s,
    u"VAR"_s,
    u"LSB"_s,
    u"DRM ALT"_s,
    u"IRR TEST"_s,
    u"RLY VAR"_s,
    // Typographic quotes, dashes and the euro sign sit in 0x80-0x9F of Windows-1252.
    u"Magazin „Funkbrücke“"_s,
    u"Wdh. – Sa"_s,
    u"Spendenaufruf 5 €"_s,
    u"‚Kurz‘ notiert"_s,
};

// Shortwave, medium wave and long wave ranges in kHz with their channel step.
struct Band {
    int low, high, step;
};
// Each band is closed at both ends. high - low is a multiple of step, so the top channel lies on
// the grid.
const std::vector<Band> NightBands = {{2300, 2495, 5}, {3200, 3400, 5}, {3900, 4000, 5},
                                      {4750, 5060, 5}, {5900, 6200, 5}, {7200, 7450, 5},
                                      {9400, 9900, 5}, {531, 1602, 9},  {153, 279, 9}};
const std::vector<Band> DayBands = {{7200, 7450, 5},   {9400, 9900, 5},   {11600, 12100, 5},
                                    {13570, 13870, 5}, {15100, 15800, 5}, {17480, 17900, 5},
                                    {21450, 21850, 5}, {25670, 26100, 5}, {531, 1602, 9}};

struct Station {
    QString name;
    QString country;
    std::vector<QString> languages;
    std::vector<QString> sites;
    std::vector<int> powers;
    std::vector<Target> targets;
    std::vector<int> dayChannels;
    std::vector<int> nightChannels;
};

int channel(Random& rng, const std::vector<Band>& bands)
{
    const Band& band = rng.pick(bands);
    // The band's channel count is (high - low) / step + 1. For {531, 1602, 9} that is 120
    // channels, 531, 540, ... up to 531 + 9 * 119 = 1602.
    return band.low + band.step * rng.below((band.high - band.low) / band.step + 1);
}

QString siteName(Random& rng)
{
    const QString place = placeName(rng);
    switch (rng.below(6)) {
    case 0:
        return u"Sendezentrum "_s + place;
    case 1:
        return place + u" Kurzwelle"_s;
    default:
        return place;
    }
}

QString stationName(Random& rng)
{
    const QString place = placeName(rng);
    switch (rng.below(8)) {
    case 0:
        return u"Radio Stimme von "_s + place;
    case 1:
        return u"Radio "_s + place + u" International"_s;
    case 2:
        return u"Welle "_s + place + u" Radio"_s;
    case 3:
        return u"Radiodifusora "_s + place;
    case 4:
        return u"RADIO "_s + place.toUpper();
    default:
        return u"Radio "_s + place;
    }
}

std::vector<Station> makeStations(Random& rng, int count)
{
    std::vector<Station> stations;
    stations.reserve(size_t(count));
    // A loop rather than a counted for, so that a rejected name does not use up one of the `count`
    // stations.
    while (int(stations.size()) < count) {
        Station s;
        s.name = stationName(rng);
        // A name that contains EveryHundredthRowTerm is thrown away and drawn again, so the term
        // never shows up in a generated station name.
        if (s.name.contains(EveryHundredthRowTerm, Qt::CaseInsensitive))
            continue;
        s.country = rng.pick(Countries);
        const int languages = 1 + rng.below(4);
        // Languages and targets are drawn with replacement, so a station can list the same one
        // twice.
        for (int i = 0; i < languages; ++i)
            s.languages.push_back(rng.pick(Languages));
        s.sites.push_back(siteName(rng));
        if (rng.chance(30))
            s.sites.push_back(siteName(rng));
        const int power = std::array{1, 5, 10, 50, 100, 250, 300, 500}[size_t(rng.below(8))];
        // The second power is half the first, but at least 1: 5 gives {5, 2} and 1 gives {1, 1}.
        s.powers = {power, std::max(1, power / 2)};
        const int targets = 1 + rng.below(4);
        for (int i = 0; i < targets; ++i)
            s.targets.push_back(rng.pick(Targets));
        const int dayChannels = 2 + rng.below(4);
        for (int i = 0; i < dayChannels; ++i)
            s.dayChannels.push_back(channel(rng, DayBands));
        const int nightChannels = 2 + rng.below(4);
        for (int i = 0; i < nightChannels; ++i)
            s.nightChannels.push_back(channel(rng, NightBands));
        stations.push_back(std::move(s));
    }
    return stations;
}

struct Row {
    int khz;
    int startMinute;
    QString line;
};

QString timeSpan(int startMinute, int lengthMinutes)
{
    // Starts reach at most 23:45 and lengths at most 180 minutes, so one subtraction always brings
    // the end back into the day. A start of 1410 with 90 minutes gives 1500 - 1440 = 60, printed
    // as "2330-0100". An end at exactly midnight stays 1440 and prints as 2400.
    int end = startMinute + lengthMinutes;
    if (end > 24 * 60)
        end -= 24 * 60;
    return QString::asprintf("%02d%02d-%02d%02d", startMinute / 60, startMinute % 60, end / 60,
                             end % 60);
}

// The eleven fields follow the column order of scheduleHeader.
QString joinFields(const std::array<QString, 11>& fields)
{
    QString line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u';';
        line += fields[i];
    }
    return line;
}

// The abbreviations the notes explain and use, all in capitals.
const std::vector<QString> Abbreviations = {
    u"DRM"_s, u"USB"_s, u"LSB"_s, u"SSB"_s, u"AM"_s,  u"ALT"_s,   u"IRR"_s,  u"TEST"_s, u"FEB"_s,
    u"RLY"_s, u"VAR"_s, u"ND"_s,  u"UTC"_s, u"MEZ"_s, u"MESZ"_s,  u"KW"_s,   u"MW"_s,   u"LW"_s,
    u"UKW"_s, u"QSL"_s, u"QRM"_s, u"QRN"_s, u"QSB"_s, u"SINPO"_s, u"DX"_s,   u"ITU"_s,  u"KHZ"_s,
    u"MHZ"_s, u"SDR"_s, u"ERP"_s, u"PEP"_s, u"GMT"_s, u"SAH"_s,   u"NVIS"_s, u"DSB"_s,
};

const std::vector<QString> Nouns = {
    u"Sendung"_s,          u"Frequenz"_s,    u"Station"_s,    u"Antenne"_s,
    u"Empfangslage"_s,     u"Ausbreitung"_s, u"Störung"_s,    u"Sendezeit"_s,
    u"Zielregion"_s,       u"Leistung"_s,    u"Hörerpost"_s,  u"Programmvorschau"_s,
    u"Relaisstation"_s,    u"Modulation"_s,  u"Bandbreite"_s, u"Nachtausbreitung"_s,
    u"Tagesausbreitung"_s, u"Ionosphäre"_s,
};
const std::vector<QString> Verbs = {
    u"wechselt"_s,     u"beginnt"_s,   u"endet"_s,       u"läuft"_s,        u"kommt"_s,
    u"ist zu hören"_s, u"fällt aus"_s, u"ändert sich"_s, u"wird verlegt"_s, u"gilt"_s,
};
const std::vector<QString> Phrases = {
    u"am Wochenende"_s,         u"nur im Winter"_s,
    u"nach Sonnenuntergang"_s,  u"werktags"_s,
    u"bei guter Ausbreitung"_s, u"seit der letzten Ausgabe"_s,
    u"bis auf Weiteres"_s,      u"zur vollen Stunde"_s,
    u"in der Regel"_s,          u"laut Hörerberichten"_s,
    u"unregelmäßig"_s,
};

QString sentence(Random& rng, const std::vector<Station>& stations)
{
    const Station& s = rng.pick(stations);
    const QString abbreviation = rng.pick(Abbreviations);
    // Each template fills its %n markers by chained arg calls. Every call replaces the lowest
    // markers still left, so a multi-string arg that follows an int arg carries on numbering where
    // the int left off.
    switch (rng.below(7)) {
    case 0:
        return QStringLiteral("%1 sendet %2 auf %3 kHz in %4 (%5).")
            .arg(s.name, rng.pick(Phrases))
            .arg(rng.pick(s.dayChannels))
            .arg(rng.pick(s.languages), abbreviation);
    case 1:
        return QStringLiteral("Die %1 %2 %3; im Plan steht dafür %4.")
            .arg(rng.pick(Nouns), rng.pick(Verbs), rng.pick(Phrases), abbreviation);
    case 2:
        return QStringLiteral("Hinweis: %1 bedeutet, dass die %2 %3 %4.")
            .arg(abbreviation, rng.pick(Nouns), rng.pick(Phrases), rng.pick(Verbs));
    case 3:
        return QStringLiteral("Von %1 bis %2 %3 sendet %4 über %5 mit %6 kW.")
            .arg(rng.below(24) * 100, 4, 10, QChar(u'0'))
            .arg(rng.below(24) * 100, 4, 10, QChar(u'0'))
            .arg(u"UTC"_s, s.name, rng.pick(s.sites))
            .arg(rng.pick(s.powers));
    case 4:
        return QStringLiteral("%1-Empfang %2: Thema „%3“ – %4 und %5 melden gute Werte.")
            .arg(abbreviation, rng.pick(Phrases), rng.pick(Nouns), rng.pick(Abbreviations),
                 rng.pick(Abbreviations));
    case 5:
        return QStringLiteral("Für %1 gilt %2 %3: die %4 %5.")
            .arg(rng.pick(Targets).area, abbreviation, rng.pick(Phrases), rng.pick(Nouns),
                 rng.pick(Verbs));
    default:
        return QStringLiteral("Berichte mit %1 an %2 werden mit einer %3-Karte bestätigt.")
            .arg(u"SINPO"_s, s.name, u"QSL"_s);
    }
}

// Appends `paragraph` wrapped at `width` characters, each line ended by CR LF.
void appendWrapped(QString& out, const QString& paragraph, int width = 76)
{
    // lineStart marks where the line being filled begins in `out`. A word that would push that
    // line past `width` starts a new one instead. A word longer than `width` still goes on its own
    // line whole.
    qsizetype lineStart = out.size();
    const QStringList words = paragraph.split(u' ', Qt::SkipEmptyParts);
    for (const QString& word : words) {
        const qsizetype lineLength = out.size() - lineStart;
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            out += u"\r\n"_s;
            lineStart = out.size();
        } else if (lineLength > 0) {
            out += u' ';
        }
        out += word;
    }
    // An empty paragraph adds only this CR LF.
    out += u"\r\n"_s;
}

} // namespace

QByteArray scheduleHeader()
{
    // Eleven columns, the same ones joinFields writes for each row.
    return "kHz;Zeit UTC;Tage;Land;Station;Sprache;Zielgebiet;Bemerkung;P;Start;Stop";
}

QByteArray makeSchedule(quint32 seed, int rows)
{
    Random rng(seed);
    // Rows draw from 900 stations, so most stations appear in many rows.
    const std::vector<Station> stations = makeStations(rng, 900);

    std::vector<Row> table;
    table.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i) {
        const Station& s = rng.pick(stations);
        // Starts fall on the half hour, and one in five is moved 15 minutes later.
        const int startMinute = rng.below(48) * 30 + (rng.chance(20) ? 15 : 0);
        const int length =
            std::array{15, 30, 30, 45, 60, 60, 60, 90, 120, 180}[size_t(rng.below(10))];
        const int hour = startMinute / 60;
        // From 18:00 to 05:59 the row takes one of the station's night channels, otherwise a day
        // channel.
        const bool night = hour < 6 || hour >= 18;
        const int khz = rng.pick(night ? s.nightChannels : s.dayChannels);
        const Target& target = rng.pick(s.targets);
        const Validity& validity = rng.pick(Validities);
        std::array<QString, 11> fields = {
            QString::number(khz),
            timeSpan(startMinute, length),
            pickWeighted(rng, Days),
            s.country,
            s.name,
            rng.pick(s.languages),
            target.area,
            rng.chance(45) ? rng.pick(Remarks) : QString(),
            validity.code,
            validity.first,
            validity.last,
        };
        table.push_back({khz, startMinute, joinFields(fields)});
    }
    // Rows are sorted by frequency and then by start time. The sort is stable, so rows with equal
    // keys keep the order they were drawn in, and the output depends on the seed alone.
    std::stable_sort(table.begin(), table.end(), [](const Row& a, const Row& b) {
        return a.khz != b.khz ? a.khz < b.khz : a.startMinute < b.startMinute;
    });

    QByteArray out = scheduleHeader() + "\r\n";
    // About 110 bytes are reserved per row, so a typical schedule grows the buffer rarely.
    out.reserve(qsizetype(rows) * 110);
    for (int i = 0; i < rows; ++i) {
        QString line = table[size_t(i)].line;
        // Every hundredth row is a broadcast of one small station that airs nowhere else.
        if ((i + 1) % 100 == 0) {
            QStringList fields = line.split(u';');
            fields[3] = u"D"_s;
            fields[4] = u"Radio Hundertmark Kurzwelle"_s;
            fields[5] = u"Deutsch"_s;
            line = fields.join(u';');
        }
        out += toWindows1252(line);
        out += "\r\n";
    }
    return out;
}

QByteArray makeNotes(quint32 seed, qint64 minBytes)
{
    // The seed is mixed with a constant first, so the same seed gives makeNotes a different
    // sequence of draws from makeSchedule's.
    Random rng(seed ^ 0x5eed0a7eu);
    const std::vector<Station> stations = makeStations(rng, 200);

    QString text;
    text.reserve(qsizetype(minBytes) + 4096);
    text += u"Hinweise zum Sendeplan: Kürzel wie DRM, USB, ALT und IRR erklärt\r\n"_s;
    text += u"================================================================\r\n\r\n"_s;
    int section = 0;
    // The closing line is counted in advance so that the file reaches `minBytes` with it.
    const QString closing = u"Ende der Hinweise (EDH)."_s;
    // toWindows1252 writes one byte per UTF-16 unit, so text.size() is the file's final byte
    // count. The loop stops once the text plus the closing line and its CR LF reach minBytes, so
    // the file is at least minBytes long. The last section usually overshoots it.
    while (text.size() + closing.size() + 2 < minBytes) {
        ++section;
        const QString title = QStringLiteral("%1. %2 und %3")
                                  .arg(section)
                                  .arg(rng.pick(Nouns), rng.pick(Abbreviations));
        // The underline has as many dashes as the title has characters.
        text += title + u"\r\n"_s + QString(title.size(), u'-') + u"\r\n"_s;
        const int paragraphs = 2 + rng.below(4);
        for (int p = 0; p < paragraphs; ++p) {
            QString paragraph;
            const int sentences = 2 + rng.below(5);
            for (int k = 0; k < sentences; ++k)
                paragraph += (k ? u" "_s : QString()) + sentence(rng, stations);
            appendWrapped(text, paragraph);
            text += u"\r\n"_s;
        }
    }
    text += closing + u"\r\n"_s;
    return toWindows1252(text);
}

QByteArray makeLineBreaks(qint64 bytes)
{
    // Odd counts round down: 7 bytes give three CR LF, 6 bytes.
    return QByteArray("\r\n").repeated(qsizetype(bytes / 2));
}

QByteArray makeOneLine(quint32 seed, qint64 bytes)
{
    QByteArray out = makeNotes(seed, bytes);
    // Each CR LF becomes two spaces, so the size stays the same and the text has no line breaks
    // left.
    out.replace("\r\n", "  ");
    return out;
}

QByteArray makeOneWord(qint64 bytes)
{
    const QByteArray syllables =
        toWindows1252(u"kurzwellenrundfunkübertragungsstörungsmeldungsverzeichnisgrößen"_s);
    const QByteArray end = LastLineNotesTerm.toLatin1();
    QByteArray out;
    out.reserve(qsizetype(bytes));
    // Each round appends at most the room left before `end`. The loop stops with exactly bytes -
    // end.size() bytes, so the result is `bytes` long whenever `bytes` is at least end.size(), and
    // just `end` otherwise.
    while (out.size() + end.size() < bytes)
        out += syllables.left(qsizetype(bytes) - end.size() - out.size());
    return out + end;
}

QByteArray toWindows1252(const QString& text)
{
    // The characters of 0x80-0x9F; every other byte is the Latin-1 character of that code.
    static constexpr char16_t High[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
    };
    // Every UTF-16 unit gives exactly one byte. A character outside Windows-1252, each half of a
    // surrogate pair among them, becomes '?'.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* byte = out.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *byte++ = char(u);
            continue;
        }
        // The position in High gives the byte: U+20AC is entry 0 and becomes 0x80, and U+2013 is
        // entry 22 and becomes 0x96.
        const auto* hit = std::find(std::begin(High), std::end(High), u);
        *byte++ = hit != std::end(High) && u != 0 ? char(0x80 + (hit - std::begin(High))) : '?';
    }
    return out;
}

QString tableCode(int number, int letters, bool mixedCase)
{
    QString out;
    // Writes `number` in base 26, prepending from the lowest digit. With mixedCase only the last
    // letter is a capital: 3 with two letters gives "aD". Digits beyond `letters` are dropped.
    for (int i = 0; i < letters; ++i) {
        const char base = (mixedCase && i > 0) ? 'a' : 'A';
        out.prepend(QChar(base + number % 26));
        number /= 26;
    }
    return out;
}

QString makeCodeTables()
{
    // Lines end in a bare '\n' here. makeNotesWithCodeTables turns them into CR LF after the
    // conversion.
    QString t = QStringLiteral("\n   I. Language codes\n\n");
    for (int i = 0; i < 400; ++i) {
        const QString c = tableCode(i * 7 + 3, 2 + i % 2, true);
        t += QStringLiteral("   %1%2\n")
                 .arg(c.leftJustified(5),
                      QStringLiteral("Language number %1").arg(i).leftJustified(45) +
                          QStringLiteral("(l%1)").arg(i % 100));
        // Rows 0, 40, 80 and so on get an indented follow-up line that is not a code.
        if (i % 40 == 0)
            t += QStringLiteral("         spoken in the hills, see also number %1\n").arg(i + 1);
    }
    t += QStringLiteral("\n   II. Country codes\n\n");
    for (int i = 0; i < 250; ++i)
        t += QStringLiteral("   %1 Country number %2%3\n")
                 .arg(tableCode(i * 11 + 5, 3, false), QString::number(i), i % 50 == 0 ? " *" : "");
    t += QStringLiteral("\n   III. Target-area codes\n\n");
    for (int i = 0; i < 80; ++i)
        t += QStringLiteral("   %1 - Area number %2\n").arg(tableCode(i * 13 + 1, 3, true)).arg(i);
    t += QStringLiteral("   C.. - central part of an area\n\n   IV. Transmitter-site codes\n\n");
    for (int i = 0; i < 250; ++i) {
        // Site codes use the same formula as the country codes, so site block i carries country
        // code i.
        t += QStringLiteral("   %1: ").arg(tableCode(i * 11 + 5, 3, false));
        for (int s = 0; s < 4; ++s) {
            // The eight spaces line the later sites up under the first, after "   XYZ: ".
            if (s > 0)
                t += QStringLiteral("        ");
            // The arg calls fill %1 to %7 in order. For i = 0, s = 0 this gives "a-Site 0 of 0
            // 10N00-000E00".
            t += QStringLiteral("%1-Site %2 of %3 %4N%5-%6E%7\n")
                     .arg(QChar('a' + s))
                     .arg(s)
                     .arg(i)
                     .arg(10 + i % 60)
                     .arg(i % 60, 2, 10, QChar('0'))
                     .arg(i % 170, 3, 10, QChar('0'))
                     .arg((i * 7) % 60, 2, 10, QChar('0'));
        }
    }
    t += QStringLiteral("Further sites are listed on the web page.\n");
    return t;
}

QByteArray makeNotesWithCodeTables(quint32 seed, qint64 bytes)
{
    // The tables are converted first, so their byte size is known before the prose is sized.
    const QByteArray tables = toWindows1252(makeCodeTables()).replace("\n", "\r\n");
    const qint64 prose = std::max<qint64>(0, bytes - tables.size());
    // makeNotes returns at least `prose` bytes, and left cuts it to exactly that, so the file is
    // `bytes` long unless the tables alone are longer. The cut can fall inside a line, but the
    // tables begin with a line break.
    return makeNotes(seed, prose).left(qsizetype(prose)) + tables;
}

bool writeBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    QFile file(path);
    // Truncate empties an existing file. A short write or a failed flush counts as failure too,
    // and the file is closed when `file` goes out of scope.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        // `error` may be null, in which case only the return value reports the failure.
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace largefiles
