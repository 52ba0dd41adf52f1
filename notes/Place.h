#pragma once

#include <optional>

#include <QString>
#include <QStringView>

namespace notes {

// A point on the Earth in degrees: latitude north positive, longitude east positive.
struct GeoPoint {
    double latitude = 0;
    double longitude = 0;
};

// The listener's place as given on the command line: a Maidenhead locator of 4, 6 or 8
// characters ("JO62", "JO62qm", "JO62qm45", letters in any case; the centre of the square it
// names), or latitude and longitude in decimal degrees separated by a comma ("52.52,13.40",
// "-33.92,18.42"; south and west negative). Anything else, or a value out of range, gives
// nothing.
std::optional<GeoPoint> parsePlace(QStringView text);

// A site's coordinates as the notes write them: degrees and minutes ("42N49-23E13",
// "48N05-011E30", "33S52-151E12") or degrees, minutes and seconds ("42N4930-23E1315"),
// latitude first, hemisphere letters N/S and E/W. Anything else, or minutes or seconds of 60
// or more, gives nothing.
std::optional<GeoPoint> parseSiteCoordinates(QStringView text);

struct DistanceBearing {
    double kilometres = 0;
    double bearing = 0; // initial bearing from `from`, degrees clockwise from north, [0, 360)
};

// The shortest way from `from` to `to` on the WGS84 ellipsoid (Vincenty's inverse method,
// good to well under a metre), falling back to a sphere for nearly antipodal points where the
// method does not converge: there the distance is within about 0.5 % and the bearing only a
// rough direction (near the antipode every direction is nearly as short).
DistanceBearing distanceAndBearing(GeoPoint from, GeoPoint to);

// ", 1,318 km, 137°": what a site's description gains for a listener at `from`. Whole
// kilometres with a comma between thousands (the site's text before it is the notes' English)
// and whole degrees.
QString distanceText(GeoPoint from, GeoPoint to);

} // namespace notes
