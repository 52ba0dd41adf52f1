// draw_assets: draws the pictures that tolvar ships in assets/.
//
//   draw_assets <output-folder>
//
// Writes earth.jpg (window background), binoculars_32.xpm and binoculars_16.xpm (the
// application icon in its two sizes), icons/binoculars_<size>.png (the icon for the
// desktop's menus at each size its icon theme asks for) and arrow_up.xpm / arrow_down.xpm (the
// pictures of the buttons that jump to the previous and the next marked row). Everything is
// computed from fixed seeds, so running it twice gives identical files.

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Small vector helpers

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

Vec3 operator+(Vec3 a, Vec3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator*(Vec3 a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
double dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 normalized(Vec3 a)
{
    const double l = std::sqrt(dot(a, a));
    return l > 0 ? a * (1.0 / l) : a;
}

// Rodrigues rotation of v around the unit axis k by angle a.
Vec3 rotateAround(Vec3 v, Vec3 k, double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return v * c + cross(k, v) * s + k * (dot(k, v) * (1 - c));
}

double clamp01(double v)
{
    return std::min(1.0, std::max(0.0, v));
}
double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}
double smoothstep(double e0, double e1, double x)
{
    const double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

struct Rgb {
    double r = 0, g = 0, b = 0;
};
Rgb mix(Rgb a, Rgb b, double t)
{
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t)};
}
Rgb scale(Rgb a, double s)
{
    return {a.r * s, a.g * s, a.b * s};
}
Rgb add(Rgb a, Rgb b)
{
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}

// ---------------------------------------------------------------------------
// Random numbers. std::mt19937 produces the same sequence everywhere, but the
// standard distributions and std::shuffle may differ between standard
// libraries, so the few we need are written out here.

double uniform01(std::mt19937& rng)
{
    return rng() / 4294967296.0;
}
double uniform(std::mt19937& rng, double lo, double hi)
{
    return lo + (hi - lo) * uniform01(rng);
}
double gaussian(std::mt19937& rng, double mean, double sigma)
{
    // Box-Muller.
    const double u1 = 1.0 - uniform01(rng), u2 = uniform01(rng);
    return mean + sigma * std::sqrt(-2.0 * std::log(u1)) * std::cos(2 * M_PI * u2);
}

// ---------------------------------------------------------------------------
// 3D value noise and fractal sums of it. Sampling in 3D on the unit sphere
// avoids the seams and polar pinching a 2D map would have.

class ValueNoise {
public:
    explicit ValueNoise(uint32_t seed)
    {
        std::mt19937 rng(seed);
        for (int i = 0; i < 256; ++i)
            m_perm[i] = uint8_t(i);
        for (int i = 255; i > 0; --i) // Fisher-Yates
            std::swap(m_perm[i], m_perm[rng() % uint32_t(i + 1)]);
        for (int i = 0; i < 256; ++i)
            m_perm[256 + i] = m_perm[i];
        for (double& v : m_values)
            v = uniform(rng, -1.0, 1.0);
    }

    // Smoothly interpolated lattice noise in [-1, 1].
    double operator()(Vec3 p) const
    {
        const double fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
        const int ix = int(fx) & 255, iy = int(fy) & 255, iz = int(fz) & 255;
        const double tx = fade(p.x - fx), ty = fade(p.y - fy), tz = fade(p.z - fz);

        auto v = [&](int dx, int dy, int dz) {
            return m_values[m_perm[m_perm[m_perm[(ix + dx) & 255] + ((iy + dy) & 255)] +
                                   ((iz + dz) & 255)]];
        };
        const double x00 = lerp(v(0, 0, 0), v(1, 0, 0), tx);
        const double x10 = lerp(v(0, 1, 0), v(1, 1, 0), tx);
        const double x01 = lerp(v(0, 0, 1), v(1, 0, 1), tx);
        const double x11 = lerp(v(0, 1, 1), v(1, 1, 1), tx);
        return lerp(lerp(x00, x10, ty), lerp(x01, x11, ty), tz);
    }

    // Fractal Brownian motion: octaves of noise with rising frequency and
    // falling amplitude. Each octave is rotated a little so lattice axes
    // don't line up. The result is normalised to roughly [-1, 1].
    double fbm(Vec3 p, int octaves, double lacunarity = 2.03, double gain = 0.5) const
    {
        double sum = 0, amp = 1, norm = 0;
        for (int i = 0; i < octaves; ++i) {
            sum += amp * (*this)(p);
            norm += amp;
            amp *= gain;
            p = Vec3{p.x * 0.8 - p.z * 0.6, p.y, p.x * 0.6 + p.z * 0.8} * lacunarity +
                Vec3{17.31, -4.77, 9.13};
            p = Vec3{p.x, p.y * 0.8 + p.z * 0.6, -p.y * 0.6 + p.z * 0.8};
        }
        return sum / norm;
    }

private:
    static double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

    std::array<uint8_t, 512> m_perm{};
    std::array<double, 256> m_values{};
};

// ---------------------------------------------------------------------------
// earth.jpg

constexpr int kEarthSize = 1920;

// A float RGB canvas so stars, planet and glow can be added up before
// the final conversion to 8 bits.
struct Canvas {
    int w, h;
    std::vector<Rgb> px;
    Canvas(int width, int height) : w(width), h(height), px(size_t(width) * height) {}
    Rgb& at(int x, int y) { return px[size_t(y) * w + x]; }
};

// Adds a small round Gaussian spot; used for stars.
void splat(Canvas& c, double cx, double cy, double sigma, Rgb colour, double intensity)
{
    const int r = int(std::ceil(sigma * 4));
    for (int y = int(cy) - r; y <= int(cy) + r; ++y) {
        if (y < 0 || y >= c.h)
            continue;
        for (int x = int(cx) - r; x <= int(cx) + r; ++x) {
            if (x < 0 || x >= c.w)
                continue;
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double g = intensity * std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma));
            c.at(x, y) = add(c.at(x, y), scale(colour, g));
        }
    }
}

// Faint cross-shaped spikes, like the diffraction spikes around bright
// stars in a photograph.
void spikes(Canvas& c, double cx, double cy, double length, Rgb colour, double intensity)
{
    const int n = int(length);
    for (int i = -n; i <= n; ++i) {
        const double fall = intensity * std::exp(-std::abs(i) / (length * 0.28));
        for (int k = -1; k <= 1; ++k) {
            const double w = (k == 0) ? 1.0 : 0.25;
            const int xs[2] = {int(cx) + i, int(cx) + k};
            const int ys[2] = {int(cy) + k, int(cy) + i};
            for (int j = 0; j < 2; ++j) {
                if (xs[j] < 0 || ys[j] < 0 || xs[j] >= c.w || ys[j] >= c.h)
                    continue;
                c.at(xs[j], ys[j]) = add(c.at(xs[j], ys[j]), scale(colour, fall * w));
            }
        }
    }
}

Rgb starColour(std::mt19937& rng)
{
    // Mostly white, some bluish, some warm.
    const double t = uniform01(rng);
    if (t < 0.18)
        return {0.78, 0.86, 1.0};
    if (t < 0.30)
        return {1.0, 0.88, 0.72};
    if (t < 0.34)
        return {1.0, 0.74, 0.60};
    return {1.0, 0.98, 0.95};
}

void drawStars(Canvas& c)
{
    // Random draws are kept in separate statements: the evaluation order of
    // function arguments is unspecified, and the picture must not depend on it.
    std::mt19937 rng(0x5eed57a5u);
    auto u = [](std::mt19937& r) { return uniform01(r); };

    // The faint background population.
    for (int i = 0; i < 5200; ++i) {
        const double x = u(rng) * c.w, y = u(rng) * c.h;
        const double b = 0.05 + 0.45 * std::pow(u(rng), 3.0);
        const double sigma = 0.45 + 0.25 * u(rng);
        splat(c, x, y, sigma, starColour(rng), b);
    }
    // A faint band of the Milky Way running diagonally: a dense crowd of
    // very faint stars plus a soft, patchy glow.
    const double ax = -100, ay = 760, bx = 2000, by = -640; // band axis
    const double len = std::hypot(bx - ax, by - ay);
    const double ux = (bx - ax) / len, uy = (by - ay) / len;
    for (int i = 0; i < 6000; ++i) {
        const double t = u(rng) * len, o = gaussian(rng, 0.0, 150.0);
        const double x = ax + ux * t - uy * o, y = ay + uy * t + ux * o;
        const double b = 0.04 + 0.22 * std::pow(u(rng), 4.0);
        const double sigma = 0.45 + 0.2 * u(rng);
        splat(c, x, y, sigma, starColour(rng), b);
    }
    ValueNoise dust(9009);
    for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
            const double o = (x - ax) * -uy + (y - ay) * ux; // distance from the axis
            const double band = std::exp(-o * o / (2 * 210.0 * 210.0));
            if (band < 0.01)
                continue;
            const Vec3 p{x / 260.0, y / 260.0, 0.5};
            const double n = dust.fbm(p, 6);
            const double lane = smoothstep(-0.1, 0.35, dust.fbm(p * 1.7 + Vec3{3, 1, 2}, 5));
            const double glow = band * clamp01(0.5 + n) * (1.0 - 0.7 * lane) * 0.075;
            c.at(x, y) = add(c.at(x, y), Rgb{glow * 0.95, glow * 0.92, glow * 1.0});
        }
    }

    // Brighter stars.
    for (int i = 0; i < 260; ++i) {
        const double x = u(rng) * c.w, y = u(rng) * c.h;
        const double b = 0.5 + 0.6 * u(rng);
        const double sigma = 0.6 + 0.35 * u(rng);
        splat(c, x, y, sigma, starColour(rng), b);
    }
    // A handful of prominent ones with a soft halo and spikes.
    for (int i = 0; i < 14; ++i) {
        const double x = u(rng) * c.w, y = u(rng) * c.h;
        const Rgb col = starColour(rng);
        splat(c, x, y, 0.9, col, 1.6);
        splat(c, x, y, 3.2, col, 0.10);
        if (i < 7)
            spikes(c, x, y, 9 + 8 * u(rng), col, 0.22);
    }
}

struct Cyclone {
    Vec3 centre;
    double radius;
    double twist;
};

class Planet {
public:
    Planet() : m_terrain(1001), m_detail(2002), m_moisture(3003), m_cloud(4004), m_warp(5005)
    {
        std::mt19937 rng(77);
        auto u = [](std::mt19937& r) { return uniform(r, -1.0, 1.0); };
        for (int i = 0; i < 9; ++i) {
            Vec3 v;
            do {
                v = {u(rng), u(rng), u(rng)};
            } while (dot(v, v) > 1 || dot(v, v) < 0.05);
            v = normalized(v);
            // Storms turn one way in the north and the other in the south.
            const double hemi = v.y >= 0 ? 1 : -1;
            m_cyclones.push_back(
                {v, 0.10 + 0.08 * std::abs(u(rng)), hemi * (1.8 + 1.6 * std::abs(u(rng)))});
        }
    }

    // Elevation at the surface point p (unit vector in planet coordinates):
    // broad continents, finer relief and ridged mountain chains.
    double elevation(Vec3 p) const
    {
        double h = m_terrain.fbm(p * 1.35 + Vec3{3.1, 0.4, -2.2}, 10);
        h += 0.20 * m_detail.fbm(p * 6.0, 8);
        const double ridge = 1.0 - std::abs(m_detail.fbm(p * 9.0 + Vec3{4, 4, 4}, 6));
        h += 0.10 * ridge * ridge * smoothstep(0.0, 0.15, h);
        return h;
    }

    // Colour of the surface point p (y towards the north pole), before the
    // sun's lighting. `sun` is the direction to the sun in planet
    // coordinates, for hill shading. Also returns how much of it is open
    // water (for the sun glint) and the cloud cover.
    void surface(Vec3 p, Vec3 sun, Rgb& colour, double& water, double& cloud) const
    {
        const double lat = std::asin(std::clamp(p.y, -1.0, 1.0)); // radians
        const double absLat = std::abs(lat) * 180.0 / M_PI;

        const double h = elevation(p);
        const double sea = 0.045;

        const double moist = m_moisture.fbm(p * 2.2 + Vec3{-5, 1, 7}, 6);
        const double fine = m_detail.fbm(p * 22.0, 5);

        if (h < sea) {
            const double depth = clamp01((sea - h) / 0.30);
            const Rgb shallow{0.07, 0.27, 0.40};
            const Rgb deep{0.008, 0.035, 0.14};
            colour = mix(shallow, deep, std::pow(depth, 0.35));
            colour = scale(colour, 1.0 + 0.06 * fine);
            water = 1.0;
        } else {
            const double height = clamp01((h - sea) / 0.40);
            // Dryness grows in the subtropics and where moisture noise is low.
            const double subtropic = std::exp(-std::pow((absLat - 24.0) / 10.0, 2.0));
            const double dry = clamp01(0.12 - moist * 1.5 + 0.50 * subtropic);

            const Rgb forest{0.045, 0.14, 0.035};
            const Rgb grass{0.16, 0.25, 0.08};
            const Rgb steppe{0.38, 0.34, 0.19};
            const Rgb desert{0.66, 0.52, 0.34};
            const Rgb rock{0.30, 0.25, 0.19};
            const Rgb tundra{0.33, 0.32, 0.27};

            Rgb base = mix(forest, grass, clamp01(0.45 + fine * 1.2 - moist * 0.8));
            base = mix(base, steppe, smoothstep(0.30, 0.58, dry + 0.15 * fine));
            base = mix(base, desert, smoothstep(0.58, 0.85, dry + 0.15 * fine));
            base = mix(base, rock, smoothstep(0.30, 0.80, height));
            base = mix(base, tundra, smoothstep(54, 66, absLat + 6 * fine));
            // Snow on high mountains.
            base = mix(base, Rgb{0.85, 0.87, 0.9}, smoothstep(0.72, 0.95, height + 0.15 * fine));
            colour = scale(base, 0.90 + 0.25 * fine);

            // Hill shading: compare with the elevation a little towards the sun.
            const double eps = 0.0025;
            const double ahead = elevation(normalized(p + sun * eps));
            const double slope = (ahead - h) / eps;
            colour = scale(colour, std::clamp(1.0 - 0.10 * slope, 0.55, 1.45));

            // Shallow, lighter water along coasts.
            water = 0.0;
        }
        if (h < sea) {
            const double coast = 1.0 - smoothstep(0.0, 0.03, sea - h);
            colour = mix(colour, Rgb{0.10, 0.36, 0.45}, 0.55 * coast);
        }

        // Polar ice.
        const double ice = smoothstep(71, 76, absLat + 5 * m_detail.fbm(p * 9.0, 4));
        colour = mix(colour, Rgb{0.88, 0.91, 0.95}, ice);
        water *= 1.0 - ice;

        // Clouds: swirl the sample point around a few storm centres, then
        // warp the domain with another noise field for streaky, curling shapes.
        Vec3 q = p;
        for (const Cyclone& cy : m_cyclones) {
            const double d = std::acos(std::clamp(dot(q, cy.centre), -1.0, 1.0));
            if (d < cy.radius * 3) {
                const double a = cy.twist * std::exp(-std::pow(d / cy.radius, 2.0));
                q = rotateAround(q, cy.centre, a);
            }
        }
        const Vec3 w{m_warp.fbm(q * 2.5 + Vec3{1.7, 9.2, 0.3}, 5),
                     m_warp.fbm(q * 2.5 + Vec3{8.3, 2.8, 5.1}, 5),
                     m_warp.fbm(q * 2.5 + Vec3{-3.3, 4.4, 7.7}, 5)};
        // Stretch east-west a bit: weather bands.
        Vec3 cq = q + w * 0.30;
        cq = Vec3{cq.x, cq.y * 1.7, cq.z};
        double c = m_cloud.fbm(cq * 2.8, 10, 2.03, 0.52);
        // Broken, cumulus-like fields at small scales.
        const double puffs = m_cloud.fbm(q * 28.0 + Vec3{7, 7, 7}, 5);
        // More clouds in the mid latitudes and along the equator, fewer in the subtropics.
        const double bands = 0.10 * std::exp(-std::pow((absLat - 55) / 14, 2.0)) +
                             0.06 * std::exp(-std::pow(absLat / 8, 2.0)) -
                             0.08 * std::exp(-std::pow((absLat - 25) / 9, 2.0));
        c += bands + 0.12 * puffs;
        cloud = smoothstep(-0.10, 0.36, c);
    }

private:
    ValueNoise m_terrain, m_detail, m_moisture, m_cloud, m_warp;
    std::vector<Cyclone> m_cyclones;
};

QImage drawEarth()
{
    Canvas canvas(kEarthSize, kEarthSize);
    drawStars(canvas);

    // The window initially shows the top-left corner of the picture only;
    // the globe sits to the lower right so that corner shows space and the
    // upper-left limb of the Earth.
    const double cx = 1400.0, cy = 1390.0, radius = 1060.0;
    const double atmosphere = 0.030; // glow thickness, in planet radii

    // Sun from the upper left, a little in front of the planet.
    // View space: x right, y down, z towards the viewer.
    const Vec3 light = normalized({-0.72, -0.55, 0.42});
    const Vec3 view{0, 0, 1};
    const Vec3 halfway = normalized(light + view);

    // Orientation of the planet: north pole tilted towards the upper right,
    // turned so an interesting stretch of coast faces us.
    auto toPlanet = [](Vec3 v) {
        // view space (y down) -> y up
        Vec3 p{v.x, -v.y, v.z};
        p = rotateAround(p, {0, 0, 1}, -0.35); // tilt
        p = rotateAround(p, {1, 0, 0}, 0.30);  // lean the north pole towards us
        p = rotateAround(p, {0, 1, 0}, 2.10);  // longitude
        return p;
    };

    Planet planet;
    const Vec3 sunInPlanet = normalized(toPlanet(light));
    const Rgb haze{0.32, 0.55, 1.0};

    for (int y = 0; y < canvas.h; ++y) {
        for (int x = 0; x < canvas.w; ++x) {
            const double nx = (x + 0.5 - cx) / radius;
            const double ny = (y + 0.5 - cy) / radius;
            const double d = std::sqrt(nx * nx + ny * ny);
            if (d > 1.0 + atmosphere * 2.5)
                continue;

            Rgb& out = canvas.at(x, y);

            // Lighting of the limb direction, for the glow.
            const double limbLight = d > 0 ? (nx * light.x + ny * light.y) / d : 0;
            const double glowLit = smoothstep(-0.55, 0.6, limbLight) * 0.95 + 0.05;

            // Coverage of the disc in this pixel (antialiased edge).
            const double edgePx = (1.0 - d) * radius;
            const double cover = clamp01(edgePx + 0.5);

            if (cover > 0) {
                const double r2 = std::min(1.0, nx * nx + ny * ny);
                const double nz = std::sqrt(std::max(0.0, 1.0 - r2));
                Vec3 n{nx, ny, nz};
                if (d > 1.0)
                    n = normalized(Vec3{nx, ny, 0.0});

                Rgb ground;
                double water = 0, cloud = 0;
                planet.surface(normalized(toPlanet(n)), sunInPlanet, ground, water, cloud);

                const double ndl = dot(n, light);
                // Soft terminator and a dim night side.
                const double day = smoothstep(-0.12, 0.30, ndl);
                const double diffuse = std::max(0.0, ndl) * 0.85 + 0.15 * day;

                // Sun glint on open water.
                const double specular =
                    std::pow(std::max(0.0, dot(n, halfway)), 140.0) * 0.30 * water;

                Rgb lit = scale(ground, diffuse * 1.25);
                lit = add(lit, Rgb{specular * 0.9, specular * 0.85, specular * 0.75});

                // Clouds are lit on their own, bright white with slight grey shading.
                const Rgb cloudCol = scale(Rgb{0.97, 0.98, 1.0}, 0.12 * day + diffuse * 1.05);
                lit = mix(lit, cloudCol, cloud);

                // Atmospheric scattering: surfaces near the limb are seen
                // through more air, which makes them paler and bluer.
                const double path = std::pow(1.0 - nz, 2.2);
                lit = mix(lit, scale(haze, 0.8 * day + 0.02), clamp01(path * 0.75 + 0.06));
                // Gentle limb darkening.
                lit = scale(lit, 0.78 + 0.22 * std::pow(nz, 0.35));
                // Bright thin blue rim just inside the edge on the lit side.
                const double rim = std::exp(-edgePx / 6.0) * glowLit;
                lit = add(lit, scale(haze, 0.45 * rim));

                out = mix(out, lit, cover);
            }

            // Glow of the atmosphere beyond the edge.
            if (d > 1.0 - 0.002) {
                const double t = (d - 1.0) / atmosphere;
                const double g = std::exp(-std::max(0.0, t) * 3.2) * (1 - cover);
                const Rgb glow = scale(Rgb{0.30, 0.58, 1.0}, 0.85 * g * glowLit);
                out = add(out, glow);
            }
        }
    }

    // A faint film-grain noise so the black isn't perfectly flat.
    std::mt19937 rng(24680);

    QImage img(kEarthSize, kEarthSize, QImage::Format_RGB32);
    for (int y = 0; y < canvas.h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < canvas.w; ++x) {
            const Rgb c = canvas.at(x, y);
            const double n = gaussian(rng, 0.0, 0.004);
            // Soft shoulder so bright clouds don't clip hard.
            auto tone = [n](double v) {
                v = std::max(0.0, v + n);
                v = 1.0 - std::exp(-v * 1.35);
                v = std::pow(v, 1.0 / 1.15);
                return int(std::lround(clamp01(v) * 255.0));
            };
            line[x] = qRgb(tone(c.r), tone(c.g), tone(c.b));
        }
    }
    return img;
}

// ---------------------------------------------------------------------------
// binoculars_32.xpm / binoculars_16.xpm

// The classic 16-colour Windows palette.
const std::array<QRgb, 16> kPalette16 = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

int nearestPaletteIndex(QRgb c)
{
    int best = 0;
    long bestDist = LONG_MAX;
    for (int i = 0; i < 16; ++i) {
        const long dr = qRed(c) - qRed(kPalette16[i]);
        const long dg = qGreen(c) - qGreen(kPalette16[i]);
        const long db = qBlue(c) - qBlue(kPalette16[i]);
        const long dist = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        if (dist < bestDist) {
            bestDist = dist;
            best = i;
        }
    }
    return best;
}

// The icon is pixel art: at 16 and 32 pixels hand-placed pixels read far
// better than a reduced vector drawing. '.' is transparent, '#' black,
// 'g' dark grey, 'l' light grey, 'w' white. The light comes from the upper
// left, so the right-hand barrel gets the dimmer highlights.
const char* const kBinoculars32[] = {
    "................................", ".....######..........######.....",
    ".....#gggg#..........#gggg#.....", ".....######...####...######.....",
    "....########..#gg#..########....", "....########..####..########....",
    "....########..#gg#..########....", "...##g####################g##...",
    "...##g####################g##...", "...##l######gggggggg######g##...",
    "...##l####################g##...", "...##l####################g##...",
    "..###l####################g###..", "..###g####################g###..",
    "..###g####################g###..", "..############....############..",
    "..############....############..", "..#####gg#####....#####gg#####..",
    ".####gg##gg####..####gg##gg####.", ".###g######g###..###g######g###.",
    ".##g#wwl####g##..##g####gll#g##.", ".##g#lll####g##..##g####ggg#g##.",
    "##g##ll######g####g######gg##g##", "##g##########g####g##########g##",
    ".##g########g##..##g########g##.", ".##g########g##..##g########g##.",
    ".###g######g###..###g######g###.", "..###gg##gg###....###gg##gg###..",
    "...####gg####......####gg####...", "....########........########....",
    "................................", "................................",
};

const char* const kBinoculars16[] = {
    "................", "..####....####..", "..#gg#.##.#gg#..", "..####.##.####..",
    ".##############.", ".#l##########g#.", ".#l####gg####g#.", ".#l##########g#.",
    ".##############.", ".#####....#####.", "##ggg##..##ggg##", "#gl##g#..#gl##g#",
    "#g###g#..#g###g#", "##ggg##..##ggg##", ".#####....#####.", "................",
};

struct IconImage {
    int size;
    std::vector<uint8_t> index; // palette index per pixel, row-major, top-down
    std::vector<bool> opaque;
};

IconImage iconFromPixelArt(const char* const* rows, int size)
{
    IconImage icon{size, std::vector<uint8_t>(size_t(size) * size, 0),
                   std::vector<bool>(size_t(size) * size, false)};
    for (int y = 0; y < size; ++y) {
        Q_ASSERT(std::strlen(rows[y]) == size_t(size));
        for (int x = 0; x < size; ++x) {
            QRgb colour;
            switch (rows[y][x]) {
            case '#':
                colour = qRgb(0, 0, 0);
                break;
            case 'g':
                colour = qRgb(128, 128, 128);
                break;
            case 'l':
                colour = qRgb(192, 192, 192);
                break;
            case 'w':
                colour = qRgb(255, 255, 255);
                break;
            default:
                continue; // transparent
            }
            icon.index[size_t(y) * size + x] = uint8_t(nearestPaletteIndex(colour));
            icon.opaque[size_t(y) * size + x] = true;
        }
    }
    return icon;
}

// The icon as an image: its palette colours where a pixel is set, transparent elsewhere.
QImage iconImage(const IconImage& icon)
{
    QImage img(icon.size, icon.size, QImage::Format_ARGB32);
    for (int y = 0; y < icon.size; ++y) {
        for (int x = 0; x < icon.size; ++x) {
            const size_t i = size_t(y) * icon.size + x;
            img.setPixel(x, y, icon.opaque[i] ? kPalette16[icon.index[i]] : qRgba(0, 0, 0, 0));
        }
    }
    return img;
}

// ---------------------------------------------------------------------------
// icons/binoculars_<size>.png: the icon in the desktop's menus and launchers (hicolor theme)

// The sizes the desktop's icon theme asks for. 16 and 32 are the pixel art above; the others
// are painted at their own size from the shapes below, never scaled from another picture.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The binoculars of the pixel art as shapes on a square of 32 units, painted antialiased at
// `size` pixels on a transparent ground: black, with grey highlights lit from the upper left,
// so the right-hand barrel gets the dimmer ones.
QImage drawBinoculars(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / 32.0, size / 32.0);
    p.setPen(Qt::NoPen);
    const QColor black(0, 0, 0), dark(128, 128, 128), light(192, 192, 192), white(255, 255, 255);

    // Both halves, the right one mirrored.
    for (int side = 0; side < 2; ++side) {
        const bool left = side == 0;
        p.save();
        if (!left) {
            p.translate(32, 0);
            p.scale(-1, 1);
        }
        p.setBrush(black);
        p.drawRoundedRect(QRectF(5, 1, 6, 3.4), 0.7, 0.7);   // eyepiece
        p.drawRoundedRect(QRectF(4, 3.6, 8, 5), 0.8, 0.8);   // prism housing
        p.drawRoundedRect(QRectF(2, 14.6, 12, 4), 1.2, 1.2); // neck of the objective
        p.drawEllipse(QPointF(8, 23), 7.3, 7.3);             // objective barrel
        p.setBrush(dark);
        p.drawRect(QRectF(6, 2, 4, 1)); // the eyepiece's rubber ring
        // The highlight along the barrel's edge.
        p.setBrush(left ? light : dark);
        p.drawRoundedRect(QRectF(5, 8.6, 1, 5.6), 0.5, 0.5);
        // The lens: a dark rim and a spot of light on the glass.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(dark, 0.9));
        p.drawEllipse(QPointF(8, 23), 5.4, 5.4);
        p.setPen(Qt::NoPen);
        p.setBrush(left ? light : dark);
        p.drawEllipse(QPointF(left ? 6.2 : 6.0, 20.9), 1.9, 1.4);
        if (left) {
            p.setBrush(white);
            p.drawEllipse(QPointF(5.9, 20.6), 1.0, 0.7);
        }
        p.restore();
    }
    // The body across both barrels, the hinge and the focus wheel.
    p.setBrush(black);
    p.drawRoundedRect(QRectF(3, 7, 26, 8.6), 1.5, 1.5);
    p.drawRect(QRectF(14, 3, 4, 4.5));
    p.drawRect(QRectF(13, 21.6, 6, 2.8));
    p.setBrush(dark);
    p.drawRect(QRectF(15, 4, 2, 1));
    p.drawRect(QRectF(15, 6, 2, 1));
    p.drawRect(QRectF(12, 9, 8, 1));
    p.setBrush(light);
    p.drawRoundedRect(QRectF(5, 8.6, 1, 2.8), 0.5, 0.5);
    p.setBrush(dark);
    p.drawRoundedRect(QRectF(26, 8.6, 1, 5.6), 0.5, 0.5);
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

// The icon at `size` pixels: the window's own pixel art where there is one for that size.
QImage iconAtSize(int size)
{
    if (size == 16)
        return iconImage(iconFromPixelArt(kBinoculars16, 16));
    if (size == 32)
        return iconImage(iconFromPixelArt(kBinoculars32, 32));
    return drawBinoculars(size);
}

// ---------------------------------------------------------------------------
// arrow_up.xpm / arrow_down.xpm

QImage drawArrow(bool up)
{
    const int w = 32, h = 30;
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(192, 192, 192));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Isosceles triangle, 20 wide and 14 high, centred in the picture.
    const double cx = w / 2.0, cy = h / 2.0, halfW = 10.0, halfH = 7.0;
    QPainterPath tri;
    if (up) {
        tri.moveTo(cx, cy - halfH);
        tri.lineTo(cx + halfW, cy + halfH);
        tri.lineTo(cx - halfW, cy + halfH);
    } else {
        tri.moveTo(cx - halfW, cy - halfH);
        tri.lineTo(cx + halfW, cy - halfH);
        tri.lineTo(cx, cy + halfH);
    }
    tri.closeSubpath();
    p.drawPath(tri);
    p.end();
    return img;
}

bool save(const QImage& img, const QString& path, const char* format, int quality = -1)
{
    QImageWriter w(path, format);
    if (quality >= 0)
        w.setQuality(quality);
    if (!w.write(img)) {
        std::fprintf(stderr, "draw_assets: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(w.errorString()));
        return false;
    }
    return true;
}

// Writes a picture as XPM whose array is named `name` and whose strings are constant, as a
// C++ program can include it.
bool saveXpm(const QImage& img, const QString& path, const char* name)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter w(&buffer, "xpm");
    if (!w.write(img)) {
        std::fprintf(stderr, "draw_assets: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(w.errorString()));
        return false;
    }
    QByteArray xpm = buffer.data();
    const qsizetype open = xpm.indexOf("static char *");
    const qsizetype close = xpm.indexOf("[]", open);
    if (open < 0 || close < 0)
        return false;
    xpm.replace(open, close - open, QByteArray("static const char *const ") + name);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(xpm) == xpm.size();
}

} // namespace

int main(int argc, char** argv)
{
    // A core application is enough: it makes the image format plugins
    // (JPEG) available. No window system is needed.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: draw_assets <output-folder>\n");
        return 2;
    }
    QDir dir(args.at(1));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "draw_assets: cannot create %s\n", qPrintable(args.at(1)));
        return 1;
    }

    bool ok = true;
    // The small pictures as XPM, which is C source: the program includes them and Qt reads
    // them straight from their strings.
    ok &= saveXpm(drawArrow(true), dir.filePath(QStringLiteral("arrow_up.xpm")), "arrow_up");
    ok &= saveXpm(drawArrow(false), dir.filePath(QStringLiteral("arrow_down.xpm")), "arrow_down");
    ok &= saveXpm(iconImage(iconFromPixelArt(kBinoculars32, 32)),
                  dir.filePath(QStringLiteral("binoculars_32.xpm")), "binoculars_32");
    ok &= saveXpm(iconImage(iconFromPixelArt(kBinoculars16, 16)),
                  dir.filePath(QStringLiteral("binoculars_16.xpm")), "binoculars_16");

    // The icon for the desktop's menus, one PNG per size; scripts/install.sh puts them into
    // the hicolor theme.
    if (!dir.mkpath(QStringLiteral("icons")))
        ok = false;
    for (const int size : kIconSizes)
        ok &= save(iconAtSize(size),
                   dir.filePath(QStringLiteral("icons/binoculars_%1.png").arg(size)), "png");

    ok &= save(drawEarth(), dir.filePath(QStringLiteral("earth.jpg")), "jpg", 88);
    return ok ? 0 : 1;
}
