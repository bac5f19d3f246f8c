#include "presentation/notepad/notepad_line_number_gutter.h"

#include "application/notepad/notepad_document_metrics_tracker.h"
#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_contrast.h"
#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/notepad/notepad_active_prompt_block.h"
#include "presentation/shared/accessibility/accessible_traits.h"
#include "presentation/workspace/composer/composer_text_editor.h"
#include "presentation/workspace/composer/composer_text_editor_view_controller.h"

#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace quillory {
namespace {

constexpr double kSameRowTolerance = 0.25;
constexpr int kNumberRightInset = 8;
constexpr double kNumberOpacity = 0.58;
constexpr double kBandOpacity = 0.10;

QFont numberFont()
{
    QFont font = ComposerTextEditor::typography();
    const int size = font.pixelSize() > 0 ? font.pixelSize() : 12;
    font.setPixelSize(std::max(9, size - 1));
    return font;
}

} // namespace

NotepadLineNumberGutter::NotepadLineNumberGutter(ComposerTextEditor& editor, ComposerTextEditorViewController& view,
                                                 NotepadDocumentMetricsTracker& metrics, QWidget* parent)
    : QWidget(parent)
    , view_(view)
    , metrics_(metrics)
{
    setObjectName(QStringLiteral("notepadLineNumberGutter"));
    // The numbers repeat what the caret readout says; a screen reader reads the text itself.
    AccessibleTraits::markAsDecoration(*this);
    setFont(numberFont());
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The editor repaints on every edit, scroll and resize; the numbers follow its layout.
    connect(&editor, &QPlainTextEdit::updateRequest, this, &NotepadLineNumberGutter::scheduleGeometryUpdate);
    connect(editor.verticalScrollBar(), &QScrollBar::valueChanged, this,
            &NotepadLineNumberGutter::scheduleGeometryUpdate);
    connect(&metrics_, &NotepadDocumentMetricsTracker::metricsChanged, this,
            &NotepadLineNumberGutter::scheduleGeometryUpdate);
    connect(&metrics_, &NotepadDocumentMetricsTracker::caretPositionChanged, this,
            &NotepadLineNumberGutter::scheduleGeometryUpdate);
}

bool NotepadLineNumberGutter::marksEqual(const std::vector<Mark>& left, const std::vector<Mark>& right)
{
    return std::equal(left.begin(), left.end(), right.begin(), right.end(), [](const Mark& a, const Mark& b) {
        return a.lineNumber == b.lineNumber && std::abs(a.rowTop - b.rowTop) <= kSameRowTolerance &&
               std::abs(a.rowHeight - b.rowHeight) <= kSameRowTolerance && a.isCurrent == b.isCurrent;
    });
}

void NotepadLineNumberGutter::scheduleGeometryUpdate()
{
    if (geometryUpdateScheduled_) {
        return;
    }
    geometryUpdateScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        geometryUpdateScheduled_ = false;
        updateGeometry();
    });
}

void NotepadLineNumberGutter::updateGeometry()
{
    if (!isVisible()) {
        return;
    }
    const std::optional<QRect> editable = view_.editableGlobalRect();
    if (!editable || editable->isEmpty()) {
        return;
    }
    // The first and the last visible row.
    const std::optional<int> upper = view_.textPositionForGlobalOffset(editable->topLeft() + QPoint(1, 1));
    const std::optional<int> lower =
        view_.textPositionForGlobalOffset(QPoint(editable->left() + 1, editable->top() + editable->height() - 1));
    if (!upper || !lower) {
        return;
    }
    const NotepadDocumentMetrics& metrics = metrics_.metrics();
    const int first = metrics.lineIndexForOffset(*upper);
    const int last = metrics.lineIndexForOffset(*lower);
    const int globalTop = mapToGlobal(QPoint(0, 0)).y();
    const int current = metrics_.caretPosition().line - 1;
    std::vector<Mark> marks;
    // One line of margin on both sides, so that rows cut by the edges are numbered too.
    for (int index = std::max(first - 1, 0); index <= std::min(metrics.lineCount() - 1, last + 1); ++index) {
        const std::optional<QRect> caret = view_.globalCaretRectForPosition(metrics.lines()[size_t(index)].startOffset);
        if (!caret) {
            continue;
        }
        const double top = caret->top() - globalTop;
        if (top > height()) {
            continue;
        }
        const double rowHeight = caret->height();
        if (top + rowHeight >= 0) {
            marks.push_back({index + 1, top, rowHeight, index == current});
        }
    }
    if (!marksEqual(marks, marks_)) {
        marks_ = std::move(marks);
        update();
    }
}

QColor NotepadLineNumberGutter::numberColor(const AppThemeData& theme, const QColor& backdrop)
{
    const QColor quiet =
        AppColorMath::compositeOver(AppColorMath::withOpacity(theme.scheme.onSurfaceVariant, kNumberOpacity), backdrop);
    return AppContrast::readable(quiet, backdrop, AppContrast::largeTextMinimum);
}

void NotepadLineNumberGutter::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    const QColor bandColor = AppColorMath::withOpacity(theme.scheme.primary, kBandOpacity);
    // The gutter stands on its prompt block's fill; the current line's band lies over it.
    const QColor surface = NotepadActivePromptBlock::surfaceColor(theme);
    const QColor numberColor = NotepadLineNumberGutter::numberColor(theme, surface);
    const QColor currentNumberColor =
        NotepadLineNumberGutter::numberColor(theme, AppColorMath::compositeOver(bandColor, surface));
    QPainter painter(this);
    painter.setFont(font());
    const int numberWidth = std::max(0, width() - kNumberRightInset);
    for (const Mark& mark : marks_) {
        const QRectF row(0, mark.rowTop, width(), mark.rowHeight);
        if (mark.isCurrent) {
            painter.fillRect(row, bandColor);
        }
        painter.setPen(mark.isCurrent ? currentNumberColor : numberColor);
        painter.drawText(QRectF(0, mark.rowTop, numberWidth, std::max(mark.rowHeight, 1.0)),
                         Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, QString::number(mark.lineNumber));
    }
}

void NotepadLineNumberGutter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    scheduleGeometryUpdate();
}

void NotepadLineNumberGutter::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scheduleGeometryUpdate();
}

} // namespace quillory
