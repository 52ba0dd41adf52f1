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
    // Collects one byte per code point; only code points below 0x100 get through, so each byte
    // equals its code point, e.g. U+00E4 becomes 0xE4.
    QByteArray out;
    // toUcs4 yields whole code points, so a character beyond the Basic Multilingual Plane arrives
    // as one value above 0xFFFF and is refused here rather than passed on as two surrogate halves.
    for (char32_t c : text.toUcs4()) {
        // Lets 0x00-0x7F and 0xA0-0xFF through and refuses the range 0x80-0x9F and everything
        // above 0xFF.
        if (c >= 0x80 && (c < 0xA0 || c > 0xFF)) {
            std::fprintf(stderr,
                         "make_samples: U+%04X is outside the Latin-1 part of Windows-1252\n",
                         unsigned(c));
            // The exit happens while the bytes are still being assembled, before writeLines opens
            // the file for these lines, so that file is not touched; a file written by an earlier
            // writeLines call stays on disk.
            std::exit(1);
        }
        // Narrowing to char keeps the low eight bits, which after the check above are the whole
        // value.
        out.append(char(c));
    }
    return out;
}

// Builds the complete file in memory and writes it with one call; every line, the last one
// included, gets CR LF. Returns false and names the path when opening fails or the write does not
// take all bytes.
bool writeLines(const QString& path, const std::vector<QString>& lines)
{
    QByteArray data;
    for (const QString& line : lines) {
        data.append(toCp1252(line));
        data.append("\r\n");
    }
    QFile f(path);
    // Comparing the written count with data.size() also treats a short write, such as on a full
    // disk, as a failure.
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
    // The seed alone fixes every value this object will hand out, which is what makes the
    // generated files repeat from run to run.
    explicit Random(uint32_t seed) : m_gen(seed) {}
    // Returns 0..n-1 by reducing the raw 32-bit output modulo n; n must be at least 1. Example: a
    // raw value of 10 gives below(4) == 2.
    int below(int n) { return int(m_gen() % uint32_t(n)); }
    // True when a draw from 0..99 is below percent: chance(30) holds for 30 of the 100 values,
    // chance(0) never and chance(100) always, and each call consumes one draw either way.
    bool chance(int percent) { return below(100) < percent; }
    // Uniform choice by index through below(size); v must not be empty.
    template <typename T> const T& pick(const std::vector<T>& v)
    {
        return v[size_t(below(int(v.size())))];
    }

private:
    // The only state. Every below, chance and pick advances it, so adding, removing or reordering
    // a single draw anywhere changes every value drawn after it, and with that the rest of the
    // schedule.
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

// A destination of a station's broadcasts, as written into the target column.
struct Target {
    // A code from kTargets, or "Inland", which addRow replaces with the station's own country
    // code.
    const char* area;
    int azimuth; // degrees; -1 for a non-directional aerial
};

struct Station {
    // Also the key of busy and stationChannels, so two table entries with the same name, such as a
    // shortwave service and a medium-wave station of that name, share those entries.
    const char* name;
    // A key of kCountries (codesExplained checks it) and compared with Site::country by siteRemark
    // to decide how a site is written.
    const char* country;
    Kind kind;
    // An entry such as "F,E" reaches the language column unchanged; codesExplained splits it at
    // the comma and checks each part.
    std::vector<const char*> languages; // first one is the main language
    // Each name must appear in sites(): siteNamed ends the program as soon as a row uses a site it
    // cannot find.
    std::vector<const char*> sites;     // first one is the home site
    // Read only by the medium-wave branch: front() as the night power and back() as the day power,
    // and equal ones mark the night row VAR.
    std::vector<int> powers;            // kW
    // front() is the target of every medium-wave, tropical and feast row and of at least 55% of
    // the regular rows.
    std::vector<Target> targets;
    // For shortwave stations, how many regular rows the main loop tries to make; for medium-wave
    // ones, 3 or more selects the day-and-night plan and fewer the all-day plan.
    int entries;
    // Compared with below(100), so 25 makes about a quarter of the regular rows DRM and 100 makes
    // all of them DRM.
    int drmPercent = 0; // share of entries sent in DRM
};

// Relay sites that rent airtime to other broadcasters.
const char* const kRelayKaltenbrunn = "Kaltenbrunn";
const char* const kRelayVilar = "Vilar dos Ventos";
const char* const kRelayIleGrise = "Île-Grise";

// Built once on first call as a function-local static. buildSchedule walks this list in order and
// draws random numbers for each station, so moving, adding or removing an entry changes the rows
// of every station after it.
const std::vector<Station>& stations()
{
    static const std::vector<Station> list = {
        {"Radio Bergström",
         "S",
         Kind::International,
         {"Sw", "E", "D"},
         {"Hälleberga", kRelayKaltenbrunn},
         {100, 250},
         {{"NEu", 20}, {"CEu", 190}, {"NAm", 300}, {"WEu", 230}},
         13,
         10},
        {"Rádio Atlântico Livre",
         "POR",
         Kind::International,
         {"P", "E", "F"},
         {kRelayVilar},
         {250, 300},
         {{"SAm", 230}, {"WAf", 175}, {"SAf", 160}, {"WEu", 40}},
         15,
         5},
        {"Stimme von Südhöhe",
         "D",
         Kind::International,
         {"D", "E", "S", "R"},
         {"Südhöhe-Kranzberg", kRelayKaltenbrunn},
         {250, 500},
         {{"Eu", -1}, {"EEu", 75}, {"NAm", 300}, {"SAm", 240}, {"ME", 125}},
         19,
         15},
        {"La Voix de l'Étoile",
         "F",
         Kind::International,
         {"F", "E", "A"},
         {"Mont-Aigrelet", kRelayIleGrise},
         {250, 500},
         {{"WAf", 190}, {"NAf", 170}, {"ME", 110}, {"Car", 260}},
         16,
         5},
        {"Glückswelle Ost",
         "AUT",
         Kind::International,
         {"D", "E", "Hu"},
         {"Großbärnbach"},
         {100},
         {{"CEu", -1}, {"EEu", 80}, {"SEu", 160}},
         9},
        {"Señal Andina",
         "PRU",
         Kind::Regional,
         {"S", "Qu"},
         {"Cerro Ñaupa"},
         {5, 10},
         {{"Inland", -1}, {"SAm", 140}},
         7},
        {"Radio Fjällsång",
         "NOR",
         Kind::Regional,
         {"N", "Sam"},
         {"Høgstøl"},
         {50},
         {{"NEu", -1}, {"NAO", 280}},
         6},
        {"Radio Alpenglühn",
         "SUI",
         Kind::International,
         {"D", "F", "I", "Rtr"},
         {"Pizzo Brüll", kRelayIleGrise},
         {100, 250},
         {{"Eu", -1}, {"SAm", 235}, {"EAs", 60}},
         12,
         25},
        {"Onda Mediterránea Libre",
         "E",
         Kind::International,
         {"S", "Cat", "E"},
         {"Peñascal"},
         {100, 200},
         {{"SEu", 90}, {"CAm", 265}, {"NAf", 180}},
         10},
        {"Welle Moorbrück",
         "D",
         Kind::Regional,
         {"D", "Pld"},
         {"Moorbrück"},
         {10},
         {{"CEu", -1}},
         5},
        {"Radio Cumbre Dorada",
         "ARG",
         Kind::International,
         {"S", "E", "D"},
         {"General Ibáñez"},
         {100},
         {{"SAm", -1}, {"Eu", 45}, {"NAm", 340}},
         10},
        {"Rádio Ipê Amarelo",
         "BRA",
         Kind::Regional,
         {"P"},
         {"Lagoa do Ipê"},
         {10, 25},
         {{"Inland", -1}, {"SAm", 200}},
         7},
        {"Ondes Boréales",
         "CAN",
         Kind::International,
         {"F,E", "E", "Inu"}, // a bilingual programme names both
         {"Baie-des-Brumes"},
         {100, 250},
         {{"NAm", -1}, {"Eu", 55}, {"Car", 170}},
         10,
         10},
        {"Radio Kauri Coast",
         "NZL",
         Kind::International,
         {"E", "Mao"},
         {"Wairangi Flat"},
         {100},
         {{"Oc", 20}, {"Pac", 40}, {"SEA", 300}},
         9,
         20},
        {"Voice of the Tamarind Hills",
         "IND",
         Kind::International,
         {"Hi", "E", "Ta"},
         {"Tamarind Ghat"},
         {250, 500},
         {{"SAs", -1}, {"ME", 290}, {"EAf", 250}, {"SEA", 95}},
         13},
        {"Radio Kiri no Oto",
         "J",
         Kind::International,
         {"J", "E", "M"},
         {"Yamabuki-Hara"},
         {300},
         {{"EAs", 270}, {"SEA", 230}, {"NAm", 45}},
         10},
        {"Stimme der Heide", "D", Kind::Regional, {"D"}, {"Heidkrug"}, {1, 5}, {{"CEu", -1}}, 4},
        {"Radio Mélodie Sahel",
         "MLI",
         Kind::Regional,
         {"F", "Bam"},
         {"Kéniéba-Plateau"},
         {50},
         {{"WAf", -1}},
         6},
        {"Rádio Sertão Aberto",
         "BRA",
         Kind::Regional,
         {"P"},
         {"Serra do Jatobá"},
         {10},
         {{"Inland", -1}},
         4},
        {"Radio Kuutamo",
         "FIN",
         Kind::International,
         {"Fi", "Sw", "E"},
         {"Hämeenselkä"},
         {100},
         {{"NEu", -1}, {"CEu", 210}},
         7,
         30},
        {"Kystradio Ærøby",
         "DNK",
         Kind::Regional,
         {"Dan", "E"},
         {"Ærøby Strand"},
         {10},
         {{"NEu", -1}, {"NAO", 300}},
         4},
        {"Evangeliumsstimme Weißtal",
         "D",
         Kind::International,
         {"D", "E", "R", "F", "Swa", "A"},
         {kRelayKaltenbrunn, kRelayVilar},
         {100, 250},
         {{"Eu", -1}, {"EEu", 70}, {"EAf", 145}, {"WAf", 185}, {"ME", 120}},
         16},
        {"Emisora Brisa Caribeña",
         "DOM",
         Kind::Regional,
         {"S", "E"},
         {"Loma del Aljibe"},
         {50},
         {{"Car", -1}, {"CAm", 250}},
         5},
        {"DRM-Versuchssender Lindenhügel",
         "D",
         Kind::Experimental,
         {"D", "E"},
         {"Lindenhügel"},
         {10, 30},
         {{"CEu", -1}, {"Eu", 190}},
         6,
         100},
        {"Radio Oasis Bleue",
         "MRC",
         Kind::International,
         {"A", "F", "S"},
         {"Aït Zerga"},
         {250},
         {{"NAf", -1}, {"WEu", 20}, {"ME", 85}},
         9},
        {"Saut an-Nakhil",
         "EGY",
         Kind::International,
         {"A", "E", "F"},
         {"Wadi Nakhla"},
         {250, 500},
         {{"ME", 90}, {"NAf", 270}, {"Eu", 320}, {"EAf", 165}},
         10},
        {"Sauti ya Mlima Kijani",
         "KEN",
         Kind::Regional,
         {"Swa", "E"},
         {"Mlima Kijani"},
         {50, 100},
         {{"EAf", -1}},
         6},
        {"Radio Steppenwind",
         "KAZ",
         Kind::International,
         {"Kaz", "R", "D"},
         {"Aqtoghai"},
         {100},
         {{"CAs", -1}, {"Eu", 290}},
         7},
        {"Radio Möwenkap",
         "D",
         Kind::Hobby,
         {"D", "Pld", "E"},
         {"Möwenkap-Deich"},
         {1},
         {{"CEu", -1}},
         4},
        {"Rádio Maré Alta",
         "CPV",
         Kind::Regional,
         {"P", "Kr"},
         {"Ponta do Sal Grosso"},
         {25},
         {{"WAf", -1}, {"Inland", -1}},
         4},
        {"Radio Høgfjell Kringkast",
         "NOR",
         Kind::International,
         {"N", "E"},
         {"Høgstøl", kRelayKaltenbrunn},
         {100},
         {{"NEu", -1}, {"NAm", 290}, {"Eu", 180}},
         7},
        {"Radio Lagon Turquoise",
         "NCL",
         Kind::Regional,
         {"F", "E"},
         {"Baie des Tortues"},
         {20},
         {{"Oc", -1}, {"Pac", 60}},
         5},
        {"Kurzwellenfreunde Ährental",
         "D",
         Kind::Hobby,
         {"D", "E", "Es"},
         {"Ährental", kRelayKaltenbrunn},
         {1, 10},
         {{"CEu", -1}, {"Eu", 230}},
         6},
        {"Radio Nachtfalke",
         "HOL",
         Kind::Hobby,
         {"Du", "E", "D"},
         {"Veendijk"},
         {1},
         {{"WEu", -1}},
         4},
        {"Radio Äolus",
         "GRC",
         Kind::International,
         {"Gr", "E", "D"},
         {"Ákra Lefki"},
         {100},
         {{"SEu", -1}, {"CEu", 320}, {"Aus", 105}},
         7},
        {"Radio Tierra Fénix",
         "MEX",
         Kind::Regional,
         {"S", "Nah"},
         {"San Andrés Tlaloc"},
         {10, 50},
         {{"CAm", -1}, {"NAm", 0}},
         5},
        {"Radio Savanne Dorée",
         "AFS",
         Kind::International,
         {"E", "Af", "F", "P"},
         {"Klipfontein-Süd"},
         {250},
         {{"SAf", -1}, {"EAf", 20}, {"WAf", 330}, {"Eu", 355}},
         10},
        {"Radio Türkisbucht",
         "TUR",
         Kind::International,
         {"T", "E", "D"},
         {"Kayaçal Tepe"},
         {250},
         {{"Eu", 300}, {"ME", 120}, {"CAs", 70}},
         8},
        // Local medium wave.
        {"Mittelwelle Mühlbach",
         "D",
         Kind::MediumWave,
         {"D"},
         {"Mühlbach am Ried"},
         {5, 20},
         {{"Inland", -1}},
         3},
        {"Radio Cañada Verde",
         "E",
         Kind::MediumWave,
         {"S"},
         {"Cañada Verde"},
         {10, 50},
         {{"Inland", -1}},
         3},
        {"Radio Côte Sauvage",
         "F",
         Kind::MediumWave,
         {"F", "Bre"},
         {"Pointe-aux-Goélands"},
         {20},
         {{"Inland", -1}},
         3},
        {"Stimme von Südhöhe",
         "D",
         Kind::MediumWave,
         {"D"},
         {"Südhöhe-Kranzberg"},
         {300},
         {{"Eu", -1}},
         3},
        {"Radio Alpenglühn",
         "SUI",
         Kind::MediumWave,
         {"D", "I"},
         {"Pizzo Brüll"},
         {100},
         {{"CEu", -1}},
         2},
        {"Welle Ostkap Nord",
         "FIN",
         Kind::MediumWave,
         {"Fi", "Sw"},
         {"Öja"},
         {10},
         {{"Inland", -1}},
         2},
        {"Radio Grünland-Heimat",
         "AUT",
         Kind::MediumWave,
         {"D"},
         {"Großbärnbach"},
         {50},
         {{"CEu", -1}},
         3},
        {"Saut an-Nakhil",
         "EGY",
         Kind::MediumWave,
         {"A"},
         {"Wadi Nakhla"},
         {1000},
         {{"ME", -1}},
         2},
    };
    // A reference to the static is returned, which stays valid for the whole run.
    return list;
}

// Where the sites are: the country whose block of the notes' site table lists them, the site
// code (empty for a country's default site, which the remarks name by its country alone) and
// the coordinates as the notes write them (empty: not known).
struct Site {
    const char* name;
    const char* country;
    const char* code;
    const char* coordinates;
};

// The site table: siteNamed looks sites up by name for the remarks column and codeSection groups
// them by country for table IV of the notes.
const std::vector<Site>& sites()
{
    // Order within one country matters only among sites with equal codes, because codeSection
    // sorts each block stably by code.
    static const std::vector<Site> list = {
        {"Kaltenbrunn", "AUT", "k", "47N35-015E10"},
        {"Großbärnbach", "AUT", "b", "47N05-015E35"},
        {"Vilar dos Ventos", "POR", "", "39N45-008W20"},
        {"Atalaia Nova", "POR", "a", "38N30-008W55"},
        {"Hälleberga", "S", "h", "57N10-015E50"},
        {"Südhöhe-Kranzberg", "D", "s", "48N25-011E35"},
        {"Moorbrück", "D", "m", "53N20-008E10"},
        {"Heidkrug", "D", "h", "52N50-010E05"},
        {"Lindenhügel", "D", "l", "50N40-009E30"},
        {"Möwenkap-Deich", "D", "w", "54N10-008E50"},
        {"Ährental", "D", "a", "49N15-007E40"},
        {"Mühlbach am Ried", "D", "r", "48N05-011E30"},
        {"Mont-Aigrelet", "F", "m", "45N10-003E05"},
        {"Île-Grise", "F", "g", "47N20-002W55"},
        {"Pointe-aux-Goélands", "F", "p", "48N40-004W30"},
        {"Cerro Ñaupa", "PRU", "", "13S1030-072W3015"},
        {"Høgstøl", "NOR", "h", "61N05-008E25"},
        {"Pizzo Brüll", "SUI", "p", "46N20-008E55"},
        {"Peñascal", "E", "p", "40N20-003W50"},
        {"Cañada Verde", "E", "c", "38N55-004W10"},
        {"General Ibáñez", "ARG", "", "34S40-058W45"},
        {"Lagoa do Ipê", "BRA", "l", "15S45-047W55"},
        {"Serra do Jatobá", "BRA", "j", "09S20-040W30"},
        {"Baie-des-Brumes", "CAN", "b", "48N25-068W50"},
        {"Wairangi Flat", "NZL", "w", "41S05-175E20"},
        {"Tamarind Ghat", "IND", "t", "11N20-077E05"},
        {"Yamabuki-Hara", "J", "y", "36N10-139E40"},
        {"Kéniéba-Plateau", "MLI", "", "12N50-011W15"},
        {"Hämeenselkä", "FIN", "h", "61N20-024E10"},
        {"Öja", "FIN", "o", "63N50-023E05"},
        {"Ærøby Strand", "DNK", "", ""},
        {"Loma del Aljibe", "DOM", "l", "18N40-070W10"},
        {"Aït Zerga", "MRC", "a", "33N05-006W40"},
        {"Wadi Nakhla", "EGY", "w", "29N50-031E05"},
        {"Mlima Kijani", "KEN", "m", "00S55-036E40"},
        {"Aqtoghai", "KAZ", "q", "46N55-079E40"},
        {"Ponta do Sal Grosso", "CPV", "", "16N45-022W55"},
        {"Baie des Tortues", "NCL", "t", "22S10-166E25"},
        {"Veendijk", "HOL", "v", "52N4-006E30"}, // as misprinted in the notes
        {"Ákra Lefki", "GRC", "l", "38N05-024E00"},
        {"San Andrés Tlaloc", "MEX", "s", "19N20-098W30"},
        {"Klipfontein-Süd", "AFS", "k", "26S20-028E05"},
        {"Kayaçal Tepe", "TUR", "k", "39N55-032E30"},
    };
    // A reference to the static, valid for the whole run.
    return list;
}

// Linear search by exact name; the list is short and the lookup runs once per added row.
const Site& siteNamed(const char* name)
{
    for (const Site& site : sites())
        if (std::string(site.name) == name)
            return site;
    // A name missing from sites() is a data mistake, so the program stops instead of writing a row
    // without a site.
    std::fprintf(stderr, "make_samples: no site %s\n", name);
    std::exit(1);
}

// How the remarks column names a station's site: its code alone in the station's own country,
// "/CCC-x" for site x in another country, "/CCC" for another country's default site, and
// nothing for the own country's default site.
QString siteRemark(const Station& station, const char* name)
{
    // Example: Radio Bergström (country S) at Kaltenbrunn (AUT, code k) gives "/AUT-k", at
    // Hälleberga (S, code h) just "h".
    const Site& site = siteNamed(name);
    const QString code = QString::fromUtf8(site.code);
    // Same country: the bare code, which is empty for the default site, e.g. Rádio Atlântico Livre
    // at Vilar dos Ventos gives no site remark at all.
    if (std::string(site.country) == station.country)
        return code;
    // Another country: "/CCC", with "-code" added unless that site is the country's default;
    // Evangeliumsstimme Weißtal at Vilar dos Ventos gives "/POR".
    const QString relay = QLatin1Char('/') + QString::fromUtf8(site.country);
    return code.isEmpty() ? relay : relay + QLatin1Char('-') + code;
}

// ---------------------------------------------------------------------------
// Frequencies

struct Band {
    // Both ends are valid channels: channelFor draws from low up to and including high.
    int low, high; // kHz
    // Channel spacing in kHz; every band here uses 5, so drawn channels sit on a 5 kHz raster
    // until the hobby USB offset moves them.
    int step;
};

// Shortwave broadcast bands, roughly from low to high.
const std::vector<Band> kTropicalBands = {{3900, 4000, 5}, {4750, 5060, 5}};
// channelFor picks one band of the list at random, each with equal weight regardless of its width.
const std::vector<Band> kNightBands = {{5900, 6200, 5}, {7200, 7450, 5}, {9400, 9900, 5}};
// Used by day for international and experimental services, 70% of the time when the high bands are
// not chosen.
const std::vector<Band> kDayBands = {{11600, 12100, 5}, {13570, 13870, 5}, {15100, 15800, 5}};
// Only chosen for spans whose midpoint falls between 09 and 16 UTC, and then only 45% of the time.
const std::vector<Band> kHighBands = {{17480, 17900, 5}, {21450, 21850, 5}, {25670, 26100, 5}};

// All state shared while one schedule is built: the one generator and the frequency bookkeeping
// that makes stations reuse and share channels.
struct Schedule {
    // A fixed seed, so tolvar.csv is identical on every run; buildSchedule draws through this same
    // object, so channel choices and row choices share one sequence.
    Random rng{0x70175a11u};
    // Channels handed out per band. Kept small so that several stations end
    // up sharing a frequency at different times, as in real schedules.
    std::map<int, std::vector<int>> channelPool;
    // Frequency a station uses in a band, so entries repeat their frequencies.
    std::map<std::pair<std::string, int>, std::vector<int>> stationChannels;
    // Medium-wave channels already handed out; each medium-wave station gets a frequency no other
    // medium-wave station has.
    std::set<int> usedMw;

    // Picks a band of bands at random and returns a channel in it. Unless fresh, a station with
    // channels in that band reuses one of them: always when it has two or more, and 70% of the
    // time when it has one, so it slowly gains a second. Otherwise the band's shared pool supplies
    // the channel, and the result is added to the station's own list.
    int channelFor(const Station& s, const std::vector<Band>& bands, bool fresh)
    {
        // The band is drawn before anything else, even when a reused channel is returned, so every
        // call costs at least one draw.
        const int bandIndex = rng.below(int(bands.size()));
        const Band& band = bands[size_t(bandIndex)];
        // Keyed by station name and the band's low edge, so a station's channels are remembered
        // per band.
        auto& own = stationChannels[{s.name, band.low}];
        // The chance(30) draw happens only when the station has exactly one channel and fresh is
        // false, because of the short-circuits.
        if (!own.empty() && !fresh && (own.size() > 1 || !rng.chance(30)))
            return own[size_t(rng.below(int(own.size())))];

        // Shared by all stations in this band, which is how different stations land on the same
        // frequency.
        auto& pool = channelPool[band.low];
        int f;
        // A pool of seven always hands out one of its channels and a non-empty one does so 35% of
        // the time; only new channels are pushed, so a pool stops growing at seven.
        if (pool.size() >= 7 || (!pool.empty() && rng.chance(35))) {
            f = pool[size_t(rng.below(int(pool.size())))];
        } else {
            // Number of raster steps; drawing below(steps + 1) makes high itself reachable.
            const int steps = (band.high - band.low) / band.step;
            // Example: for 4750-5060 with step 5, steps is 62 and f is one of the 63 channels
            // 4750, 4755, ... 5060.
            f = band.low + band.step * rng.below(steps + 1);
            pool.push_back(f);
        }
        // Records f once in the station's list, so later calls without fresh can return it.
        if (std::find(own.begin(), own.end(), f) == own.end())
            own.push_back(f);
        return f;
    }

    // Draws medium-wave channels until it finds one not yet used; there are 120 of them and only
    // the medium-wave stations call this.
    int mediumWaveChannel()
    {
        for (;;) {
            // (1602 - 531) / 9 is 119, so the result runs over 531, 540, ... 1602 on the 9 kHz
            // raster.
            const int f = 531 + 9 * rng.below((1602 - 531) / 9 + 1);
            // insert().second is true only for a value not in the set yet; a taken channel sends
            // the loop round for another draw.
            if (usedMw.insert(f).second)
                return f;
        }
    }
};

// Formats a span as "HHMM-HHMM"; startMin must lie in 0..1439 and lengthMin must not exceed a day.
QString timeSpan(int startMin, int lengthMin)
{
    // A span over midnight wraps to the next day: 1410 plus 60 gives 1470, wrapped to 30, written
    // "2330-0030".
    int end = startMin + lengthMin;
    // Midnight is written 2400 at the end of a span that stops there.
    if (end > 24 * 60)
        end -= 24 * 60;
    // A span ending exactly at midnight keeps 1440 and prints "2400", e.g. timeSpan(0, 1440) gives
    // "0000-2400".
    return QString::asprintf("%02d%02d-%02d%02d", startMin / 60, startMin % 60, end / 60, end % 60);
}

// The days column in the publisher's forms: empty for every day, digits with 1 = Monday,
// English two-letter names alone, in lists, run together and as ranges that may wrap the week,
// the n-th weekday of the month ("1.Sa"), and irregular words ("irr", "irrSa").
const std::vector<QString> kDaysCommon = {
    "",      "",      "",     "",      "",   "",   "",    "",      "",      "",   "",    "",
    "Mo-Fr", "12345", "SaSu", "Sa-Su", "67", "Su", "135", "Tu,Fr", "We-Mo", "Sa", "246", "Th-Mo"};
// Hobby rows take these in turn through a running counter, not at random, so every form appears
// once enough hobby rows are tried.
const std::vector<QString> kDaysHobby = {"irr",  "irr",  "irrSa", "irrSu", "Sa", "Su",
                                         "SaSu", "1.Sa", "3.Su",  "Fr-Su", "6",  "7"};

// When a row is valid in the year: the persistence code (column 9) and the first and last date
// (columns 10 and 11, "DDMM", a bracketed note after a date does not count).
struct Validity {
    // Written into column 9 unchanged.
    const char* code;
    // Written into column 10 unchanged, bracketed notes included.
    const char* first;
    // Written into column 11 unchanged.
    const char* last;
};
// Code 1 with no dates: valid all year.
const Validity kWholeYear = {"1", "", ""};
// Also forced onto every regular row that draws the FEB remark, whatever validity it drew.
const Validity kFebruary = {"3", "0102", "2902"};
// Code 3 without dates; the date of a feast row is in its days column, e.g. "24Dec".
const Validity kFeastDay = {"3", "", ""};
// rng.pick gives each entry equal weight, so ten of sixteen regular non-hobby rows are valid all
// year.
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

// One schedule row: khz and startMin as numbers for sorting, fields as the eleven CSV columns in
// their order.
struct Row {
    // Same value as fields[0], kept as an int so sorting compares numbers, not text.
    int khz;
    // Minutes after 00:00 UTC, second sort key.
    int startMin;
    // Index 0 to 10 match the header columns from kHz to Stop.
    QString fields[11];
};

// Walks stations() in order and gives each one its fixed rows (medium-wave plan, tropical
// round-the-clock row, feast row) and then regular rows drawn at random until it has its number or
// runs out of attempts; returns all rows sorted by frequency, start and station.
std::vector<Row> buildSchedule()
{
    // One Schedule per call, so channel pools, station channels and used medium-wave frequencies
    // start empty each time.
    Schedule sch;
    Random& rng = sch.rng;
    std::vector<Row> rows;

    // Minutes already taken per station and frequency, so a station never
    // has two programmes on one frequency at the same time.
    std::map<std::pair<std::string, int>, std::vector<bool>> busy;
    // Number of stations on the air per frequency and minute.
    std::map<int, std::vector<uint8_t>> onAir;

    // Checks a proposed row against busy and onAir and, if it fits, marks its minutes and appends
    // a Row. Returns false without marking any minute or adding a row otherwise; site defaults to
    // the station's home site.
    auto addRow = [&](int khz, int start, int length, const QString& days, const Station& s,
                      const char* language, const Target& target, const QString& remark,
                      const Validity& valid, const char* site = nullptr) {
        // Created on first use with one flag per minute of the day.
        auto& minutes = busy[{s.name, khz}];
        if (minutes.empty())
            minutes.assign(24 * 60, false);
        auto& users = onAir[khz];
        if (users.empty())
            users.assign(24 * 60, 0);
        int others = 0;
        // Minutes are taken modulo 1440, so a span over midnight checks the start of the day too:
        // start 1380, length 120 covers 1380..1439 and then 0..59.
        for (int m = start; m < start + length; ++m) {
            if (minutes[size_t(m % (24 * 60))])
                return false;
            // others is the highest count of stations already on khz at any minute of the span;
            // the check below always refuses two or more and lets one through 12% of the time.
            others = std::max(others, int(users[size_t(m % (24 * 60))]));
        }
        // Two stations on one frequency at the same time happens (they aim
        // at different regions), but only now and then.
        if (others >= 2 || (others == 1 && !rng.chance(12)))
            return false;
        // Marking happens only after every check has passed, so a refused row leaves busy and
        // onAir as they were.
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
        // A country's code stands for the station's own country as a target.
        r.fields[6] = std::string(target.area) == "Inland" ? QString::fromUtf8(s.country)
                                                           : QString::fromUtf8(target.area);
        // SkipEmptyParts turns an empty remark into no entries, so join does not start with a
        // space.
        QStringList remarks = remark.split(' ', Qt::SkipEmptyParts);
        // Example: Radio Bergström at Kaltenbrunn with remark "RLY" ends up as "RLY /AUT-k".
        const QString where = siteRemark(s, site ? site : s.sites.front());
        if (!where.isEmpty())
            remarks << where;
        // Abbreviations come first and the site last, as the notes describe.
        r.fields[7] = remarks.join(' ');
        r.fields[8] = QString::fromUtf8(valid.code);
        r.fields[9] = QString::fromUtf8(valid.first);
        r.fields[10] = QString::fromUtf8(valid.last);
        rows.push_back(r);
        return true;
    };

    // The order of stations() decides the order of random draws and so every row after it.
    for (const Station& s : stations()) {
        // Medium-wave stations get only the fixed plan below and none of the shortwave rows.
        if (s.kind == Kind::MediumWave) {
            const int khz = sch.mediumWaveChannel();
            // For powers {5, 20} the day power is 20 and the night power 5; a single power makes
            // both equal.
            const int dayPower = s.powers.back();
            const int nightPower = s.powers.front();
            // Medium-wave rows always aim at the first target, which is "Inland" or a single
            // region.
            const Target& t = s.targets.front();
            if (s.entries >= 3) {
                // Full power by day, reduced at night.
                addRow(khz, 4 * 60, 18 * 60, "", s, s.languages.front(), t, "", kWholeYear);
                // 22*60 plus 6 hours wraps to 0400, written "2200-0400"; the two rows together
                // cover the whole day without overlap.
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
            // Skips the tropical, feast and regular rows, none of which apply to medium wave.
            continue;
        }

        // Domestic services on the tropical bands run round the clock, every day of the year.
        if (s.kind == Kind::Regional) {
            // fresh is true so the row gets a pool channel rather than one of the station's own; a
            // later regular row landing on this channel is refused by addRow, since all its
            // minutes are taken, and costs an attempt.
            addRow(sch.channelFor(s, kTropicalBands, true), 0, 24 * 60, "", s, s.languages.front(),
                   s.targets.front(), "", kWholeYear);
        }

        // Feast-day programmes: a day and a month in the days column.
        if (s.kind == Kind::International && rng.chance(40)) {
            // Each pair is the days column and the start minute; every feast row runs 120 minutes,
            // so "24Dec" becomes "2230-0030".
            static const std::vector<std::pair<QString, int>> feasts = {
                {"24Dec", 22 * 60 + 30}, {"25Dec", 9 * 60}, {"1Jan", 10 * 60}, {"12Apr", 18 * 60}};
            // Not reset between stations, so feasts go to the chosen stations in turn: the first
            // one gets 24Dec, the next 25Dec, and so on.
            static size_t nextFeast = 0;
            const auto& [days, start] = feasts[nextFeast++ % feasts.size()];
            // Feast rows always go on a fresh night-band channel and carry validity code 3.
            addRow(sch.channelFor(s, kNightBands, true), start, 120, days, s, s.languages.front(),
                   s.targets.front(), "", kFeastDay);
        }

        // made counts accepted main rows only; standby rows added below do not count.
        int made = 0;
        int attempts = 0;
        // At most twelve attempts per wanted row: a station with 13 entries gets up to 156 tries
        // and may end with fewer than 13 rows.
        while (made < s.entries && attempts++ < s.entries * 12) {
            // When: international services spread over the day; small stations
            // prefer evenings and weekends.
            int hour;
            // 70% of small-station rows start between 16 and 23 UTC, the rest at any hour.
            if (s.kind == Kind::Hobby || s.kind == Kind::Regional)
                hour = rng.chance(70) ? 16 + rng.below(8) : rng.below(24);
            else
                hour = rng.below(24);
            // Half the draws start on the hour, a quarter at half past and one in eight each at
            // quarter past and quarter to.
            static const std::vector<int> quarter = {0, 0, 0, 0, 30, 30, 15, 45};
            int minute = rng.pick(quarter);
            // Lengths in minutes; repeated values weight the draw, so an hour is the most common
            // length.
            static const std::vector<int> lengths = {30, 30, 60, 60, 60, 60, 90, 120, 120, 180};
            static const std::vector<int> shortLengths = {15, 30, 30, 60, 60, 120};
            int length = (s.kind == Kind::Hobby || s.kind == Kind::Regional)
                             ? rng.pick(shortLengths)
                             : rng.pick(lengths);
            // Replaces the drawn start minute and length with a block of 4 to 7 whole hours.
            if (s.kind == Kind::Regional && rng.chance(25)) {
                minute = 0;
                length = 4 * 60 + 60 * rng.below(4); // long domestic blocks
            }
            int start = hour * 60 + minute;
            // 60% of spans that would run past midnight are moved back to end at 2400: start 1410
            // with length 60 becomes 1380, "2300-2400".
            if (start + length > 24 * 60 && !rng.chance(40))
                start = 24 * 60 - length; // most spans stop at or before midnight

            // Which band: low frequencies at night, high ones by day.
            const int mid = (start + length / 2) / 60 % 24;
            const bool night = mid >= 19 || mid < 5;
            const std::vector<Band>* bands;
            // Regional stations use the tropical bands at night and half the time by day; the
            // chance(50) draw only happens by day.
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

            // below(100) is drawn only for stations with a DRM share, so stations without one skip
            // this draw.
            const bool drm = s.drmPercent > 0 && rng.below(100) < s.drmPercent;
            // DRM rows skip the station's own channels and come from the band's pool; experimental
            // stations, which send only DRM, reuse their channels like analogue ones.
            int khz = sch.channelFor(s, *bands, drm && s.kind != Kind::Experimental);

            // rng.pick can return the first target too, so it gets at least 55% of the rows.
            const Target& target = rng.chance(55) ? s.targets.front() : rng.pick(s.targets);
            const char* language = rng.chance(50) ? s.languages.front() : rng.pick(s.languages);
            const char* site = rng.chance(70) ? s.sites.front() : rng.pick(s.sites);
            // Hobby stations go through their forms in turn, so that each of them occurs.
            static size_t nextHobbyDays = 0;
            QString days = s.kind == Kind::Hobby ? kDaysHobby[nextHobbyDays++ % kDaysHobby.size()]
                                                 : rng.pick(kDaysCommon);
            // Hobby rows are always valid all year; other rows take a drawn validity, unless FEB
            // overrides it at addRow.
            const Validity& valid = s.kind == Kind::Hobby ? kWholeYear : rng.pick(kValidities);

            QStringList remark;
            if (drm) {
                remark << "DRM";
                // About 60% of experimental DRM rows become tests and their days column says
                // "test" instead of the drawn days.
                if (s.kind == Kind::Experimental && rng.chance(60)) {
                    remark << "TEST";
                    days = "test";
                }
            }
            if (s.kind == Kind::Hobby) {
                remark << "IRR";
                if (rng.chance(40)) {
                    remark << "USB";
                    // Adds 1 to 4 kHz, so a USB row on 6070 moves to one of 6071..6074; busy and
                    // onAir then track the shifted value.
                    khz += 1 + rng.below(4); // sideband stations sit off the 5 kHz raster
                    // The publisher writes the mode in the days column now and then.
                    if (rng.chance(40))
                        days = rng.chance(70) ? "USB" : "LSB";
                }
            } else if (s.kind == Kind::Regional && rng.chance(12)) {
                remark << "IRR";
            }
            // TEST is not added to DRM rows here or to hobby rows at all.
            if (!drm && s.kind != Kind::Hobby && rng.chance(4))
                remark << "TEST";
            // Any row can draw FEB, and then gets kFebruary as its validity regardless of the
            // drawn one.
            const bool february = rng.chance(4);
            if (february)
                remark << "FEB";
            if (rng.chance(5))
                remark << "VAR";
            // Airtime bought on another site is marked as a relay.
            if (std::string(site) != s.sites.front())
                remark << "RLY";

            // A refused row counts as a used attempt and the loop draws a new one.
            if (!addRow(khz, start, length, days, s, language, target, remark.join(' '),
                        february ? kFebruary : valid, site))
                continue;
            // Reached only after the main row exists, so every standby row written below has its
            // main row with the same time.
            ++made;

            // Now and then a standby frequency for the same programme.
            if (!drm && s.kind == Kind::International && rng.chance(12)) {
                // A fresh channel from the same bands; if the pool hands back the main channel, no
                // standby row is added.
                const int alt = sch.channelFor(s, *bands, true);
                if (alt != khz) {
                    QStringList altRemark = remark;
                    // A standby row never carries TEST, even when its main row does.
                    altRemark.removeAll("TEST");
                    // ALT comes first, e.g. "RLY" becomes "ALT RLY".
                    altRemark.prepend("ALT");
                    // The publisher marks some standby rows in the days column as well.
                    addRow(alt, start, length, rng.chance(30) ? QStringLiteral("alt") : days, s,
                           language, target, altRemark.join(' '), valid, site);
                }
            }
        }
    }

    // Sorted by frequency, then start minute, then station name, matching the order the notes
    // promise.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return std::tie(a.khz, a.startMin, a.fields[4]) < std::tie(b.khz, b.startMin, b.fields[4]);
    });
    return rows;
}

// The CSV lines: a header and one line per row, fields joined with semicolons and no quoting.
std::vector<QString> csvLines()
{
    std::vector<QString> lines;
    lines.push_back(
        QStringLiteral("kHz;Zeit UTC;Tage;Land;Station;Sprache;Zielgebiet;Bemerkung;P;Start;Stop"));
    // The schedule is built here, once per call.
    for (const Row& r : buildSchedule()) {
        QStringList fields;
        for (const QString& f : r.fields) {
            // Fields are never quoted, so a semicolon or quote in the data would break the
            // columns; the program stops instead.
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

Die Kürzel der Spalten 4, 6, 7 und 8 erklärt der letzte Abschnitt in vier
Tabellen:
   I.   Sprachkürzel
   II.  Länderkürzel
   III. Zielgebietskürzel
   IV.  Senderstandorte

Spalten
-------
 1  kHz          Frequenz in Kilohertz
 2  Zeit UTC     Sendezeit von-bis, z.B. 1830-1900; 2400 = Mitternacht.
                 Geht eine Sendung über Mitternacht, ist die Endzeit kleiner
                 als die Anfangszeit (z.B. 2330-0030).
 3  Tage         Sendetage, siehe unten
 4  Land         Land der Station (Kürzel, Tabelle II)
 5  Station      Name der Station bzw. des Programms
 6  Sprache      Sprache der Sendung (Kürzel, Tabelle I); zwei Sprachen
                 durch Komma getrennt, z.B. F,E
 7  Zielgebiet   Gebiet, für das die Sendung bestimmt ist (Kürzel, Tabelle
                 III); ein Länderkürzel heißt Versorgung dieses Landes
 8  Bemerkung    Abkürzungen, siehe unten, und der Senderstandort (Tabelle
                 IV); mehrere sind durch Leerzeichen getrennt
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

Der Senderstandort steht zuletzt: ein Standortkürzel allein ("s") ist ein
Standort im Land der Station, "/AUT-k" der Standort k in Österreich und
"/POR" der Hauptstandort in Portugal. Fehlt er, sendet die Station von
ihrem Hauptstandort im eigenen Land.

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

)";

// Last line of read.txt, written after the code tables.
const char* const kNotesEnd =
    "Korrekturen und Empfangsberichte bitte an: hoererpost@tolvar.example";

// The code tables of the notes' last section.
struct Code {
    const char* code;
    const char* text;
    // Empty for countries and targets; codeSection appends it in brackets only when set.
    const char* reference = ""; // a language's ISO 639-3 code, far to the right
};

// Every language code in stations() must be a key here, or codesExplained refuses the schedule.
const std::vector<Code> kLanguages = {
    {"A", "Arabisch", "ara"},
    {"Af", "Afrikaans", "afr"},
    {"Bam", "Bambara", "bam"},
    {"Bre", "Bretonisch", "bre"},
    {"Cat", "Katalanisch", "cat"},
    {"D", "Deutsch", "deu"},
    {"Dan", "Dänisch", "dan"},
    {"Du", "Niederländisch", "nld"},
    {"E", "Englisch", "eng"},
    {"Es", "Esperanto", "epo"},
    {"F", "Französisch", "fra"},
    {"Fi", "Finnisch", "fin"},
    {"Gr", "Griechisch", "ell"},
    {"Hi", "Hindi", "hin"},
    {"Hu", "Ungarisch", "hun"},
    {"I", "Italienisch", "ita"},
    {"Inu", "Inuktitut", "iku"},
    {"J", "Japanisch", "jpn"},
    {"Kaz", "Kasachisch", "kaz"},
    {"Kr", "Kreolisch (Kapverden)", "kea"},
    {"M", "Chinesisch (Mandarin)", "cmn"},
    {"Mao", "Maori", "mri"},
    {"N", "Norwegisch", "nor"},
    {"Nah", "Náhuatl", "nah"},
    {"P", "Portugiesisch", "por"},
    {"Pld", "Plattdeutsch", "nds"},
    {"Qu", "Quechua", "que"},
    {"R", "Russisch", "rus"},
    {"Rtr", "Rätoromanisch", "roh"},
    {"S", "Spanisch", "spa"},
    {"Sam", "Samisch", "sme"},
    {"Sw", "Schwedisch", "swe"},
    {"Swa", "Suaheli", "swh"},
    {"T", "Türkisch", "tur"},
    {"Ta", "Tamil", "tam"},
};

// Holds the codes of column 4 and country codes used as targets.
const std::vector<Code> kCountries = {
    {"AFS", "Südafrika"},  {"ARG", "Argentinien"},   {"AUT", "Österreich"},
    {"BRA", "Brasilien"},  {"CAN", "Kanada"},        {"CPV", "Kap Verde"},
    {"D", "Deutschland"},  {"DNK", "Dänemark"},      {"DOM", "Dominikanische Republik"},
    {"E", "Spanien"},      {"EGY", "Ägypten"},       {"F", "Frankreich"},
    {"FIN", "Finnland"},   {"GRC", "Griechenland"},  {"HOL", "Niederlande"},
    {"IND", "Indien"},     {"J", "Japan"},           {"KAZ", "Kasachstan"},
    {"KEN", "Kenia"},      {"MEX", "Mexiko"},        {"MLI", "Mali"},
    {"MRC", "Marokko"},    {"NCL", "Neukaledonien"}, {"NOR", "Norwegen"},
    {"NZL", "Neuseeland"}, {"POR", "Portugal"},      {"PRU", "Peru"},
    {"S", "Schweden"},     {"SUI", "Schweiz"},       {"TUR", "Türkei"},
};

// The "C.." entry explains three-letter targets starting with C, which codesExplained accepts
// without their own entry.
const std::vector<Code> kTargets = {
    {"Aus", "Australien"},
    {"C..", "Mitte des Gebiets nach dem C, z.B. CAs = Zentralasien"},
    {"CAm", "Mittelamerika"},
    {"CEu", "Mitteleuropa"},
    {"Car", "Karibik"},
    {"EAf", "Ostafrika"},
    {"EAs", "Ostasien"},
    {"EEu", "Osteuropa"},
    {"Eu", "Europa"},
    {"ME", "Naher Osten"},
    {"NAf", "Nordafrika"},
    {"NAm", "Nordamerika"},
    {"NAO", "Nordatlantik"},
    {"NEu", "Nordeuropa"},
    {"Oc", "Ozeanien"},
    {"Pac", "Pazifik"},
    {"SAf", "Südliches Afrika"},
    {"SAm", "Südamerika"},
    {"SAs", "Südasien"},
    {"SEA", "Südostasien"},
    {"SEu", "Südeuropa"},
    {"WAf", "Westafrika"},
    {"WEu", "Westeuropa"},
};

// leftJustified pads with spaces and does not cut text already longer than width.
QString padded(const QString& text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '));
}

// Builds the last section of read.txt: the four tables in the order the notes' introduction lists
// them, ending with a blank line.
std::vector<QString> codeSection()
{
    std::vector<QString> lines = {"Kürzel", "------", "   I. Sprachkürzel", ""};
    for (const Code& c : kLanguages) {
        // Three spaces, the code padded to five columns, then the name, e.g. "   D    Deutsch".
        QString line = "   " + padded(QString::fromUtf8(c.code), 5) + QString::fromUtf8(c.text);
        // Pads to column 48 so the ISO codes line up on the right.
        if (*c.reference)
            line = padded(line, 48) + "(" + QString::fromUtf8(c.reference) + ")";
        lines.push_back(line);
        // The two lines appear right below the Pld entry.
        if (std::string(c.code) == "Pld") {
            lines.push_back("          an der Küste und im Norden auch Niederdeutsch genannt");
            lines.push_back("          Niederdeutsch: siehe Pld");
        }
    }
    lines.insert(lines.end(), {"", "   II. Länderkürzel", ""});
    for (const Code& c : kCountries)
        lines.push_back("   " + padded(QString::fromUtf8(c.code), 5) + QString::fromUtf8(c.text));
    lines.insert(lines.end(), {"", "   III. Zielgebietskürzel", ""});
    for (const Code& c : kTargets)
        lines.push_back("   " + padded(QString::fromUtf8(c.code), 4) + "- " +
                        QString::fromUtf8(c.text));
    // Matches the rule in codesExplained that accepts a country code as a target.
    lines.push_back("   Ein Länderkürzel als Zielgebiet steht für dieses Land.");
    lines.insert(lines.end(), {"", "   IV. Senderstandorte", ""});
    // One block per country: the default site (if any) on the block's line, "except:" when
    // other sites follow, then the sites with codes lined up after the colon.
    std::map<std::string, std::vector<const Site*>> blocks;
    // std::map keeps the country blocks in ascending order of their codes.
    for (const Site& site : sites())
        blocks[site.country].push_back(&site);
    for (auto& [country, list] : blocks) {
        // The empty code sorts first, so a country's default site opens its block; stable_sort
        // keeps table order for equal codes.
        std::stable_sort(list.begin(), list.end(), [](const Site* a, const Site* b) {
            return std::string(a->code) < std::string(b->code);
        });
        // Example: "k-Kaltenbrunn" followed by the coordinates; a site without code and
        // coordinates, like Ærøby Strand, prints its name alone.
        const auto describe = [](const Site* site) {
            QString text = QString::fromUtf8(site->name);
            if (*site->code)
                text = QString::fromUtf8(site->code) + "-" + text;
            if (*site->coordinates)
                text += " " + QString::fromUtf8(site->coordinates);
            return text;
        };
        // The country code and colon padded to five columns after a three-space indent, e.g. "
        // POR: ".
        const QString head = "   " + padded(QString::fromUtf8(country.c_str()) + ":", 5);
        // The same width as head, so continuation lines start under the first site.
        const QString indent(head.size(), QLatin1Char(' '));
        size_t next = 0;
        // A default site goes on the head line, and "except:" follows only if the country has more
        // sites.
        if (!*list.front()->code) {
            lines.push_back(head + describe(list.front()) + (list.size() > 1 ? " except:" : ""));
            next = 1;
        } else {
            // Without a default site, the first coded site takes the head line instead.
            lines.push_back(head + describe(list.front()));
            next = 1;
        }
        // Every remaining site gets its own line under the head line.
        for (size_t i = next; i < list.size(); ++i)
            lines.push_back(indent + describe(list[i]));
    }
    // Separates the tables from the closing line.
    lines.push_back("");
    return lines;
}

// Every code the schedule writes must be explained by the notes' tables.
bool codesExplained(const std::vector<QString>& csv)
{
    // Linear search of one table for an exact code.
    const auto has = [](const std::vector<Code>& table, const QString& code) {
        for (const Code& c : table)
            if (QString::fromUtf8(c.code) == code)
                return true;
        return false;
    };
    bool ok = true;
    // Starts at 1 to skip the header line.
    for (size_t i = 1; i < csv.size(); ++i) {
        // Splitting at ';' is exact because csvLines refused fields containing one.
        const QStringList f = csv[i].split(';');
        QStringList missing;
        if (!has(kCountries, f[3]))
            missing << f[3];
        // A two-language entry such as "F,E" is checked as F and E.
        for (const QString& language : f[5].split(','))
            if (!has(kLanguages, language))
                missing << language;
        // A target passes as a target code, as a country code, or as any three-letter code
        // beginning with C.
        if (!has(kTargets, f[6]) && !has(kCountries, f[6]) &&
            !(f[6].size() == 3 && f[6].startsWith('C')))
            missing << f[6];
        // Reports every row with gaps before returning, not just the first.
        if (!missing.isEmpty()) {
            std::fprintf(stderr, "make_samples: not in the notes: %s\n",
                         qPrintable(missing.join(' ')));
            ok = false;
        }
    }
    return ok;
}

// read.txt: the fixed text, the code tables, then the closing line.
std::vector<QString> notesLines()
{
    std::vector<QString> lines;
    // Splits on LF only, since the raw string has no CR; writeLines adds CR LF to each line.
    const QStringList split = QString::fromUtf8(kNotes).split('\n');
    for (qsizetype i = 0; i < split.size(); ++i) {
        // The raw string ends with a newline; the writer adds the final CR LF.
        if (i == split.size() - 1 && split[i].isEmpty())
            break;
        lines.push_back(split[i]);
    }
    const std::vector<QString> codes = codeSection();
    lines.insert(lines.end(), codes.begin(), codes.end());
    // Ends the file; writeLines gives it a CR LF like every other line.
    lines.push_back(QString::fromUtf8(kNotesEnd));
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exactly one argument, the output folder.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: make_samples <output-folder>\n");
        return 2;
    }
    QDir dir(args.at(1));
    // mkpath(".") creates the folder itself with any missing parents and succeeds if it already
    // exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "make_samples: cannot create %s\n", qPrintable(args.at(1)));
        return 1;
    }
    // The whole schedule is built and checked before anything is written, so a failed check leaves
    // the folder empty.
    const std::vector<QString> csv = csvLines();
    if (!codesExplained(csv))
        return 1;
    bool ok = writeLines(dir.filePath(QStringLiteral("tolvar.csv")), csv);
    // &= does not short-circuit, so read.txt is still written when tolvar.csv failed.
    ok &= writeLines(dir.filePath(QStringLiteral("read.txt")), notesLines());
    // csv.size() - 1 leaves out the header line.
    std::printf("make_samples: %zu broadcasts\n", csv.size() - 1);
    return ok ? 0 : 1;
}
