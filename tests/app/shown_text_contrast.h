#pragma once

#include <QColor>

class QImage;
class QWidget;

namespace quillory::testing {

// How well the text of a view stands out where the user sees it: the view is cut out of the
// window's picture, its most frequent colour is taken as the background, and the strongest
// contrast of any pixel against it as the text's.
double shownTextContrast(QWidget* window, const QWidget* view);
// The most frequent colour of the view where the user sees it: what its texts stand on.
QColor shownBackground(QWidget* window, const QWidget* view);
QColor shownBackground(const QImage& picture);
double shownTextContrast(const QImage& picture);

// The contrast of what is drawn inside the runs filled with `fill` (a highlighted match) against
// that fill: the pixels of the fill's colour mark the runs, and the strongest pixel within their
// bounds is the text. None (0) when no pixel has the fill's colour.
double textContrastWithin(const QImage& picture, const QColor& fill);

} // namespace quillory::testing
