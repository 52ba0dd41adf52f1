/*
 * Turns place texts into GeoPoints and measures the way between two points. parsePlace takes
 * either "lat,lon" in decimal degrees or a grid locator of 4, 6 or 8 characters.
 * parseSiteCoordinates reads the notes' site form "42N49-23E13". distanceAndBearing solves the
 * distance on the WGS84 ellipsoid by iteration, and falls back to a sphere when that does not
 * settle; distanceText formats its result. The functions keep no state, and every parser returns
 * nullopt for malformed input rather than a partial result.
 */
#include "Place.h"

#include <cmath>

namespace notes {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Radians = Pi / 180.0;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads a run of `count` ASCII digits at `at`, advancing it.
std::optional<int> digits(QStringView text, qsizetype& at, int count)
{
    // The bounds check comes first so that text[at + i] never reads past the end; `at` moves only
    // on success.
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text[at + i];
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    at += count;
    return value;
}

// A decimal number: optional sign, digits, optional point and digits. The whole view.
std::optional<double> decimal(QStringView text)
{
    text = text.trimmed();
    qsizetype at = 0;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        ++at;
    qsizetype whole = 0;
    while (at < text.size() && isDigit(text[at])) {
        ++at;
        ++whole;
    }
    qsizetype fraction = 0;
    if (at < text.size() && text[at] == u'.') {
        ++at;
        while (at < text.size() && isDigit(text[at])) {
            ++at;
            ++fraction;
        }
    }
    // Rejects trailing text, a lone sign or point, more than three whole digits (no valid degree
    // value needs more) and over-long fractions before converting.
    if (at != text.size() || whole + fraction == 0 || whole > 3 || fraction > 12)
        return std::nullopt;
    bool ok = false;
    const double value = text.toString().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<GeoPoint> locator(QStringView text)
{
    // The three locator lengths name a field and square, then a subsquare, then an extended
    // square.
    if (text.size() != 4 && text.size() != 6 && text.size() != 8)
        return std::nullopt;
    // Letters are read in either case as their offset from 'A', bounded by `last`: 'R' gives 18
    // fields, 'X' gives 24 subsquares.
    const auto letter = [&](qsizetype i, char last) -> std::optional<int> {
        const char16_t c = QChar::toUpper(text[i].unicode());
        if (c < u'A' || c > char16_t(last))
            return std::nullopt;
        return int(c - u'A');
    };
    const auto digit = [&](qsizetype i) -> std::optional<int> {
        if (!isDigit(text[i]))
            return std::nullopt;
        return int(text[i].unicode() - u'0');
    };
    const auto fieldLon = letter(0, 'R');
    const auto fieldLat = letter(1, 'R');
    const auto squareLon = digit(2);
    const auto squareLat = digit(3);
    if (!fieldLon || !fieldLat || !squareLon || !squareLat)
        return std::nullopt;
    // South-west corner, then the size of the smallest part named, whose centre is returned.
    double lon = -180.0 + *fieldLon * 20.0 + *squareLon * 2.0;
    // Example "JN58": J=9, N=13, 5, 8 gives lon -180+180+10 = 10 and lat -90+130+8 = 48, with a
    // square 2° wide and 1° high.
    double lat = -90.0 + *fieldLat * 10.0 + *squareLat * 1.0;
    double width = 2.0;
    double height = 1.0;
    if (text.size() >= 6) {
        const auto subLon = letter(4, 'X');
        const auto subLat = letter(5, 'X');
        if (!subLon || !subLat)
            return std::nullopt;
        // A subsquare is 1/24 of the square, so 5 minutes of longitude by 2.5 minutes of latitude.
        width /= 24.0;
        height /= 24.0;
        lon += *subLon * width;
        lat += *subLat * height;
    }
    if (text.size() == 8) {
        const auto extLon = digit(6);
        const auto extLat = digit(7);
        if (!extLon || !extLat)
            return std::nullopt;
        width /= 10.0;
        height /= 10.0;
        lon += *extLon * width;
        lat += *extLat * height;
    }
    // Returns the centre of the smallest part named, latitude first; "JN58" gives 48.5, 11.0.
    return GeoPoint{lat + height / 2.0, lon + width / 2.0};
}

// One half of a site's coordinates: 1-3 digits of degrees, the hemisphere letter, two digits
// of minutes and maybe two of seconds.
std::optional<double> angle(QStringView text, char16_t positive, char16_t negative, int maxDegrees)
{
    // The hemisphere letter's index equals the number of leading digits.
    qsizetype hemisphere = 0;
    while (hemisphere < text.size() && isDigit(text[hemisphere]))
        ++hemisphere;
    if (hemisphere == 0 || hemisphere > 3 || hemisphere >= text.size())
        return std::nullopt;
    const char16_t sign = text[hemisphere].unicode();
    if (sign != positive && sign != negative)
        return std::nullopt;
    qsizetype at = 0;
    // Degrees are re-read from the start, then reading resumes just past the hemisphere letter for
    // the minutes.
    const auto degrees = digits(text, at, int(hemisphere));
    at = hemisphere + 1;
    const auto minutes = digits(text, at, 2);
    if (!degrees || !minutes || *minutes >= 60)
        return std::nullopt;
    int seconds = 0;
    // Seconds are optional, but if present they must be exactly two digits that end the text.
    if (at < text.size()) {
        const auto s = digits(text, at, 2);
        if (!s || *s >= 60 || at != text.size())
            return std::nullopt;
        seconds = *s;
    }
    // Example "42N49" gives 42 + 49/60 ≈ 42.817; an S or W letter makes the value negative.
    const double value = *degrees + *minutes / 60.0 + seconds / 3600.0;
    if (value > maxDegrees)
        return std::nullopt;
    return sign == positive ? value : -value;
}

} // namespace

std::optional<GeoPoint> parsePlace(QStringView text)
{
    text = text.trimmed();
    // A comma selects decimal "lat,lon"; without one the text must be a locator.
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        return locator(text);
    const auto lat = decimal(text.left(comma));
    const auto lon = decimal(text.mid(comma + 1));
    if (!lat || !lon || std::abs(*lat) > 90.0 || std::abs(*lon) > 180.0)
        return std::nullopt;
    return GeoPoint{*lat, *lon};
}

std::optional<GeoPoint> parseSiteCoordinates(QStringView text)
{
    // The dash between the halves is the first one after the latitude's hemisphere letter.
    qsizetype dash = -1;
    // Neither half can contain '-', so the first dash is the separator; a leading dash or none at
    // all fails below.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'-') {
            dash = i;
            break;
        }
    }
    if (dash <= 0)
        return std::nullopt;
    const auto lat = angle(text.left(dash), u'N', u'S', 90);
    const auto lon = angle(text.mid(dash + 1), u'E', u'W', 180);
    if (!lat || !lon)
        return std::nullopt;
    return GeoPoint{*lat, *lon};
}

DistanceBearing distanceAndBearing(GeoPoint from, GeoPoint to)
{
    // WGS84
    constexpr double a = 6378137.0;
    constexpr double f = 1 / 298.257223563;
    constexpr double b = a * (1 - f);

    const double L = (to.longitude - from.longitude) * Radians;
    // Reduced latitudes on the ellipsoid; the difference in longitude, lambda, is refined from its
    // first guess L.
    const double U1 = std::atan((1 - f) * std::tan(from.latitude * Radians));
    const double U2 = std::atan((1 - f) * std::tan(to.latitude * Radians));
    const double sinU1 = std::sin(U1), cosU1 = std::cos(U1);
    const double sinU2 = std::sin(U2), cosU2 = std::cos(U2);

    double lambda = L;
    double sinSigma = 0, cosSigma = 1, sigma = 0, cosSqAlpha = 1, cos2SigmaM = 0;
    double sinLambda = 0, cosLambda = 1;
    bool converged = false;
    // The loop stops once lambda changes by less than 1e-12, or after 200 rounds, which happens
    // for nearly antipodal points.
    for (int i = 0; i < 200; ++i) {
        sinLambda = std::sin(lambda);
        cosLambda = std::cos(lambda);
        const double t1 = cosU2 * sinLambda;
        const double t2 = cosU1 * sinU2 - sinU1 * cosU2 * cosLambda;
        sinSigma = std::sqrt(t1 * t1 + t2 * t2);
        // Identical points give distance 0 and bearing 0 before any division by sinSigma.
        if (sinSigma == 0) // the same point
            return {0, 0};
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        sigma = std::atan2(sinSigma, cosSigma);
        const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
        cosSqAlpha = 1 - sinAlpha * sinAlpha;
        // cosSqAlpha is zero for a path along the equator; cos2SigmaM is then set to 0 to avoid
        // dividing by it.
        cos2SigmaM = cosSqAlpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cosSqAlpha : 0;
        const double C = f / 16 * cosSqAlpha * (4 + f * (4 - 3 * cosSqAlpha));
        const double previous = lambda;
        lambda =
            L + (1 - C) * f * sinAlpha *
                    (sigma + C * sinSigma *
                                 (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
        if (std::abs(lambda - previous) < 1e-12) {
            converged = true;
            break;
        }
    }

    double kilometres;
    double bearing;
    if (converged) {
        // Series coefficients from the squared second eccentricity that turn the angle sigma into
        // metres on the ellipsoid.
        const double uSq = cosSqAlpha * (a * a - b * b) / (b * b);
        const double A = 1 + uSq / 16384 * (4096 + uSq * (-768 + uSq * (320 - 175 * uSq)));
        const double B = uSq / 1024 * (256 + uSq * (-128 + uSq * (74 - 47 * uSq)));
        const double deltaSigma =
            B * sinSigma *
            (cos2SigmaM + B / 4 *
                              (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM) -
                               B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) *
                                   (-3 + 4 * cos2SigmaM * cos2SigmaM)));
        kilometres = b * A * (sigma - deltaSigma) / 1000.0;
        // The initial bearing at `from`, in radians, measured clockwise from north.
        bearing = std::atan2(cosU2 * sinLambda, cosU1 * sinU2 - sinU1 * cosU2 * cosLambda);
    } else {
        // Nearly antipodal: the sphere of the same mean radius is close enough here.
        const double phi1 = from.latitude * Radians, phi2 = to.latitude * Radians;
        const double dLon = L;
        const double h = std::sin((phi2 - phi1) / 2) * std::sin((phi2 - phi1) / 2) +
                         std::cos(phi1) * std::cos(phi2) * std::sin(dLon / 2) * std::sin(dLon / 2);
        // Haversine on a sphere of mean Earth radius; min() keeps rounding from pushing asin's
        // argument above 1.
        kilometres = 2 * 6371.0088 * std::asin(std::min(1.0, std::sqrt(h)));
        bearing = std::atan2(std::sin(dLon) * std::cos(phi2),
                             std::cos(phi1) * std::sin(phi2) -
                                 std::sin(phi1) * std::cos(phi2) * std::cos(dLon));
    }
    // atan2 yields -180..180 degrees; adding 360 and taking the remainder maps, for example, -90
    // to 270.
    double degrees = std::fmod(bearing / Radians + 360.0, 360.0);
    if (degrees >= 360.0)
        degrees = 0;
    return {kilometres, degrees};
}

QString distanceText(GeoPoint from, GeoPoint to)
{
    const DistanceBearing way = distanceAndBearing(from, to);
    const qint64 km = qint64(std::llround(way.kilometres));
    int degrees = int(std::lround(way.bearing));
    // A bearing of 359.6 rounds to 360 and is shown as 0.
    if (degrees == 360)
        degrees = 0;
    // Groups of three digits with a comma, as the notes' own English text would write them.
    QString number = QString::number(km);
    // Commas are inserted from the right: 1234567 gets one at index 4, then at index 1, giving
    // "1,234,567".
    for (qsizetype at = number.size() - 3; at > 0; at -= 3)
        number.insert(at, u',');
    // The leading ", " lets the text be appended to another, e.g. ", 1,234 km, 87°".
    return QStringLiteral(", %1 km, %2°").arg(number).arg(degrees);
}

} // namespace notes
