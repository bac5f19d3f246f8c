/*
 * Measures from pixels how readable drawn text is, without knowing where the glyphs are. The
 * overloads taking a widget cut its rectangle out of a grab of the whole window, so that whatever
 * the window paints behind the view counts too, and pass the picture to the image overloads. Those
 * count colours to find the background; the variant for highlights is told the fill colour and
 * searches for it instead.
 */
#include "app/shown_text_contrast.h"

#include "application/services/theme/app_contrast.h"

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace quillory::testing {

double shownTextContrast(QWidget* window, const QWidget* view)
{
    return shownTextContrast(window->grab(QRect(view->mapTo(window, QPoint(0, 0)), view->size())).toImage());
}

QColor shownBackground(QWidget* window, const QWidget* view)
{
    return shownBackground(window->grab(QRect(view->mapTo(window, QPoint(0, 0)), view->size())).toImage());
}

// An empty picture gives an invalid colour. When two colours are equally frequent, the one with
// the lower pixel value wins, as the map is ordered and `max_element` keeps the first maximum.
QColor shownBackground(const QImage& grabbed)
{
    // This format has no transparency, so each pixel reads as opaque and equal colours share one
    // map key.
    const QImage picture = grabbed.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            ++counts[picture.pixel(x, y)];
        }
    }
    if (counts.empty()) {
        return {};
    }
    return QColor(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                      return a.second < b.second;
                  })->first);
}

// Takes the maximum because smoothed glyph edges blend into the background and would lower an
// average. A picture of a single colour gives 1, an empty one 0. Anything drawn in the view
// counts, an icon as much as text.
double shownTextContrast(const QImage& grabbed)
{
    const QImage picture = grabbed.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            ++counts[picture.pixel(x, y)];
        }
    }
    if (counts.empty()) {
        return 0;
    }
    const QColor background(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                return a.second < b.second;
                            })->first);
    double strongest = 1;
    for (const auto& [pixel, count] : counts) {
        strongest = std::max(strongest, AppContrast::ratio(QColor(pixel), background));
    }
    return strongest;
}

double textContrastWithin(const QImage& grabbed, const QColor& fill)
{
    const QImage picture = grabbed.convertToFormat(QImage::Format_RGB32);
    // Allows 3 steps per channel for rounding in the painting: a fill with red 200 matches pixels
    // from 197 to 203.
    const auto isFill = [&fill](QRgb pixel) {
        return std::abs(qRed(pixel) - fill.red()) <= 3 && std::abs(qGreen(pixel) - fill.green()) <= 3 &&
               std::abs(qBlue(pixel) - fill.blue()) <= 3;
    };
    QRect runs;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (isFill(picture.pixel(x, y))) {
                // Grows one bounding box around all matches, starting from a null rectangle that
                // the first match replaces. Matches at x 10 to 20 and 40 to 50 give a box from 10
                // to 50, so the pixels between two separate runs are measured as well.
                runs |= QRect(x, y, 1, 1);
            }
        }
    }
    if (runs.isEmpty()) {
        return 0;
    }
    double strongest = 1;
    // `bottom()` and `right()` name the last row and column inside the box, hence the inclusive
    // comparisons.
    for (int y = runs.top(); y <= runs.bottom(); ++y) {
        for (int x = runs.left(); x <= runs.right(); ++x) {
            strongest = std::max(strongest, AppContrast::ratio(QColor(picture.pixel(x, y)), fill));
        }
    }
    return strongest;
}

} // namespace quillory::testing
