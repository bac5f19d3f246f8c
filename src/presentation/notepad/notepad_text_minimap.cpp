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

constexpr double kMinimumViewportHeight = 8;
constexpr double kStrokeOpacity = 0.34;
constexpr double kViewportFillOpacity = 0.13;
constexpr double kViewportBorderOpacity = 0.38;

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
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&metrics_, &NotepadDocumentMetricsTracker::metricsChanged, this, &NotepadTextMinimap::takeMetrics);
    // The rectangle follows every scroll and every change of the scroll range.
    const auto repaint = [this] { update(); };
    connect(&scrollBar_, &QScrollBar::valueChanged, this, repaint);
    connect(&scrollBar_, &QScrollBar::rangeChanged, this, repaint);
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
    documentStale_ = true;
    update();
}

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
    const double rectHeight = std::clamp(page / whole * extent, std::min(kMinimumViewportHeight, extent), extent);
    const double top = std::clamp((scrollBar_.value() - scrollBar_.minimum()) / whole * extent, 0.0,
                                  std::max(0.0, extent - rectHeight));
    return {0, top, double(width()), rectHeight};
}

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
    takeMetrics();
}

void NotepadTextMinimap::paintDocument()
{
    const qreal ratio = devicePixelRatioF();
    document_ = QPixmap(size() * ratio);
    document_.setDevicePixelRatio(ratio);
    document_.fill(Qt::transparent);
    documentStale_ = false;
    const NotepadDocumentMetrics& metrics = metrics_.metrics();
    const double w = width();
    const double h = height();
    if (samples_.empty() || metrics.lineCount() <= 0 || w <= 0 || h <= 0) {
        return;
    }
    const double row = std::min(h / std::max(metrics.lineCount(), 1), kMaximumRowHeight);
    const double column = w / std::max(metrics.maxColumns(), 1);
    QPainter painter(&document_);
    QPen pen(AppColorMath::withOpacity(AppAppearance::themeOf(this).scheme.onSurfaceVariant, kStrokeOpacity), 1);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    for (const NotepadMinimapSample& sample : samples_) {
        if (sample.columns <= 0) {
            continue;
        }
        const double x0 = std::clamp(sample.indentColumns * column, 0.0, std::max(0.0, w - 1));
        const double x1 = std::clamp(sample.columns * column, x0 + 1, std::max(x0 + 1, w));
        const double y = (sample.lineIndex + 0.5) * row;
        painter.drawLine(QPointF(x0, y), QPointF(x1, y));
    }
}

void NotepadTextMinimap::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    painter.fillRect(rect(), theme.scheme.surface);
    if (documentStale_ || document_.deviceIndependentSize() != QSizeF(size())) {
        paintDocument();
    }
    painter.drawPixmap(0, 0, document_);
    const QRectF viewport = viewportRect().intersected(QRectF(rect()));
    if (viewport.isEmpty()) {
        return;
    }
    painter.fillRect(viewport, AppColorMath::withOpacity(theme.scheme.primary, kViewportFillOpacity));
    // Three edges: the left one borders the editor.
    const QRectF edge = viewport.adjusted(0.5, 0.5, -0.5, -0.5);
    QPen pen(AppColorMath::withOpacity(theme.scheme.primary, kViewportBorderOpacity), 1);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.drawLine(edge.topLeft(), edge.topRight());
    painter.drawLine(edge.topRight(), edge.bottomRight());
    painter.drawLine(edge.bottomRight(), edge.bottomLeft());
}

} // namespace quillory
