/*
 * Checks the readers of places and the way between two points: parsePlace takes a grid locator of
 * 4, 6 or 8 characters or a "latitude,longitude" pair in decimal degrees, and parseSiteCoordinates
 * takes degrees and minutes, with optional seconds, marked by hemisphere letters. Each reader test
 * is data-driven: its _data method fills rows of text, validity and expected point through
 * addPointColumns, and the test method fetches one row and passes the parse result to
 * comparePoint. Distance and bearing are held to reference figures within 1 km and 1°, and
 * distanceText is compared as an exact string.
 */
#include <cmath>

#include <QTest>

#include "notes/Place.h"

// The listener's place, a site's coordinates, and the way between them.
class PlaceTest : public QObject {
    Q_OBJECT

private slots:
    void readsPlaces_data();
    void readsPlaces();
    void readsSiteCoordinates_data();
    void readsSiteCoordinates();
    void distanceAndBearing_data();
    void distanceAndBearing();
    void distanceText();
};

namespace {

// Column order here must match the order in which the ok and bad lambdas stream their values, or
// QFETCH reads the wrong column.
void addPointColumns()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
}

void comparePoint(const std::optional<notes::GeoPoint>& got, bool valid, double latitude,
                  double longitude)
{
    // An invalid row only checks that the optional is empty, so its 0.0 coordinates are never
    // compared.
    QCOMPARE(got.has_value(), valid);
    if (!valid)
        return;
    // Allows 1e-6 degrees, about a decimetre, and prints the parsed point to 7 places when it
    // fails.
    QVERIFY2(
        std::abs(got->latitude - latitude) < 1e-6 && std::abs(got->longitude - longitude) < 1e-6,
        qPrintable(
            QStringLiteral("%1, %2").arg(got->latitude, 0, 'f', 7).arg(got->longitude, 0, 'f', 7)));
}

} // namespace

void PlaceTest::readsPlaces_data()
{
    addPointColumns();
    const auto ok = [](const char* name, const char* text, double lat, double lon) {
        QTest::newRow(name) << QString::fromLatin1(text) << true << lat << lon;
    };
    const auto bad = [](const char* name, const char* text) {
        QTest::newRow(name) << QString::fromLatin1(text) << false << 0.0 << 0.0;
    };
    // Centres of the square, subsquare and extended square.
    ok("locator of 4", "JO62", 52.5, 13.0);
    // Each expected value is the centre of a cell: for "qm", m has index 12 and q index 16, plus
    // half of a 1/24-degree or 1/12-degree step.
    ok("locator of 6", "JO62qm", 52 + 12.5 / 24, 12 + 16.5 / 12);
    ok("locator in capitals", "JO62QM", 52 + 12.5 / 24, 12 + 16.5 / 12);
    // The third pair of digits splits the subsquare into tenths, so latitude is 52 + (12 +
    // 5.5/10)/24.
    ok("locator of 8", "JO62qm45", 52 + (12 + 5.5 / 10) / 24, 12 + (16 + 4.5 / 10) / 12);
    // The corner locator's centre lies half a step from the grid's -90 and -180 edges.
    ok("south-west corner of the grid", "AA00aa", -90 + 0.5 / 24, -180 + 1.0 / 24);
    ok("degrees", "52.52,13.40", 52.52, 13.40);
    ok("south and west", "-33.92,-70.6", -33.92, -70.6);
    ok("whole degrees with blanks", " 0 , 180 ", 0, 180);
    bad("field beyond R", "SO62");
    bad("subsquare beyond X", "JO62ym");
    bad("locator of 5", "JO62q");
    bad("locator of 10", "JO62qm45ab");
    bad("digit for letter", "J062");
    bad("latitude beyond 90", "90.5,10");
    bad("longitude beyond 180", "10,180.01");
    bad("one number", "52.52");
    bad("two commas", "52,13,4");
    bad("words", "Berlin,Germany");
    bad("empty", "");
    // Rejected even though the number would be 50, so only plain decimal notation is accepted.
    bad("exponent", "5e1,13");
}

void PlaceTest::readsPlaces()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    comparePoint(notes::parsePlace(text), valid, latitude, longitude);
}

void PlaceTest::readsSiteCoordinates_data()
{
    addPointColumns();
    const auto ok = [](const char* name, const char* text, double lat, double lon) {
        QTest::newRow(name) << QString::fromLatin1(text) << true << lat << lon;
    };
    const auto bad = [](const char* name, const char* text) {
        QTest::newRow(name) << QString::fromLatin1(text) << false << 0.0 << 0.0;
    };
    ok("degrees and minutes", "48N05-11E30", 48 + 5 / 60.0, 11.5);
    ok("three digits of longitude", "42N49-023E13", 42 + 49 / 60.0, 23 + 13 / 60.0);
    ok("south and west", "33S52-070W30", -(33 + 52 / 60.0), -70.5);
    // "0100" reads as 1 minute 0 seconds, and "5930" as 59.5 minutes.
    ok("seconds", "50N0100-08E5930", 50 + 1 / 60.0, 8 + 59.5 / 60);
    bad("hemisphere letter wrong", "48X05-11E30");
    bad("longitude letter for latitude", "48E05-11N30");
    bad("minutes of 60", "48N60-11E30");
    bad("one digit of minutes", "48N5-11E30");
    bad("no dash", "48N0511E30");
    bad("latitude beyond 90", "91N00-11E30");
    // Three digits split neither into minutes nor into minutes and seconds.
    bad("odd trailing digit", "48N051-11E30");
    bad("empty", "");
}

void PlaceTest::readsSiteCoordinates()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    comparePoint(notes::parseSiteCoordinates(text), valid, latitude, longitude);
}

void PlaceTest::distanceAndBearing_data()
{
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("lon1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("lon2");
    QTest::addColumn<double>("km");
    QTest::addColumn<double>("bearing");

    // Figures of GeographicLib's geodesic solver (GeodSolve -i, WGS84) for the city centres.
    QTest::newRow("Berlin - Munich") << 52.52 << 13.405 << 48.1375 << 11.575 << 504.559 << 195.675;
    QTest::newRow("Berlin - Sofia") << 52.52 << 13.405 << 42.6977 << 23.3219 << 1319.671 << 141.898;
    QTest::newRow("London - New York")
        << 51.5072 << -0.1276 << 40.7128 << -74.0060 << 5585.254 << 288.369;
    QTest::newRow("Tokyo - Sydney")
        << 35.6764 << 139.65 << -33.8688 << 151.2093 << 7792.201 << 169.774;
    QTest::newRow("Moscow - Cape Town")
        << 55.7558 << 37.6173 << -33.9249 << 18.4241 << 10103.204 << 195.888;
    QTest::newRow("Sydney - London")
        << -33.8688 << 151.2093 << 51.5072 << -0.1276 << 16989.295 << 319.292;
    // Nearly antipodal, where the iteration gives up and the sphere answers: the distance within
    // 0.5 %; the bearing is not checked, it swings widely this close to the antipode.
    QTest::newRow("nearly antipodal") << 0.0 << 0.0 << 0.5 << 179.7 << 19944.127 << 15.557;
}

void PlaceTest::distanceAndBearing()
{
    QFETCH(double, lat1);
    QFETCH(double, lon1);
    QFETCH(double, lat2);
    QFETCH(double, lon2);
    QFETCH(double, km);
    QFETCH(double, bearing);
    const notes::DistanceBearing got = notes::distanceAndBearing({lat1, lon1}, {lat2, lon2});
    // Only the last row differs in longitude by more than 179°; its allowance is 0.5 % of
    // 19944.127, about 99.7 km.
    const bool nearAntipodal = std::abs(lon2 - lon1) > 179;
    const double kmTolerance = nearAntipodal ? km * 0.005 : 1.0;
    QVERIFY2(std::abs(got.kilometres - km) <= kmTolerance,
             qPrintable(QString::number(got.kilometres)));
    // The range is checked even for the near-antipodal row, whose bearing is otherwise skipped.
    QVERIFY(got.bearing >= 0 && got.bearing < 360);
    if (nearAntipodal)
        return;
    double off = std::abs(got.bearing - bearing);
    // Wraps the difference across north: 359.5 against 0.3 gives 359.2, and then 0.8.
    off = std::min(off, 360 - off);
    QVERIFY2(off <= 1.0, qPrintable(QString::number(got.bearing)));
}

void PlaceTest::distanceText()
{
    // 1319.671 km rounds to 1320 and is printed with a thousands separator, and 141.898° rounds to
    // 142.
    QCOMPARE(notes::distanceText({52.52, 13.405}, {42.6977, 23.3219}),
             QStringLiteral(", 1,320 km, 142°"));
    QCOMPARE(notes::distanceText({52.52, 13.405}, {48.1375, 11.575}),
             QStringLiteral(", 505 km, 196°"));
    QCOMPARE(notes::distanceText({-33.8688, 151.2093}, {51.5072, -0.1276}),
             QStringLiteral(", 16,989 km, 319°"));
    // Identical points give a zero distance and a bearing of 0.
    QCOMPARE(notes::distanceText({10, 10}, {10, 10}), QStringLiteral(", 0 km, 0°"));
    // Due north rounds to 0°, never 360°.
    QCOMPARE(notes::distanceText({10, 10}, {20, 9.9999}), QStringLiteral(", 1,107 km, 0°"));
}

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(PlaceTest)
#include "place_test.moc"
