// make_samples: writes the sample broadcast schedule that tolvar ships.
//
//   make_samples <output-folder>
//
// Writes tolvar.csv (the schedule) and read.txt (notes on it). Both files are
// Windows-1252 with CR LF line endings, like the schedules tolvar is meant to
// read. Every station, site and programme in them is made up. The output is
// generated from a fixed seed and is identical on every run.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Encoding

// Converts to Windows-1252. The data sticks to the part of it that is the
// same in ISO-8859-1 (no bytes 0x80-0x9F, so no curly quotes, dashes or the
// euro sign): a reader decoding the file as Latin-1 then sees the same text.
// Anything else is a mistake in the data below and stops the program instead
// of being replaced silently.
QByteArray toCp1252(const QString& text)
{
    QByteArray out;
    for (char32_t c : text.toUcs4()) {
        if (c >= 0x80 && (c < 0xA0 || c > 0xFF)) {
            std::fprintf(stderr,
                         "make_samples: U+%04X is outside the Latin-1 part of Windows-1252\n",
                         unsigned(c));
            std::exit(1);
        }
        out.append(char(c));
    }
    return out;
}

bool writeLines(const QString& path, const std::vector<QString>& lines)
{
    QByteArray data;
    for (const QString& line : lines) {
        data.append(toCp1252(line));
        data.append("\r\n");
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
        std::fprintf(stderr, "make_samples: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Random numbers. std::mt19937 gives the same sequence everywhere; the
// standard distributions don't, so we only use the raw generator.

class Random {
public:
    explicit Random(uint32_t seed) : m_gen(seed) {}
    int below(int n) { return int(m_gen() % uint32_t(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T> const T& pick(const std::vector<T>& v)
    {
        return v[size_t(below(int(v.size())))];
    }

private:
    std::mt19937 m_gen;
};

// ---------------------------------------------------------------------------
// The made-up broadcasters

enum class Kind {
    International, // big shortwave service, several languages and targets
    Regional,      // domestic or regional shortwave (tropical and lower bands)
    Hobby,         // small private or club station, irregular, low power
    Experimental,  // digital trials
    MediumWave,    // local medium wave station
};

struct Target {
    const char* area;
    int azimuth; // degrees; -1 for a non-directional aerial
};

struct Station {
    const char* name;
    const char* country;
    Kind kind;
    std::vector<const char*> languages; // first one is the main language
    std::vector<const char*> sites;     // first one is the home site
    std::vector<int> powers;            // kW
    std::vector<Target> targets;
    int entries;
    int drmPercent = 0; // share of entries sent in DRM
};

// Relay sites that rent airtime to other broadcasters.
const char* const kRelayKaltenbrunn = "Kaltenbrunn";
const char* const kRelayVilar = "Vilar dos Ventos";
const char* const kRelayIleGrise = "Île-Grise";

const std::vector<Station>& stations()
{
    static const std::vector<Station> list = {
        {"Radio Bergström",
         "S",
         Kind::International,
         {"Schwedisch", "Englisch", "Deutsch"},
         {"Hälleberga", kRelayKaltenbrunn},
         {100, 250},
         {{"Nordeuropa", 20}, {"Mitteleuropa", 190}, {"Nordamerika", 300}, {"Westeuropa", 230}},
         13,
         10},
        {"Rádio Atlântico Livre",
         "POR",
         Kind::International,
         {"Portugiesisch", "Englisch", "Französisch"},
         {kRelayVilar},
         {250, 300},
         {{"Südamerika", 230}, {"Westafrika", 175}, {"Südliches Afrika", 160}, {"Westeuropa", 40}},
         15,
         5},
        {"Stimme von Südhöhe",
         "D",
         Kind::International,
         {"Deutsch", "Englisch", "Spanisch", "Russisch"},
         {"Südhöhe-Kranzberg", kRelayKaltenbrunn},
         {250, 500},
         {{"Europa", -1},
          {"Osteuropa", 75},
          {"Nordamerika", 300},
          {"Südamerika", 240},
          {"Naher Osten", 125}},
         19,
         15},
        {"La Voix de l'Étoile",
         "F",
         Kind::International,
         {"Französisch", "Englisch", "Arabisch"},
         {"Mont-Aigrelet", kRelayIleGrise},
         {250, 500},
         {{"Westafrika", 190}, {"Nordafrika", 170}, {"Naher Osten", 110}, {"Karibik", 260}},
         16,
         5},
        {"Glückswelle Ost",
         "AUT",
         Kind::International,
         {"Deutsch", "Englisch", "Ungarisch"},
         {"Großbärnbach"},
         {100},
         {{"Mitteleuropa", -1}, {"Osteuropa", 80}, {"Südeuropa", 160}},
         9},
        {"Señal Andina",
         "PRU",
         Kind::Regional,
         {"Spanisch", "Quechua"},
         {"Cerro Ñaupa"},
         {5, 10},
         {{"Inland", -1}, {"Südamerika", 140}},
         7},
        {"Radio Fjällsång",
         "NOR",
         Kind::Regional,
         {"Norwegisch", "Samisch"},
         {"Høgstøl"},
         {50},
         {{"Nordeuropa", -1}, {"Nordatlantik", 280}},
         6},
        {"Radio Alpenglühn",
         "SUI",
         Kind::International,
         {"Deutsch", "Französisch", "Italienisch", "Rätoromanisch"},
         {"Pizzo Brüll", kRelayIleGrise},
         {100, 250},
         {{"Europa", -1}, {"Südamerika", 235}, {"Ostasien", 60}},
         12,
         25},
        {"Onda Mediterránea Libre",
         "E",
         Kind::International,
         {"Spanisch", "Katalanisch", "Englisch"},
         {"Peñascal"},
         {100, 200},
         {{"Südeuropa", 90}, {"Mittelamerika", 265}, {"Nordafrika", 180}},
         10},
        {"Welle Moorbrück",
         "D",
         Kind::Regional,
         {"Deutsch", "Plattdeutsch"},
         {"Moorbrück"},
         {10},
         {{"Mitteleuropa", -1}},
         5},
        {"Radio Cumbre Dorada",
         "ARG",
         Kind::International,
         {"Spanisch", "Englisch", "Deutsch"},
         {"General Ibáñez"},
         {100},
         {{"Südamerika", -1}, {"Europa", 45}, {"Nordamerika", 340}},
         10},
        {"Rádio Ipê Amarelo",
         "BRA",
         Kind::Regional,
         {"Portugiesisch"},
         {"Lagoa do Ipê"},
         {10, 25},
         {{"Inland", -1}, {"Südamerika", 200}},
         7},
        {"Ondes Boréales",
         "CAN",
         Kind::International,
         {"Französisch", "Englisch", "Inuktitut"},
         {"Baie-des-Brumes"},
         {100, 250},
         {{"Nordamerika", -1}, {"Europa", 55}, {"Karibik", 170}},
         10,
         10},
        {"Radio Kauri Coast",
         "NZL",
         Kind::International,
         {"Englisch", "Maori"},
         {"Wairangi Flat"},
         {100},
         {{"Ozeanien", 20}, {"Pazifik", 40}, {"Südostasien", 300}},
         9,
         20},
        {"Voice of the Tamarind Hills",
         "IND",
         Kind::International,
         {"Hindi", "Englisch", "Tamil"},
         {"Tamarind Ghat"},
         {250, 500},
         {{"Südasien", -1}, {"Naher Osten", 290}, {"Ostafrika", 250}, {"Südostasien", 95}},
         13},
        {"Radio Kiri no Oto",
         "J",
         Kind::International,
         {"Japanisch", "Englisch", "Chinesisch"},
         {"Yamabuki-Hara"},
         {300},
         {{"Ostasien", 270}, {"Südostasien", 230}, {"Nordamerika", 45}},
         10},
        {"Stimme der Heide",
         "D",
         Kind::Regional,
         {"Deutsch"},
         {"Heidkrug"},
         {1, 5},
         {{"Mitteleuropa", -1}},
         4},
        {"Radio Mélodie Sahel",
         "MLI",
         Kind::Regional,
         {"Französisch", "Bambara"},
         {"Kéniéba-Plateau"},
         {50},
         {{"Westafrika", -1}},
         6},
        {"Rádio Sertão Aberto",
         "BRA",
         Kind::Regional,
         {"Portugiesisch"},
         {"Serra do Jatobá"},
         {10},
         {{"Inland", -1}},
         4},
        {"Radio Kuutamo",
         "FIN",
         Kind::International,
         {"Finnisch", "Schwedisch", "Englisch"},
         {"Hämeenselkä"},
         {100},
         {{"Nordeuropa", -1}, {"Mitteleuropa", 210}},
         7,
         30},
        {"Kystradio Ærøby",
         "DNK",
         Kind::Regional,
         {"Dänisch", "Englisch"},
         {"Ærøby Strand"},
         {10},
         {{"Nordeuropa", -1}, {"Nordatlantik", 300}},
         4},
        {"Evangeliumsstimme Weißtal",
         "D",
         Kind::International,
         {"Deutsch", "Englisch", "Russisch", "Französisch", "Suaheli", "Arabisch"},
         {kRelayKaltenbrunn, kRelayVilar},
         {100, 250},
         {{"Europa", -1},
          {"Osteuropa", 70},
          {"Ostafrika", 145},
          {"Westafrika", 185},
          {"Naher Osten", 120}},
         16},
        {"Emisora Brisa Caribeña",
         "DOM",
         Kind::Regional,
         {"Spanisch", "Englisch"},
         {"Loma del Aljibe"},
         {50},
         {{"Karibik", -1}, {"Mittelamerika", 250}},
         5},
        {"DRM-Versuchssender Lindenhügel",
         "D",
         Kind::Experimental,
         {"Deutsch", "Englisch"},
         {"Lindenhügel"},
         {10, 30},
         {{"Mitteleuropa", -1}, {"Europa", 190}},
         6,
         100},
        {"Radio Oasis Bleue",
         "MRC",
         Kind::International,
         {"Arabisch", "Französisch", "Spanisch"},
         {"Aït Zerga"},
         {250},
         {{"Nordafrika", -1}, {"Westeuropa", 20}, {"Naher Osten", 85}},
         9},
        {"Saut an-Nakhil",
         "EGY",
         Kind::International,
         {"Arabisch", "Englisch", "Französisch"},
         {"Wadi Nakhla"},
         {250, 500},
         {{"Naher Osten", 90}, {"Nordafrika", 270}, {"Europa", 320}, {"Ostafrika", 165}},
         10},
        {"Sauti ya Mlima Kijani",
         "KEN",
         Kind::Regional,
         {"Suaheli", "Englisch"},
         {"Mlima Kijani"},
         {50, 100},
         {{"Ostafrika", -1}},
         6},
        {"Radio Steppenwind",
         "KAZ",
         Kind::International,
         {"Kasachisch", "Russisch", "Deutsch"},
         {"Aqtoghai"},
         {100},
         {{"Zentralasien", -1}, {"Europa", 290}},
         7},
        {"Radio Möwenkap",
         "D",
         Kind::Hobby,
         {"Deutsch", "Plattdeutsch", "Englisch"},
         {"Möwenkap-Deich"},
         {1},
         {{"Mitteleuropa", -1}},
         4},
        {"Rádio Maré Alta",
         "CPV",
         Kind::Regional,
         {"Portugiesisch", "Kreolisch"},
         {"Ponta do Sal Grosso"},
         {25},
         {{"Westafrika", -1}, {"Inland", -1}},
         4},
        {"Radio Høgfjell Kringkast",
         "NOR",
         Kind::International,
         {"Norwegisch", "Englisch"},
         {"Høgstøl", kRelayKaltenbrunn},
         {100},
         {{"Nordeuropa", -1}, {"Nordamerika", 290}, {"Europa", 180}},
         7},
        {"Radio Lagon Turquoise",
         "NCL",
         Kind::Regional,
         {"Französisch", "Englisch"},
         {"Baie des Tortues"},
         {20},
         {{"Ozeanien", -1}, {"Pazifik", 60}},
         5},
        {"Kurzwellenfreunde Ährental",
         "D",
         Kind::Hobby,
         {"Deutsch", "Englisch", "Esperanto"},
         {"Ährental", kRelayKaltenbrunn},
         {1, 10},
         {{"Mitteleuropa", -1}, {"Europa", 230}},
         6},
        {"Radio Nachtfalke",
         "HOL",
         Kind::Hobby,
         {"Niederländisch", "Englisch", "Deutsch"},
         {"Veendijk"},
         {1},
         {{"Westeuropa", -1}},
         4},
        {"Radio Äolus",
         "GRC",
         Kind::International,
         {"Griechisch", "Englisch", "Deutsch"},
         {"Ákra Lefki"},
         {100},
         {{"Südeuropa", -1}, {"Mitteleuropa", 320}, {"Australien", 105}},
         7},
        {"Radio Tierra Fénix",
         "MEX",
         Kind::Regional,
         {"Spanisch", "Náhuatl"},
         {"San Andrés Tlaloc"},
         {10, 50},
         {{"Mittelamerika", -1}, {"Nordamerika", 0}},
         5},
        {"Radio Savanne Dorée",
         "AFS",
         Kind::International,
         {"Englisch", "Afrikaans", "Französisch", "Portugiesisch"},
         {"Klipfontein-Süd"},
         {250},
         {{"Südliches Afrika", -1}, {"Ostafrika", 20}, {"Westafrika", 330}, {"Europa", 355}},
         10},
        {"Radio Türkisbucht",
         "TUR",
         Kind::International,
         {"Türkisch", "Englisch", "Deutsch"},
         {"Kayaçal Tepe"},
         {250},
         {{"Europa", 300}, {"Naher Osten", 120}, {"Zentralasien", 70}},
         8},
        // Local medium wave.
        {"Mittelwelle Mühlbach",
         "D",
         Kind::MediumWave,
         {"Deutsch"},
         {"Mühlbach am Ried"},
         {5, 20},
         {{"Inland", -1}},
         3},
        {"Radio Cañada Verde",
         "E",
         Kind::MediumWave,
         {"Spanisch"},
         {"Cañada Verde"},
         {10, 50},
         {{"Inland", -1}},
         3},
        {"Radio Côte Sauvage",
         "F",
         Kind::MediumWave,
         {"Französisch", "Bretonisch"},
         {"Pointe-aux-Goélands"},
         {20},
         {{"Inland", -1}},
         3},
        {"Stimme von Südhöhe",
         "D",
         Kind::MediumWave,
         {"Deutsch"},
         {"Südhöhe-Kranzberg"},
         {300},
         {{"Europa", -1}},
         3},
        {"Radio Alpenglühn",
         "SUI",
         Kind::MediumWave,
         {"Deutsch", "Italienisch"},
         {"Pizzo Brüll"},
         {100},
         {{"Mitteleuropa", -1}},
         2},
        {"Welle Ostkap Nord",
         "FIN",
         Kind::MediumWave,
         {"Finnisch", "Schwedisch"},
         {"Öja"},
         {10},
         {{"Inland", -1}},
         2},
        {"Radio Grünland-Heimat",
         "AUT",
         Kind::MediumWave,
         {"Deutsch"},
         {"Großbärnbach"},
         {50},
         {{"Mitteleuropa", -1}},
         3},
        {"Saut an-Nakhil",
         "EGY",
         Kind::MediumWave,
         {"Arabisch"},
         {"Wadi Nakhla"},
         {1000},
         {{"Naher Osten", -1}},
         2},
    };
    return list;
}

// ---------------------------------------------------------------------------
// Frequencies

struct Band {
    int low, high; // kHz
    int step;
};

// Shortwave broadcast bands, roughly from low to high.
const std::vector<Band> kTropicalBands = {{3900, 4000, 5}, {4750, 5060, 5}};
const std::vector<Band> kNightBands = {{5900, 6200, 5}, {7200, 7450, 5}, {9400, 9900, 5}};
const std::vector<Band> kDayBands = {{11600, 12100, 5}, {13570, 13870, 5}, {15100, 15800, 5}};
const std::vector<Band> kHighBands = {{17480, 17900, 5}, {21450, 21850, 5}, {25670, 26100, 5}};

struct Schedule {
    Random rng{0x70175a11u};
    // Channels handed out per band. Kept small so that several stations end
    // up sharing a frequency at different times, as in real schedules.
    std::map<int, std::vector<int>> channelPool;
    // Frequency a station uses in a band, so entries repeat their frequencies.
    std::map<std::pair<std::string, int>, std::vector<int>> stationChannels;
    std::set<int> usedMw;

    int channelFor(const Station& s, const std::vector<Band>& bands, bool fresh)
    {
        const int bandIndex = rng.below(int(bands.size()));
        const Band& band = bands[size_t(bandIndex)];
        auto& own = stationChannels[{s.name, band.low}];
        if (!own.empty() && !fresh && (own.size() > 1 || !rng.chance(30)))
            return own[size_t(rng.below(int(own.size())))];

        auto& pool = channelPool[band.low];
        int f;
        if (pool.size() >= 7 || (!pool.empty() && rng.chance(35))) {
            f = pool[size_t(rng.below(int(pool.size())))];
        } else {
            const int steps = (band.high - band.low) / band.step;
            f = band.low + band.step * rng.below(steps + 1);
            pool.push_back(f);
        }
        if (std::find(own.begin(), own.end(), f) == own.end())
            own.push_back(f);
        return f;
    }

    int mediumWaveChannel()
    {
        for (;;) {
            const int f = 531 + 9 * rng.below((1602 - 531) / 9 + 1);
            if (usedMw.insert(f).second)
                return f;
        }
    }
};

QString timeSpan(int startMin, int lengthMin)
{
    int end = startMin + lengthMin;
    // Midnight is written 2400 at the end of a span that stops there.
    if (end > 24 * 60)
        end -= 24 * 60;
    return QString::asprintf("%02d%02d-%02d%02d", startMin / 60, startMin % 60, end / 60, end % 60);
}

// The days column in the publisher's forms: empty for every day, digits with 1 = Monday,
// English two-letter names alone, in lists, run together and as ranges that may wrap the week,
// the n-th weekday of the month ("1.Sa"), and irregular words ("irr", "irrSa").
const std::vector<QString> kDaysCommon = {
    "",      "",      "",     "",      "",   "",   "",    "",      "",      "",   "",    "",
    "Mo-Fr", "12345", "SaSu", "Sa-Su", "67", "Su", "135", "Tu,Fr", "We-Mo", "Sa", "246", "Th-Mo"};
const std::vector<QString> kDaysHobby = {"irr",  "irr",  "irrSa", "irrSu", "Sa", "Su",
                                         "SaSu", "1.Sa", "3.Su",  "Fr-Su", "6",  "7"};

// When a row is valid in the year: the persistence code (column 9) and the first and last date
// (columns 10 and 11, "DDMM", a bracketed note after a date does not count).
struct Validity {
    const char* code;
    const char* first;
    const char* last;
};
const Validity kWholeYear = {"1", "", ""};
const Validity kFebruary = {"3", "0102", "2902"};
const Validity kFeastDay = {"3", "", ""};
const std::vector<Validity> kValidities = {
    kWholeYear,
    kWholeYear,
    kWholeYear,
    kWholeYear,
    kWholeYear,
    kWholeYear,
    kWholeYear,
    kWholeYear,
    kWholeYear,
    kWholeYear,
    {"2", "2903", "2510"},   // the summer season
    {"2", "2610", "2803"},   // the winter season, across the new year
    {"2", "", "3110[0924]"}, // until the end of October, a note after it
    {"2", "0111", ""},       // from November to the end of the year
    {"2", "0103", "3010"},
    {"2", "[0923]", ""}, // a note alone: no date
};

struct Row {
    int khz;
    int startMin;
    QString fields[11];
};

std::vector<Row> buildSchedule()
{
    Schedule sch;
    Random& rng = sch.rng;
    std::vector<Row> rows;

    // Minutes already taken per station and frequency, so a station never
    // has two programmes on one frequency at the same time.
    std::map<std::pair<std::string, int>, std::vector<bool>> busy;
    // Number of stations on the air per frequency and minute.
    std::map<int, std::vector<uint8_t>> onAir;

    auto addRow = [&](int khz, int start, int length, const QString& days, const Station& s,
                      const char* language, const Target& target, const QString& remark,
                      const Validity& valid) {
        auto& minutes = busy[{s.name, khz}];
        if (minutes.empty())
            minutes.assign(24 * 60, false);
        auto& users = onAir[khz];
        if (users.empty())
            users.assign(24 * 60, 0);
        int others = 0;
        for (int m = start; m < start + length; ++m) {
            if (minutes[size_t(m % (24 * 60))])
                return false;
            others = std::max(others, int(users[size_t(m % (24 * 60))]));
        }
        // Two stations on one frequency at the same time happens (they aim
        // at different regions), but only now and then.
        if (others >= 2 || (others == 1 && !rng.chance(12)))
            return false;
        for (int m = start; m < start + length; ++m) {
            minutes[size_t(m % (24 * 60))] = true;
            ++users[size_t(m % (24 * 60))];
        }
        const QString span = timeSpan(start, length);
        Row r;
        r.khz = khz;
        r.startMin = start;
        r.fields[0] = QString::number(khz);
        r.fields[1] = span;
        r.fields[2] = days;
        r.fields[3] = QString::fromUtf8(s.country);
        r.fields[4] = QString::fromUtf8(s.name);
        r.fields[5] = QString::fromUtf8(language);
        r.fields[6] = QString::fromUtf8(target.area);
        r.fields[7] = remark;
        r.fields[8] = QString::fromUtf8(valid.code);
        r.fields[9] = QString::fromUtf8(valid.first);
        r.fields[10] = QString::fromUtf8(valid.last);
        rows.push_back(r);
        return true;
    };

    for (const Station& s : stations()) {
        if (s.kind == Kind::MediumWave) {
            const int khz = sch.mediumWaveChannel();
            const int dayPower = s.powers.back();
            const int nightPower = s.powers.front();
            const Target& t = s.targets.front();
            if (s.entries >= 3) {
                // Full power by day, reduced at night.
                addRow(khz, 4 * 60, 18 * 60, "", s, s.languages.front(), t, "", kWholeYear);
                addRow(khz, 22 * 60, 6 * 60, "", s, s.languages.front(), t,
                       nightPower == dayPower ? QStringLiteral("VAR") : QString(), kWholeYear);
                // A weekly extra: a programme in the second language, or a
                // special broadcast.
                const int hour = 6 + rng.below(14);
                if (s.languages.size() > 1) {
                    addRow(khz, hour * 60, 60, rng.pick(kDaysCommon), s, s.languages[1], t, "",
                           kWholeYear);
                } else {
                    static const std::vector<QString> special = {"FEB", "TEST", "VAR", "FEB"};
                    const QString remark = rng.pick(special);
                    addRow(khz, hour * 60, 120, remark == "TEST" ? "test" : "Su", s,
                           s.languages.front(), t, remark,
                           remark == "FEB" ? kFebruary : kWholeYear);
                }
            } else {
                // On air all day, every day of the year.
                addRow(khz, 0, 24 * 60, "", s, s.languages.front(), t, "", kWholeYear);
                if (s.languages.size() > 1)
                    addRow(khz, 19 * 60, 30, "Mo-Fr", s, s.languages[1], t, "", kWholeYear);
                else
                    addRow(khz, 23 * 60, 60, "tent", s, s.languages.front(), t, "DRM TEST",
                           kWholeYear);
            }
            continue;
        }

        // Domestic services on the tropical bands run round the clock, every day of the year.
        if (s.kind == Kind::Regional) {
            addRow(sch.channelFor(s, kTropicalBands, true), 0, 24 * 60, "", s, s.languages.front(),
                   s.targets.front(), "", kWholeYear);
        }

        // Feast-day programmes: a day and a month in the days column.
        if (s.kind == Kind::International && rng.chance(40)) {
            static const std::vector<std::pair<QString, int>> feasts = {
                {"24Dec", 22 * 60 + 30}, {"25Dec", 9 * 60}, {"1Jan", 10 * 60}, {"12Apr", 18 * 60}};
            static size_t nextFeast = 0;
            const auto& [days, start] = feasts[nextFeast++ % feasts.size()];
            addRow(sch.channelFor(s, kNightBands, true), start, 120, days, s, s.languages.front(),
                   s.targets.front(), "", kFeastDay);
        }

        int made = 0;
        int attempts = 0;
        while (made < s.entries && attempts++ < s.entries * 12) {
            // When: international services spread over the day; small stations
            // prefer evenings and weekends.
            int hour;
            if (s.kind == Kind::Hobby || s.kind == Kind::Regional)
                hour = rng.chance(70) ? 16 + rng.below(8) : rng.below(24);
            else
                hour = rng.below(24);
            static const std::vector<int> quarter = {0, 0, 0, 0, 30, 30, 15, 45};
            int minute = rng.pick(quarter);
            static const std::vector<int> lengths = {30, 30, 60, 60, 60, 60, 90, 120, 120, 180};
            static const std::vector<int> shortLengths = {15, 30, 30, 60, 60, 120};
            int length = (s.kind == Kind::Hobby || s.kind == Kind::Regional)
                             ? rng.pick(shortLengths)
                             : rng.pick(lengths);
            if (s.kind == Kind::Regional && rng.chance(25)) {
                minute = 0;
                length = 4 * 60 + 60 * rng.below(4); // long domestic blocks
            }
            int start = hour * 60 + minute;
            if (start + length > 24 * 60 && !rng.chance(40))
                start = 24 * 60 - length; // most spans stop at or before midnight

            // Which band: low frequencies at night, high ones by day.
            const int mid = (start + length / 2) / 60 % 24;
            const bool night = mid >= 19 || mid < 5;
            const std::vector<Band>* bands;
            if (s.kind == Kind::Regional)
                bands = night || rng.chance(50) ? &kTropicalBands : &kNightBands;
            else if (s.kind == Kind::Hobby)
                bands = rng.chance(60) ? &kNightBands : &kTropicalBands;
            else if (night)
                bands = &kNightBands;
            else if (mid >= 9 && mid < 16 && rng.chance(45))
                bands = &kHighBands;
            else
                bands = rng.chance(70) ? &kDayBands : &kNightBands;

            const bool drm = s.drmPercent > 0 && rng.below(100) < s.drmPercent;
            int khz = sch.channelFor(s, *bands, drm && s.kind != Kind::Experimental);

            const Target& target = rng.chance(55) ? s.targets.front() : rng.pick(s.targets);
            const char* language = rng.chance(50) ? s.languages.front() : rng.pick(s.languages);
            const char* site = rng.chance(70) ? s.sites.front() : rng.pick(s.sites);
            // Hobby stations go through their forms in turn, so that each of them occurs.
            static size_t nextHobbyDays = 0;
            QString days = s.kind == Kind::Hobby ? kDaysHobby[nextHobbyDays++ % kDaysHobby.size()]
                                                 : rng.pick(kDaysCommon);
            const Validity& valid = s.kind == Kind::Hobby ? kWholeYear : rng.pick(kValidities);

            QStringList remark;
            if (drm) {
                remark << "DRM";
                if (s.kind == Kind::Experimental && rng.chance(60)) {
                    remark << "TEST";
                    days = "test";
                }
            }
            if (s.kind == Kind::Hobby) {
                remark << "IRR";
                if (rng.chance(40)) {
                    remark << "USB";
                    khz += 1 + rng.below(4); // sideband stations sit off the 5 kHz raster
                    // The publisher writes the mode in the days column now and then.
                    if (rng.chance(40))
                        days = rng.chance(70) ? "USB" : "LSB";
                }
            } else if (s.kind == Kind::Regional && rng.chance(12)) {
                remark << "IRR";
            }
            if (!drm && s.kind != Kind::Hobby && rng.chance(4))
                remark << "TEST";
            const bool february = rng.chance(4);
            if (february)
                remark << "FEB";
            if (rng.chance(5))
                remark << "VAR";
            // Airtime bought on another site is marked as a relay.
            if (std::string(site) != s.sites.front())
                remark << "RLY";

            if (!addRow(khz, start, length, days, s, language, target, remark.join(' '),
                        february ? kFebruary : valid))
                continue;
            ++made;

            // Now and then a standby frequency for the same programme.
            if (!drm && s.kind == Kind::International && rng.chance(12)) {
                const int alt = sch.channelFor(s, *bands, true);
                if (alt != khz) {
                    QStringList altRemark = remark;
                    altRemark.removeAll("TEST");
                    altRemark.prepend("ALT");
                    // The publisher marks some standby rows in the days column as well.
                    addRow(alt, start, length, rng.chance(30) ? QStringLiteral("alt") : days, s,
                           language, target, altRemark.join(' '), valid);
                }
            }
        }
    }

    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return std::tie(a.khz, a.startMin, a.fields[4]) < std::tie(b.khz, b.startMin, b.fields[4]);
    });
    return rows;
}

std::vector<QString> csvLines()
{
    std::vector<QString> lines;
    lines.push_back(
        QStringLiteral("kHz;Zeit UTC;Tage;Land;Station;Sprache;Zielgebiet;Bemerkung;P;Start;Stop"));
    for (const Row& r : buildSchedule()) {
        QStringList fields;
        for (const QString& f : r.fields) {
            if (f.contains(';') || f.contains('"')) {
                std::fprintf(stderr, "make_samples: field needs quoting: %s\n", qPrintable(f));
                std::exit(1);
            }
            fields << f;
        }
        lines.push_back(fields.join(';'));
    }
    return lines;
}

// ---------------------------------------------------------------------------
// read.txt

const char* const kNotes = R"(TOLVAR - Kurzwellen-Sendeplan
Hinweise zur Datei tolvar.csv
=============================

Die Datei tolvar.csv enthält den Sendeplan mit einer Zeile pro Sendung.
Die Felder sind durch Semikolon getrennt; die erste Zeile enthält die
Spaltenüberschriften. Zeichensatz: Windows-1252 (Westeuropa), Zeilenende
CR LF. Alle Stationen, Standorte und Sendungen sind frei erfunden und dienen
nur als Beispieldaten für das Programm.

Die Zeilen sind nach Frequenz und Beginn sortiert. Alle Zeiten sind in UTC
(Weltzeit) angegeben; in Mitteleuropa gilt im Winter UTC + 1 Stunde, im
Sommer UTC + 2 Stunden.

Spalten
-------
 1  kHz          Frequenz in Kilohertz
 2  Zeit UTC     Sendezeit von-bis, z.B. 1830-1900; 2400 = Mitternacht.
                 Geht eine Sendung über Mitternacht, ist die Endzeit kleiner
                 als die Anfangszeit (z.B. 2330-0030).
 3  Tage         Sendetage, siehe unten
 4  Land         Land der Station (Kürzel, siehe unten)
 5  Station      Name der Station bzw. des Programms
 6  Sprache      Sprache der Sendung
 7  Zielgebiet   Gebiet, für das die Sendung bestimmt ist; "Inland" heißt
                 Versorgung des eigenen Landes
 8  Bemerkung    Abkürzungen, siehe unten; mehrere sind durch Leerzeichen
                 getrennt
 9  P            Beständigkeit: 1 = ganzjährig im Plan, 2 = nur in
                 einem Zeitraum (siehe Start und Stop), 3 = einzelne
                 Sondersendung
10  Start        erster Sendetag als TTMM, z.B. 2903 = 29. März; leer =
                 seit Jahresbeginn
11  Stop         letzter Sendetag als TTMM, z.B. 2510 = 25. Oktober; leer =
                 bis Jahresende. Liegt Stop vor Start (2610 bis 2803), geht
                 der Zeitraum über den Jahreswechsel. Eine Angabe in eckigen
                 Klammern, z.B. 3110[0924], ist nur ein Vermerk und zählt
                 nicht; 2902 gilt in Jahren ohne 29. Februar als 28. Februar.

Abkürzungen in der Spalte Bemerkung
-----------------------------------
DRM  = Digital Radio Mondiale. Digitale Ausstrahlung; zum Empfang ist ein
       DRM-fähiger Empfänger nötig. Auf einem analogen Gerät klingt DRM nur
       wie gleichmäßiges Rauschen.
USB  = oberes Seitenband (Einseitenbandmodulation). USB-Sendungen sind mit
       einem einfachen AM-Empfänger kaum verständlich; den Empfänger auf USB
       schalten. Solche Sender liegen oft neben dem üblichen 5-kHz-Raster.
ALT  = Ausweichfrequenz. Sie wird nur benutzt, wenn die Hauptfrequenz
       gestört ist. Eine ALT-Frequenz ist deshalb häufig stumm; zu jeder
       ALT-Zeile gibt es eine Zeile mit gleicher Zeit auf der Hauptfrequenz.
IRR  = unregelmäßig. Eine Sendung mit IRR findet nicht an jedem der
       angegebenen Tage statt. Hobby- und Kleinststationen senden fast
       immer IRR.
TEST = Testsendung. Eine TEST-Sendung kann ohne Ankündigung ausfallen, die
       Frequenz wechseln oder früher enden.
FEB  = nur im Februar (Sondersendungen zur Winterfestwoche). Außerhalb des
       Februars bleibt eine FEB-Frequenz frei.
RLY  = Relais: Die Sendung läuft über den Sender einer fremden Station
       oder eines Dienstleisters.
VAR  = Sendezeit variabel, meist um ± 30 Minuten.

Kombinationen sind möglich: "DRM TEST" ist eine digitale Testsendung,
"IRR USB" eine unregelmäßige Sendung im oberen Seitenband, "ALT RLY" eine
Ausweichfrequenz auf einem Relaissender.

Tage
----
Leer heißt täglich. Ziffern: 1 = Montag, 2 = Dienstag, 3 = Mittwoch,
4 = Donnerstag, 5 = Freitag, 6 = Samstag, 7 = Sonntag; "135" heißt
Montag, Mittwoch und Freitag. Daneben stehen englische Kürzel: Mo Tu We
Th Fr Sa Su, einzeln ("Su" = Sonntag), als Liste ("Tu,Fr"), aneinander
geschrieben ("SaSu" = Wochenende) oder als Bereich ("Mo-Fr", auch über
das Wochenende hinweg: "We-Mo" = Mittwoch bis Montag). "1.Sa" ist der
erste Samstag im Monat, "3.Su" der dritte Sonntag. Ein Tag mit Monat wie
"24Dec" gilt nur an diesem Datum. "irr", "alt", "tent" und "test" heißen
unregelmäßig, "irrSa" unregelmäßig am Samstag. "USB" oder "LSB" in dieser
Spalte nennen nur die Sendeart: täglich.
Eine Sendung über Mitternacht gehört zu dem Tag, an dem sie beginnt:
"2300-0100" mit "Su" läuft von Sonntag 23 Uhr bis Montag 1 Uhr UTC.

Länderkürzel
------------
AFS  Südafrika            ARG  Argentinien          AUT  Österreich
BRA  Brasilien            CAN  Kanada               CPV  Kap Verde
D    Deutschland          DNK  Dänemark             DOM  Dominikanische Republik
E    Spanien              EGY  Ägypten              F    Frankreich
FIN  Finnland             GRC  Griechenland         HOL  Niederlande
IND  Indien               J    Japan                KAZ  Kasachstan
KEN  Kenia                MEX  Mexiko               MLI  Mali
MRC  Marokko              NCL  Neukaledonien        NOR  Norwegen
NZL  Neuseeland           POR  Portugal             PRU  Peru
S    Schweden             SUI  Schweiz              TUR  Türkei

Frequenzbereiche
----------------
Mittelwelle 531-1602 kHz (9-kHz-Raster), Tropenbänder 3900-4000 und
4750-5060 kHz, danach die Rundfunkbänder bei 6, 7, 9, 12, 13, 15, 17, 21
und 26 MHz. Nachts sind die unteren, tagsüber die oberen Bänder offen.

Tipps zum Empfang
-----------------
- DRM-Sendungen stehen meist bei Stationen, die auch analog senden; die
  analoge Frequenz ist ein guter Test, ob das Zielgebiet erreicht wird.
- Für USB den Empfänger um 1 bis 2 kHz verstimmen, bis die Sprache
  natürlich klingt. Auch Stationen mit IRR nutzen oft USB.
- Bei ALT immer zuerst die Hauptfrequenz versuchen.
- IRR-Sendungen lassen sich am ehesten am Wochenende hören.
- TEST-Sendungen und FEB-Sendungen sind gute Gelegenheiten für
  Empfangsberichte, weil dort wenige Hörer zuhören.
- Eine DRM TEST-Zeile kann wochenlang ausbleiben.
- Über ein Relais (RLY) kommt das Signal oft kräftiger an als vom
  Heimatsender.
- Bei VAR einige Minuten früher einschalten; VAR steht oft bei
  Nachtprogrammen und Sonderübertragungen.
- Mittelwellensender mit 0000-2400 senden rund um die Uhr und versorgen
  vor allem die nähere Umgebung.
- Die FEB-Sendungen beginnen am 1. Februar; im übrigen Jahr ist FEB nur
  ein Merkposten.

Korrekturen und Empfangsberichte bitte an: hoererpost@tolvar.example
)";

std::vector<QString> notesLines()
{
    std::vector<QString> lines;
    const QStringList split = QString::fromUtf8(kNotes).split('\n');
    for (qsizetype i = 0; i < split.size(); ++i) {
        // The raw string ends with a newline; the writer adds the final CR LF.
        if (i == split.size() - 1 && split[i].isEmpty())
            break;
        lines.push_back(split[i]);
    }
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: make_samples <output-folder>\n");
        return 2;
    }
    QDir dir(args.at(1));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "make_samples: cannot create %s\n", qPrintable(args.at(1)));
        return 1;
    }
    const std::vector<QString> csv = csvLines();
    bool ok = writeLines(dir.filePath(QStringLiteral("tolvar.csv")), csv);
    ok &= writeLines(dir.filePath(QStringLiteral("read.txt")), notesLines());
    std::printf("make_samples: %zu broadcasts\n", csv.size() - 1);
    return ok ? 0 : 1;
}
