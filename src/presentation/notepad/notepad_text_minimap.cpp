/*
 * Draws the text as short horizontal strokes under a rectangle for the part in view, and turns
 * presses and drags into values of the editor's vertical scroll bar. A metrics change enters
 * through takeMetrics, which either patches the differing strokes in the kept pixmap or leaves it
 * stale for the next paintEvent to rebuild. Scrolling does not touch the pixmap: followScroll asks
 * for a repaint where the rectangle was and is. viewportRect maps scroll values to the drawn
 * height and scrollTo maps back, so a change to one needs a matching change to the other.
 */
#include "presentation/notepad/notepad_text_minimap.h"

#include "application/notepad/notepad_document_metrics_tracker.h"
#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/workspace/composer/composer_text_editor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace quillory {
namespace {

// In pixels. It keeps the rectangle visible and grabbable over a very long text; viewportRect
// lowers it when the drawn document itself is shorter.
constexpr double kMinimumViewportHeight = 8;
constexpr double kStrokeOpacity = 0.34;
constexpr double kViewportFillOpacity = 0.13;
constexpr double kViewportBorderOpacity = 0.38;

QPen strokePen(const QColor& color)
{
    QPen pen(color, 1);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

// The rows a 1 px stroke may touch, across the whole width, with a row to spare on either side.
QRect strokeBand(const QLineF& stroke, int width)
{
    // Strokes are horizontal, so y1 stands for both ends: a stroke at y = 21 gives rows 20 to 22.
    return {0, static_cast<int>(std::floor(stroke.y1())) - 1, width, 3};
}

// Where the rectangle over the strokes paints, its border included.
QRegion viewportArea(const QRectF& viewport)
{
    // The extra pixel takes in the border. An empty rectangle must stay an empty region, since
    // growing it would ask for a repaint of pixels that were never covered.
    return viewport.isEmpty() ? QRegion() : QRegion(viewport.toAlignedRect().adjusted(-1, -1, 1, 1));
}

} // namespace

NotepadTextMinimap::NotepadTextMinimap(ComposerTextEditor& editor, NotepadDocumentMetricsTracker& metrics,
                                       QWidget* parent)
    : QWidget(parent)
    , scrollBar_(*editor.verticalScrollBar())
    , metrics_(metrics)
{
    setObjectName(QStringLiteral("notepadTextMinimap"));
    setAccessibleName(QStringLiteral("Text minimap"));
    setCursor(Qt::SizeVerCursor);
    // Qt may skip erasing the background because paintEvent fills the whole widget first; that
    // fill has to stay as long as this attribute is set.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&metrics_, &NotepadDocumentMetricsTracker::metricsChanged, this, &NotepadTextMinimap::takeMetrics);
    // The rectangle follows every scroll and every change of the scroll range.
    connect(&scrollBar_, &QScrollBar::valueChanged, this, &NotepadTextMinimap::followScroll);
    connect(&scrollBar_, &QScrollBar::rangeChanged, this, &NotepadTextMinimap::followScroll);
    // The pixmap is still stale here, so this sets the samples and the extent and leaves the
    // drawing to the first paint.
    takeMetrics();
}

int NotepadTextMinimap::sampleCountForHeight(int height)
{
    return std::clamp(static_cast<int>(std::ceil(2.0 * height)), 1, kMaximumSamples);
}

void NotepadTextMinimap::takeMetrics()
{
    const NotepadDocumentMetrics& metrics = metrics_.metrics();
    documentExtent_ = std::min(double(height()), kMaximumRowHeight * metrics.lineCount());
    samples_ = metrics.minimapSamples(sampleCountForHeight(height()));
    // Patching needs a pixmap of the current size. Otherwise the whole widget is repainted, and
    // paintEvent rebuilds the strokes and records the rectangle, so followScroll is not needed on
    // this path.
    if (documentStale_ || document_.deviceIndependentSize() != QSizeF(size())) {
        documentStale_ = true;
        update();
        return;
    }
    // followScroll runs afterwards because a new line count changes documentExtent_, which can
    // move or resize the rectangle without any scroll.
    update(repaintChangedStrokes(strokesForSamples()));
    followScroll();
}

void NotepadTextMinimap::followScroll()
{
    const QRectF viewport = viewportRect().intersected(QRectF(rect()));
    if (viewport == shownViewport_) {
        return;
    }
    update(viewportArea(shownViewport_) + viewportArea(viewport));
    shownViewport_ = viewport;
}

// Scales the scroll bar's range plus one page onto the drawn height. With a range of 0 to 900, a
// page of 100 and an extent of 200, the rectangle is 100 / 1000 * 200 = 20 high, and at value 450
// its top is at 90.
QRectF NotepadTextMinimap::viewportRect() const
{
    const double extent = std::clamp(documentExtent_, 0.0, double(height()));
    const double maximum = scrollBar_.maximum() - scrollBar_.minimum();
    const double page = scrollBar_.pageStep();
    const double whole = maximum + page;
    if (extent <= 0 || whole <= 0 || maximum <= 0) {
        // The text fits in view: the rectangle covers the drawn document.
        return {0, 0, double(width()), extent};
    }
    // The lower bound is itself capped by the extent, because std::clamp needs its low bound not
    // to exceed its high one. A rectangle raised to the minimum height has its top held back so
    // that it still ends inside the document.
    const double rectHeight = std::clamp(page / whole * extent, std::min(kMinimumViewportHeight, extent), extent);
    const double top = std::clamp((scrollBar_.value() - scrollBar_.minimum()) / whole * extent, 0.0,
                                  std::max(0.0, extent - rectHeight));
    return {0, top, double(width()), rectHeight};
}

// Undoes the mapping of viewportRect: with the range, page and extent of its example, a top of 90
// gives 90 / 200 * 1000 = 450. Setting the scroll bar's value then brings the rectangle along
// through followScroll.
void NotepadTextMinimap::scrollTo(double y)
{
    const double maximum = scrollBar_.maximum() - scrollBar_.minimum();
    const double extent = std::clamp(documentExtent_, 0.0, double(height()));
    if (height() <= 0 || maximum <= 0 || extent <= 0) {
        return;
    }
    const QRectF rect = viewportRect();
    const double travel = std::max(0.0, extent - rect.height());
    const double top = std::clamp(y - grabOffset_, 0.0, travel);
    const double target = std::clamp(top / extent * (maximum + scrollBar_.pageStep()), 0.0, maximum);
    scrollBar_.setValue(scrollBar_.minimum() + static_cast<int>(std::lround(target)));
}

void NotepadTextMinimap::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || height() <= 0) {
        event->accept();
        return;
    }
    dragging_ = true;
    const QRectF rect = viewportRect();
    const double y = event->position().y();
    // Grabbing a rectangle with its top at 90 by y = 95 stores 5, so the press itself does not
    // move it. A press elsewhere stores half the height, which centres the rectangle there as far
    // as the ends allow.
    grabOffset_ = rect.top() <= y && y <= rect.bottom() ? y - rect.top() : rect.height() / 2;
    scrollTo(y);
    event->accept();
}

void NotepadTextMinimap::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        scrollTo(event->position().y());
    }
    event->accept();
}

void NotepadTextMinimap::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
    }
    event->accept();
}

void NotepadTextMinimap::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Set before takeMetrics, so that it takes the full redraw path and does not patch strokes
    // placed for the old size.
    documentStale_ = true;
    takeMetrics();
}

QColor NotepadTextMinimap::strokeColor() const
{
    return AppColorMath::withOpacity(AppAppearance::themeOf(this).scheme.onSurfaceVariant, kStrokeOpacity);
}

// The result has one entry per sample, null lines included, because repaintChangedStrokes compares
// old and new strokes by index.
std::vector<QLineF> NotepadTextMinimap::strokesForSamples() const
{
    const NotepadDocumentMetrics& metrics = metrics_.metrics();
    const double w = width();
    const double h = height();
    if (samples_.empty() || metrics.lineCount() <= 0 || w <= 0 || h <= 0) {
        return {};
    }
    const double row = std::min(h / std::max(metrics.lineCount(), 1), kMaximumRowHeight);
    const double column = w / std::max(metrics.maxColumns(), 1);
    std::vector<QLineF> strokes(samples_.size());
    for (std::size_t index = 0; index < samples_.size(); ++index) {
        const NotepadMinimapSample& sample = samples_[index];
        if (sample.columns <= 0) {
            continue;
        }
        // Leaves room for one pixel at the right, so even a deeply indented line gets a visible
        // stroke.
        const double x0 = std::clamp(sample.indentColumns * column, 0.0, std::max(0.0, w - 1));
        const double x1 = std::clamp(sample.columns * column, x0 + 1, std::max(x0 + 1, w));
        const double y = (sample.lineIndex + 0.5) * row;
        strokes[index] = QLineF(x0, y, x1, y);
    }
    return strokes;
}

void NotepadTextMinimap::paintDocument()
{
    const qreal ratio = devicePixelRatioF();
    // Allocated in device pixels and tagged with the ratio, so strokes are placed in widget
    // coordinates yet stay sharp on a scaled display.
    document_ = QPixmap(size() * ratio);
    document_.setDevicePixelRatio(ratio);
    document_.fill(Qt::transparent);
    documentStale_ = false;
    documentColor_ = strokeColor();
    drawnStrokes_ = strokesForSamples();
    if (drawnStrokes_.empty()) {
        return;
    }
    QPainter painter(&document_);
    painter.setPen(strokePen(documentColor_));
    for (const QLineF& stroke : drawnStrokes_) {
        if (!stroke.isNull()) {
            painter.drawLine(stroke);
        }
    }
}

QRegion NotepadTextMinimap::repaintChangedStrokes(const std::vector<QLineF>& strokes)
{
    QRegion changed;
    // Running to the longer of the two lists also clears strokes whose samples have gone.
    const std::size_t count = std::max(strokes.size(), drawnStrokes_.size());
    for (std::size_t index = 0; index < count; ++index) {
        const QLineF drawn = index < drawnStrokes_.size() ? drawnStrokes_[index] : QLineF();
        const QLineF wanted = index < strokes.size() ? strokes[index] : QLineF();
        if (drawn == wanted) {
            continue;
        }
        if (!drawn.isNull()) {
            changed += strokeBand(drawn, width());
        }
        if (!wanted.isNull()) {
            changed += strokeBand(wanted, width());
        }
    }
    drawnStrokes_ = strokes;
    if (changed.isEmpty()) {
        return changed;
    }
    // The changed rows are cleared and every stroke through them drawn again, clipped to them: the
    // same pixels as drawing all strokes anew.
    QPainter painter(&document_);
    // The clip also protects neighbouring strokes: they are translucent, so drawing one again over
    // its old pixels would darken it.
    painter.setClipRegion(changed);
    // Source mode writes the transparent pixels themselves; blending them over the old strokes
    // would change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(strokePen(documentColor_));
    for (const QLineF& stroke : strokes) {
        if (!stroke.isNull() && changed.intersects(strokeBand(stroke, width()))) {
            painter.drawLine(stroke);
        }
    }
    return changed;
}

void NotepadTextMinimap::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    // The colour comparison is what carries a theme change into the kept pixmap.
    if (documentStale_ || document_.deviceIndependentSize() != QSizeF(size()) || strokeColor() != documentColor_) {
        paintDocument();
    }
    // Both are clipped to the region asked for.
    QPainter painter(this);
    painter.fillRect(rect(), theme.scheme.surface);
    painter.drawPixmap(0, 0, document_);
    const QRectF viewport = viewportRect().intersected(QRectF(rect()));
    // Recorded even when empty, since followScroll needs to know what is on screen to erase it at
    // the next move.
    shownViewport_ = viewport;
    if (viewport.isEmpty()) {
        return;
    }
    painter.fillRect(viewport, AppColorMath::withOpacity(theme.scheme.primary, kViewportFillOpacity));
    // Three edges: the left one borders the editor.
    const QRectF edge = viewport.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(strokePen(AppColorMath::withOpacity(theme.scheme.primary, kViewportBorderOpacity)));
    painter.drawLine(edge.topLeft(), edge.topRight());
    painter.drawLine(edge.topRight(), edge.bottomRight());
    painter.drawLine(edge.bottomRight(), edge.bottomLeft());
}

} // namespace quillory
