/*
 * Turns a recipe into a finished picture: a seeded generator and a noise field feed one motif
 * function, and a grain pass then runs over the pixels. WallpaperPainter::paint bundles recipe,
 * painter, generator, noise and size in a Canvas and picks the function by motif. The motif
 * functions paint from back to front with shared helpers for gradients, glows and clouds. They
 * take their numbers from one generator, so adding, removing or moving a draw changes the random
 * choices after it. Noise keeps no running state, so extra samples disturb nothing.
 */
#include "wallpaper_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillory {
namespace {

constexpr double kPi = std::numbers::pi;

// SplitMix64: small, fast and the same on every platform (unlike the standard distributions).
class Random {
public:
    explicit Random(std::uint64_t seed)
        : state_(seed)
    {
    }

    // Each call steps the state by a fixed odd constant and scrambles a copy of it. The arithmetic
    // is unsigned, so overflow simply wraps.
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the power 53.
    // The result can be 0 but stays below 1.
    double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
    double range(double low, double high) { return low + (high - low) * unit(); }

private:
    std::uint64_t state_;
};

// Value noise on an integer lattice with smooth interpolation, summed over octaves.
class Noise {
public:
    explicit Noise(std::uint64_t seed)
        : seed_(seed)
    {
    }

    // Sums ever finer and weaker layers, then divides by the total weight so the result stays
    // within 0 to 1. Three octaves weigh 0.5, 0.25 and 0.125, so the sum is divided by 0.875. At
    // least one octave is needed, or this divides zero by zero.
    double fbm(double x, double y, int octaves) const
    {
        double sum = 0;
        double amplitude = 0.5;
        double norm = 0;
        for (int octave = 0; octave < octaves; ++octave) {
            sum += amplitude * value(x, y, octave);
            norm += amplitude;
            x *= 2.03;
            y *= 2.03;
            amplitude *= 0.5;
        }
        return sum / norm;
    }

private:
    // Hashes a lattice point to a fixed value from 0 to 1, both ends included. Neighbouring cells
    // get the same value for a corner they share, which keeps the noise continuous. Negative
    // coordinates wrap in the unsigned cast and still hash consistently.
    double lattice(long x, long y, int octave) const
    {
        std::uint64_t h = seed_ ^ (static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull) ^
                          (static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full) ^
                          (static_cast<std::uint64_t>(octave) * 0x165667B19E3779F9ull);
        h = (h ^ (h >> 31)) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
        return static_cast<double>(h & 0xFFFFFF) / 16777215.0;
    }

    double value(double x, double y, int octave) const
    {
        // Rounding down rather than towards zero keeps the fraction positive on the negative side:
        // -0.3 falls in cell -1 with a fraction of 0.7.
        const double fx = std::floor(x);
        const double fy = std::floor(y);
        const auto ix = static_cast<long>(fx);
        const auto iy = static_cast<long>(fy);
        const double tx = x - fx;
        const double ty = y - fy;
        // The smoothing curve is flat at both ends, so cell borders leave no creases. A fraction
        // of 0.25 becomes 0.0625 * 2.5, about 0.156.
        const double sx = tx * tx * (3 - 2 * tx);
        const double sy = ty * ty * (3 - 2 * ty);
        const double top = lattice(ix, iy, octave) + (lattice(ix + 1, iy, octave) - lattice(ix, iy, octave)) * sx;
        const double bottom =
            lattice(ix, iy + 1, octave) + (lattice(ix + 1, iy + 1, octave) - lattice(ix, iy + 1, octave)) * sx;
        return top + (bottom - top) * sy;
    }

    std::uint64_t seed_;
};

// Blends all four channels, alpha included. Callers may pass a t outside 0 to 1, as the mosaic
// does, and get one of the two end colours.
QColor mix(const QColor& a, const QColor& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// Replaces the alpha the colour had instead of scaling it.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

// Holds references to the recipe, painter and generator, so it must not outlive the paint call
// that made it. The noise is its own copy.
struct Canvas {
    const WallpaperRecipe& recipe;
    QPainter& painter;
    Random& random;
    Noise noise;
    double w;
    double h;

    // Wraps round when a motif asks for more colours than the recipe has: with two colours, index
    // 3 gives the second. The list must not be empty, since its size is the divisor.
    QColor color(std::size_t index) const { return recipe.colors[index % recipe.colors.size()]; }
    QColor base() const { return recipe.dark ? mix(color(0), Qt::black, 0.82) : mix(color(0), Qt::white, 0.72); }
};

void fillVertical(Canvas& c, const QColor& top, const QColor& bottom, const QRectF& area)
{
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    c.painter.fillRect(area, gradient);
}

// The gradient reaches zero alpha exactly where the ellipse ends, so no rim shows. It leaves its
// own brush and no pen on the painter, so callers must set theirs again before drawing further
// shapes.
void glow(Canvas& c, const QPointF& centre, double radius, const QColor& color)
{
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0, color);
    gradient.setColorAt(1, withAlpha(color, 0));
    c.painter.setPen(Qt::NoPen);
    c.painter.setBrush(gradient);
    c.painter.drawEllipse(centre, radius, radius);
}

// Cloudy colour fields are drawn at a quarter of the size and scaled up: they have no fine detail,
// and the scaling costs a fraction of evaluating the noise for every pixel.
void cloudLayer(Canvas& c, const std::vector<QColor>& tints, double scale, double strength, bool additive)
{
    // The lower bound of 1 keeps the image valid for canvases under four pixels. A 1920 by 1200
    // canvas gives 480 by 300.
    const int lw = std::max(1, static_cast<int>(c.w / 4));
    const int lh = std::max(1, static_cast<int>(c.h / 4));
    QImage clouds(lw, lh, QImage::Format_ARGB32_Premultiplied);
    // A random offset into the noise field gives each layer its own clouds, even when a picture
    // has two.
    const double ox = c.random.range(0, 100);
    const double oy = c.random.range(0, 100);
    for (int y = 0; y < lh; ++y) {
        auto* line = reinterpret_cast<QRgb*>(clouds.scanLine(y));
        for (int x = 0; x < lw; ++x) {
            const double nx = ox + x / static_cast<double>(lw) * scale;
            // Both axes are divided by the width so that clouds are not stretched. At 480 by 300
            // and scale 2.5, x covers 2.5 noise units and y about 1.56.
            const double ny = oy + y / static_cast<double>(lw) * scale;
            // Warping the lookup by another noise gives the folded, streaming look of gas.
            const double warp = c.noise.fbm(nx + 5.2, ny + 1.3, 3);
            // Noise below about 0.22 becomes fully clear and above about 0.84 fully dense. The
            // power then thins the middle, so 0.5 drops to about 0.33.
            const double density =
                std::pow(std::clamp(c.noise.fbm(nx + 2 * warp, ny + 2 * warp, 5) * 1.6 - 0.35, 0.0, 1.0), 1.6);
            // The 0.999 cap keeps the index inside the list, which must not be empty. With three
            // tints, a noise value of 0.5 gives 1.5, halfway between the second and third; past
            // the last tint the blend returns to the first.
            const double pick = std::clamp(c.noise.fbm(nx * 0.5 + 9, ny * 0.5 + 3, 2), 0.0, 0.999) * tints.size();
            const auto first = static_cast<std::size_t>(pick);
            const QColor tint = mix(tints[first], tints[(first + 1) % tints.size()], pick - first);
            const double alpha = std::clamp(density * strength, 0.0, 1.0);
            // Opacity comes from density and strength alone; the alpha of the tints is ignored.
            // The image format expects premultiplied pixels, hence the conversion.
            line[x] = qPremultiply(qRgba(tint.red(), tint.green(), tint.blue(), static_cast<int>(alpha * 255)));
        }
    }
    // Saving and restoring confines the additive mode and the smooth scaling to this layer.
    c.painter.save();
    c.painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (additive) {
        c.painter.setCompositionMode(QPainter::CompositionMode_Plus);
    }
    c.painter.drawImage(QRectF(0, 0, c.w, c.h), clouds);
    c.painter.restore();
}

void stars(Canvas& c, int count)
{
    c.painter.setPen(Qt::NoPen);
    for (int index = 0; index < count; ++index) {
        const QPointF at(c.random.range(0, c.w), c.random.range(0, c.h));
        // The sixth power makes nearly all stars tiny: 0.5 becomes about 0.016, a radius of 0.53.
        // Only draws above roughly 0.84 pass the halo test below, about one star in six.
        const double magnitude = std::pow(c.random.unit(), 6);
        const double radius = 0.5 + magnitude * 2.2;
        const QColor tint = mix(Qt::white, c.color(index), c.random.range(0, 0.35));
        if (magnitude > 0.35) {
            glow(c, at, radius * 6, withAlpha(tint, 0.35));
        }
        // Set after the halo, because glow replaces the brush.
        c.painter.setBrush(withAlpha(tint, 0.45 + 0.55 * c.random.unit()));
        c.painter.drawEllipse(at, radius, radius);
    }
}

// Draws overlapping bands from the top down. Each is closed along the bottom edge, so a later band
// covers the lower part of those before it. Folds use fewer, broader and potentially taller waves.
void paintWaves(Canvas& c, bool folds)
{
    fillVertical(c, c.base(), mix(c.base(), c.color(1), 0.35), QRectF(0, 0, c.w, c.h));
    glow(c, QPointF(c.w * c.random.range(0.6, 0.9), c.h * 0.15), c.w * 0.6, withAlpha(c.color(1), 0.35));
    const int bands = folds ? 6 : 9;
    for (int band = 0; band < bands; ++band) {
        const double t = band / static_cast<double>(bands);
        // Of nine bands, the first sits at 0.18 of the height and the last at about 0.87, since t
        // stops short of 1.
        const double baseline = c.h * (0.18 + 0.78 * t);
        const double amplitude = c.h * c.random.range(0.04, folds ? 0.2 : 0.1);
        // The random factor is the number of full waves across the width; dividing by the width
        // keeps it independent of picture size.
        const double frequency = c.random.range(0.8, folds ? 1.6 : 2.6) * 2 * kPi / c.w;
        const double phase = c.random.range(0, 2 * kPi);
        QPainterPath path(QPointF(0, c.h));
        for (int x = 0; x <= 64; ++x) {
            const double px = c.w * x / 64.0;
            // A weaker second sine at 2.3 times the frequency breaks the regular rhythm. Together
            // they stray at most 1.35 amplitudes from the baseline.
            const double py = baseline + amplitude * std::sin(frequency * px + phase) +
                              amplitude * 0.35 * std::sin(frequency * 2.3 * px + phase * 1.7);
            path.lineTo(px, py);
        }
        path.lineTo(c.w, c.h);
        path.closeSubpath();
        const QColor tint = c.color(band);
        // Folds tilt the gradient sideways for a cloth-like sheen; plain waves shade straight
        // down.
        QLinearGradient sheen(0, baseline - amplitude, folds ? c.w * 0.3 : 0, baseline + c.h * 0.3);
        const QColor lit = c.recipe.dark ? mix(tint, Qt::black, 0.35) : mix(tint, Qt::white, 0.55);
        sheen.setColorAt(0, withAlpha(mix(lit, Qt::white, folds ? 0.35 : 0.15), 0.85));
        sheen.setColorAt(0.35, withAlpha(lit, 0.75));
        sheen.setColorAt(1, withAlpha(mix(tint, Qt::black, c.recipe.dark ? 0.7 : 0.25), 0.9));
        c.painter.setPen(QPen(withAlpha(Qt::white, c.recipe.dark ? 0.12 : 0.4), 2));
        c.painter.setBrush(sheen);
        c.painter.drawPath(path);
    }
}

void paintHaze(Canvas& c)
{
    fillVertical(c, c.base(), mix(c.base(), c.color(0), 0.3), QRectF(0, 0, c.w, c.h));
    for (std::size_t index = 0; index < 5; ++index) {
        glow(c, QPointF(c.random.range(0, c.w), c.random.range(0, c.h)), c.w * c.random.range(0.25, 0.55),
             withAlpha(c.color(index), c.recipe.dark ? 0.5 : 0.45));
    }
    std::vector<QColor> tints;
    for (const auto& color : c.recipe.colors) {
        tints.push_back(c.recipe.dark ? color : mix(color, Qt::white, 0.3));
    }
    cloudLayer(c, tints, 2.5, 0.8, false);
}

void paintMosaic(Canvas& c)
{
    fillVertical(c, c.base(), mix(c.base(), c.color(0), 0.4), QRectF(0, 0, c.w, c.h));
    const int columns = 14;
    const double cell = c.w / columns;
    // The extra rows push the lowest points past the bottom edge even after jitter. At 1920 by
    // 1200 a cell is about 137 px, 8.75 cells fit, and this gives 10 rows.
    const int rows = static_cast<int>(c.h / cell) + 2;
    std::vector<QPointF> grid;
    for (int row = 0; row <= rows; ++row) {
        for (int column = 0; column <= columns; ++column) {
            grid.emplace_back(column * cell + c.random.range(-0.3, 0.3) * cell,
                              row * cell + c.random.range(-0.3, 0.3) * cell);
        }
    }
    // The grid is stored row by row with one more point than there are columns. The loops below
    // stop one short of the last row and column, so their +1 lookups stay inside.
    const auto at = [&](int row, int column) { return grid[static_cast<std::size_t>(row * (columns + 1) + column)]; };
    c.painter.setPen(QPen(withAlpha(c.recipe.dark ? Qt::black : Qt::white, 0.35), 1.5));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // One brightness per cell, sampled at quarter steps so that neighbouring cells change
            // gradually.
            const double light = c.noise.fbm(column * 0.25, row * 0.25, 3);
            for (int half = 0; half < 2; ++half) {
                QPolygonF triangle;
                // Both halves share the diagonal from top left to bottom right, and adjoining
                // cells share corner points, so jitter opens no gaps between triangles.
                triangle << at(row, column) << (half == 0 ? at(row, column + 1) : at(row + 1, column))
                         << at(row + 1, column + 1);
                // Brighter noise means less blending: a light of 0.5 gives 0.4 plus up to 0.2. The
                // sum can run from -0.2 to 1.2, and mix clamps it.
                const QColor tint =
                    mix(c.color(static_cast<std::size_t>(row + column + half)), c.recipe.dark ? Qt::black : Qt::white,
                        1 - light * 1.2 + c.random.range(0, 0.2));
                c.painter.setBrush(withAlpha(tint, 0.85));
                c.painter.drawPolygon(triangle);
            }
        }
    }
    glow(c, QPointF(c.w * 0.3, c.h * 0.3), c.w * 0.5, withAlpha(Qt::white, c.recipe.dark ? 0.08 : 0.25));
}

void paintStrokes(Canvas& c)
{
    fillVertical(c, mix(c.base(), c.color(0), 0.2), mix(c.base(), c.color(1), 0.4), QRectF(0, 0, c.w, c.h));
    for (int index = 0; index < 140; ++index) {
        // Strokes may start beyond the left, top or bottom edge, so the picture does not look
        // framed.
        const double y = c.random.range(-0.1, 1.1) * c.h;
        const double x = c.random.range(-0.2, 0.8) * c.w;
        const double length = c.random.range(0.2, 0.6) * c.w;
        const double bend = c.random.range(-0.08, 0.08) * c.h;
        QPainterPath stroke(QPointF(x, y));
        // The control points bend in opposite directions, which gives a shallow S shape.
        stroke.cubicTo(x + length * 0.3, y + bend, x + length * 0.7, y - bend, x + length, y + bend * 0.5);
        QColor tint = c.color(static_cast<std::size_t>(index));
        tint = mix(tint, c.random.unit() < 0.5 ? QColor(Qt::black) : QColor(Qt::white), c.random.range(0, 0.35));
        c.painter.setPen(
            QPen(withAlpha(tint, c.random.range(0.25, 0.6)), c.random.range(6, 38), Qt::SolidLine, Qt::RoundCap));
        // Without this, painting the open path would also fill the area under the curve.
        c.painter.setBrush(Qt::NoBrush);
        c.painter.drawPath(stroke);
    }
}

// Far ridges are pale and hazy, near ones dark and saturated; the sky runs from the description's
// lightest colour to its warmest at the horizon.
void paintLandscape(Canvas& c, bool dunes)
{
    const double horizon = c.h * (c.recipe.water ? 0.58 : 0.66);
    const QColor skyTop = c.recipe.dark ? mix(c.color(1), Qt::black, 0.6) : mix(c.color(1), Qt::white, 0.35);
    const QColor skyLow = mix(c.color(0), Qt::white, c.recipe.dark ? 0.1 : 0.5);
    // The sky runs two pixels past the horizon to overlap what is painted from there down.
    fillVertical(c, skyTop, skyLow, QRectF(0, 0, c.w, horizon + 2));
    const QPointF sun(c.w * c.random.range(0.25, 0.75), horizon * c.random.range(0.45, 0.8));
    glow(c, sun, c.w * 0.35, withAlpha(mix(skyLow, Qt::white, 0.4), 0.7));
    glow(c, sun, c.w * 0.04, withAlpha(Qt::white, c.recipe.dark ? 0.5 : 0.85));
    cloudLayer(c, {withAlpha(Qt::white, 1.0), mix(skyLow, Qt::white, 0.5)}, 3.0, c.recipe.dark ? 0.15 : 0.3, false);

    const int layers = 5;
    const QColor land = c.recipe.forest ? mix(c.color(2), QColor(0xFF1F4A32), 0.5) : c.color(2);
    for (int layer = 0; layer < layers; ++layer) {
        // Depth runs from 0 for the farthest ridge to 1 for the nearest, and drives height,
        // roughness and colour.
        const double depth = layer / static_cast<double>(layers - 1);
        // Far ridges start higher: for mountains the offset above the horizon shrinks from 0.32 of
        // the height to 0.128.
        const double top = horizon - c.h * (dunes ? 0.12 : 0.32) * (1 - depth * 0.6);
        const double roughness = dunes ? 1.2 : 2.5 + depth * 2;
        QPainterPath ridge(QPointF(0, c.h));
        for (int x = 0; x <= 240; ++x) {
            const double px = c.w * x / 240.0;
            double py;
            if (dunes) {
                py = top + c.h * 0.06 * std::sin(px / c.w * kPi * (1.5 + layer) + layer * 1.3) + c.h * 0.12 * depth;
            } else {
                // The layer offsets read a different strip of the noise for each ridge, so
                // outlines do not repeat.
                const double n = c.noise.fbm(px / c.w * roughness + layer * 7.1, layer * 3.3, 5);
                py = top + (1 - n) * c.h * 0.22 + c.h * 0.09 * depth;
                // Only the three nearest ridges get the small treetop bumps, which grow with
                // depth. Subtracting raises the outline because y points down.
                if (c.recipe.forest && layer >= 2) {
                    py -= std::abs(std::sin(px * 0.11 + layer)) * c.h * 0.012 * (1 + depth);
                }
            }
            // With water, no ridge outline may dip more than a pixel below the horizon, so land
            // meets the waterline along the whole width.
            ridge.lineTo(px, c.recipe.water ? std::min(py, horizon + 1) : py);
        }
        ridge.lineTo(c.w, c.h);
        ridge.closeSubpath();
        const QColor haze = mix(skyLow, land, 0.25 + 0.75 * depth);
        const QColor tone = mix(haze, Qt::black, depth * (c.recipe.dark ? 0.75 : 0.45));
        QLinearGradient fill(0, top, dunes ? c.w : 0, c.h);
        fill.setColorAt(0, dunes ? mix(tone, Qt::white, 0.25) : tone);
        fill.setColorAt(1, mix(tone, Qt::black, 0.3));
        c.painter.setPen(Qt::NoPen);
        c.painter.setBrush(fill);
        c.painter.drawPath(ridge);
        if (c.recipe.water && layer == layers - 1) {
            break;
        }
    }
    if (c.recipe.water) {
        // Still water: the sky mirrored and darkened, broken by thin shimmer lines.
        const QColor waterTop = mix(skyLow, c.color(3), 0.35);
        // Must follow the ridges: their shapes reach the bottom of the picture, and this covers
        // the part below the horizon.
        fillVertical(c, mix(waterTop, Qt::black, 0.15), mix(skyTop, Qt::black, 0.45),
                     QRectF(0, horizon, c.w, c.h - horizon));
        // The reflection is foreshortened: a sun 100 px above the horizon is mirrored 40 px below
        // it.
        glow(c, QPointF(sun.x(), horizon + (horizon - sun.y()) * 0.4), c.w * 0.18,
             withAlpha(mix(skyLow, Qt::white, 0.5), 0.45));
        for (int line = 0; line < 90; ++line) {
            // The power crowds the lines towards the horizon, which suggests distance.
            const double y = horizon + std::pow(c.random.unit(), 1.6) * (c.h - horizon);
            const double x = c.random.range(-0.1, 1) * c.w;
            c.painter.setPen(QPen(withAlpha(Qt::white, c.random.range(0.05, 0.22)), c.random.range(1, 3)));
            c.painter.drawLine(QPointF(x, y), QPointF(x + c.random.range(0.03, 0.2) * c.w, y));
        }
    }
}

// Lays down sky, gas and stars first, so the centrepieces cover them. Each flag is tested on its
// own, so several objects can share a picture.
void paintSpace(Canvas& c)
{
    fillVertical(c, QColor(6, 8, 16), mix(c.color(0), QColor(4, 5, 10), 0.88), QRectF(0, 0, c.w, c.h));
    std::vector<QColor> tints = c.recipe.colors;
    cloudLayer(c, tints, 2.2, 0.85, true);
    cloudLayer(c, {mix(tints.front(), Qt::white, 0.5)}, 4.5, 0.25, true);
    stars(c, 1400);

    if (c.recipe.spiral) {
        const QPointF centre(c.w * 0.5, c.h * 0.5);
        c.painter.setPen(Qt::NoPen);
        for (int index = 0; index < 5000; ++index) {
            const int arm = index % 2;
            const double r = std::pow(c.random.unit(), 0.7) * c.h * 0.45;
            // The angle grows with the radius, which winds the arm: at the outer edge it has
            // turned 4.5 radians. Odd dots start half a turn round and form the second arm.
            const double angle = arm * kPi + r / (c.h * 0.1) + c.random.range(-0.35, 0.35);
            const QPointF at(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle) * 0.55);
            // Dots fade outwards but stay visible, as the radius stops at 0.45 of the height and
            // alpha would reach zero at 0.5.
            c.painter.setBrush(withAlpha(mix(Qt::white, c.color(1), r / (c.h * 0.45)), 0.5 * (1 - r / (c.h * 0.5))));
            c.painter.drawEllipse(at, 1.6, 1.6);
        }
        glow(c, centre, c.h * 0.12, withAlpha(QColor(255, 244, 220), 0.85));
    }
    if (c.recipe.planet) {
        const double radius = c.h * c.random.range(0.22, 0.34);
        const QPointF centre(c.w * c.random.range(0.25, 0.75), c.h * c.random.range(0.45, 0.7));
        glow(c, centre, radius * 1.35, withAlpha(c.color(1), 0.35));
        // Moving the gradient's centre up and left lights the sphere from that side. The opposite
        // limb lies about 1.57 radii away, just inside the 1.6 where the colour is almost black.
        QRadialGradient body(centre - QPointF(radius * 0.4, radius * 0.4), radius * 1.6);
        body.setColorAt(0, mix(c.color(0), Qt::white, 0.45));
        body.setColorAt(0.5, c.color(0));
        body.setColorAt(1, mix(c.color(0), Qt::black, 0.92));
        c.painter.setPen(Qt::NoPen);
        c.painter.setBrush(body);
        c.painter.drawEllipse(centre, radius, radius);
        if (c.recipe.rings) {
            c.painter.setBrush(Qt::NoBrush);
            for (int ring = 0; ring < 5; ++ring) {
                c.painter.setPen(QPen(withAlpha(mix(c.color(ring), Qt::white, 0.5), 0.25 + ring * 0.06), 3 + ring));
                const double rr = radius * (1.35 + ring * 0.12);
                c.painter.drawEllipse(centre, rr, rr * 0.22);
            }
        }
    }
    if (c.recipe.eclipse) {
        const QPointF centre(c.w * 0.62, c.h * 0.42);
        const double radius = c.h * 0.16;
        glow(c, centre, radius * 2.4, withAlpha(c.color(0), 0.9));
        glow(c, centre, radius * 1.3, withAlpha(QColor(255, 240, 210), 0.9));
        // The dark disc goes on after both glows, leaving only their outer parts as the corona.
        c.painter.setBrush(QColor(4, 4, 8));
        c.painter.drawEllipse(centre, radius, radius);
    }
    if (c.recipe.twinSuns) {
        for (int sun = 0; sun < 2; ++sun) {
            const QPointF centre(c.w * (0.42 + sun * 0.16), c.h * (0.55 - sun * 0.08));
            glow(c, centre, c.h * 0.3, withAlpha(c.color(static_cast<std::size_t>(sun)), 0.6));
            glow(c, centre, c.h * 0.05, withAlpha(QColor(255, 250, 235), 1.0));
        }
        // Fades the lowest 30 percent to near black, over the lower part of the suns' glows.
        fillVertical(c, withAlpha(QColor(8, 6, 12), 0), QColor(8, 6, 12), QRectF(0, c.h * 0.7, c.w, c.h * 0.3));
    }
    if (c.recipe.comet) {
        const QPointF head(c.w * 0.7, c.h * 0.3);
        QLinearGradient tail(head, QPointF(c.w * 0.15, c.h * 0.75));
        tail.setColorAt(0, withAlpha(Qt::white, 0.8));
        tail.setColorAt(1, withAlpha(c.color(0), 0));
        // The gradient brush on the pen makes the tail fade along its length, from the head to the
        // end of the arc.
        c.painter.setPen(QPen(QBrush(tail), c.h * 0.012, Qt::SolidLine, Qt::RoundCap));
        QPainterPath arc(head);
        arc.quadTo(QPointF(c.w * 0.4, c.h * 0.35), QPointF(c.w * 0.15, c.h * 0.75));
        c.painter.setBrush(Qt::NoBrush);
        c.painter.drawPath(arc);
        glow(c, head, c.h * 0.03, withAlpha(Qt::white, 1.0));
    }
}

// A faint grain keeps JPEG from banding the long gradients.
void grain(QImage& image, std::uint64_t seed)
{
    // A changed seed gives the grain a different number sequence from the motif's.
    Random random(seed ^ 0xA5A5A5A5ull);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Gives -3 to 3. The same step goes to all three channels, so the grain alters
            // brightness and hardly touches hue.
            const int delta = static_cast<int>(random.next() % 7) - 3;
            const QRgb pixel = line[x];
            line[x] = qRgb(std::clamp(qRed(pixel) + delta, 0, 255), std::clamp(qGreen(pixel) + delta, 0, 255),
                           std::clamp(qBlue(pixel) + delta, 0, 255));
        }
    }
}

} // namespace

QImage WallpaperPainter::paint(const WallpaperRecipe& recipe, const QSize& size)
{
    // This format stores each pixel as one QRgb, which grain relies on when it walks the rows.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    Random random(recipe.seed);
    {
        // The inner scope ends the painter before grain writes to the pixels directly and the
        // image is returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        Canvas canvas{recipe,
                      painter,
                      random,
                      Noise(recipe.seed * 31 + 7),
                      static_cast<double>(size.width()),
                      static_cast<double>(size.height())};
        using Motif = WallpaperRecipe::Motif;
        switch (recipe.motif) {
        case Motif::waves:
            paintWaves(canvas, false);
            break;
        case Motif::folds:
            paintWaves(canvas, true);
            break;
        case Motif::haze:
            paintHaze(canvas);
            break;
        case Motif::mosaic:
            paintMosaic(canvas);
            break;
        case Motif::strokes:
            paintStrokes(canvas);
            break;
        case Motif::landscape:
            paintLandscape(canvas, false);
            break;
        case Motif::dunes:
            paintLandscape(canvas, true);
            break;
        case Motif::space:
            paintSpace(canvas);
            break;
        }
    }
    grain(image, recipe.seed);
    return image;
}

} // namespace quillory
