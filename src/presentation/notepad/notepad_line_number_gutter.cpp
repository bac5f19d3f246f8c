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

#include <QEvent>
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
// Laid-out numbers kept for repaints: a few screens' worth.
constexpr std::size_t kMaximumKeptNumbers = 512;

// Where a mark paints (its band and its number), with a pixel to spare for the glyphs' edges.
QRect markArea(const NotepadLineNumberGutter::Mark& mark, int width)
{
    return QRectF(0, mark.rowTop, width, std::max(mark.rowHeight, 1.0)).toAlignedRect().adjusted(0, -1, 0, 1);
}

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

QRegion NotepadLineNumberGutter::changedArea(const std::vector<Mark>& before, const std::vector<Mark>& after, int width)
{
    QRegion changed;
    const std::size_t count = std::max(before.size(), after.size());
    for (std::size_t index = 0; index < count; ++index) {
        const Mark* old = index < before.size() ? &before[index] : nullptr;
        const Mark* now = index < after.size() ? &after[index] : nullptr;
        // Exactly: a mark that moved at all is painted again, so no line shows at two places.
        if (old != nullptr && now != nullptr && *old == *now) {
            continue;
        }
        if (old != nullptr) {
            changed += markArea(*old, width);
        }
        if (now != nullptr) {
            changed += markArea(*now, width);
        }
    }
    return changed;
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
    // The lines in view and one on either side, so that rows cut by the edges are numbered too;
    // taken from the editor's layout rather than from the line metrics, which a long text has
    // measured only once typing pauses: their offsets would put a number typed past at the row
    // of the line above it until then.
    const std::optional<std::vector<ComposerTextEditor::LineRow>> rows = view_.globalLineRowsAroundView();
    if (!rows) {
        return;
    }
    const int globalTop = mapToGlobal(QPoint(0, 0)).y();
    const int current = metrics_.caretPosition().line - 1;
    std::vector<Mark> marks;
    for (const ComposerTextEditor::LineRow& row : *rows) {
        const double top = row.top - globalTop;
        if (top > height()) {
            continue;
        }
        if (top + row.height >= 0) {
            marks.push_back({row.lineIndex + 1, top, row.height, row.lineIndex == current});
        }
    }
    if (!marksEqual(marks, marks_)) {
        // Only the lines whose number, row or band changed: a keystroke repaints nothing here, a
        // caret that moves to another line its two lines.
        update(changedArea(marks_, marks, width()));
        marks_ = std::move(marks);
    }
}

QColor NotepadLineNumberGutter::numberColor(const AppThemeData& theme, const QColor& backdrop)
{
    const QColor quiet =
        AppColorMath::compositeOver(AppColorMath::withOpacity(theme.scheme.onSurfaceVariant, kNumberOpacity), backdrop);
    return AppContrast::readable(quiet, backdrop, AppContrast::largeTextMinimum);
}

void NotepadLineNumberGutter::paintEvent(QPaintEvent* event)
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
    const QRect area = event->rect();
    for (const Mark& mark : marks_) {
        if (!markArea(mark, width()).intersects(area)) {
            continue;
        }
        const QRectF row(0, mark.rowTop, width(), mark.rowHeight);
        if (mark.isCurrent) {
            painter.fillRect(row, bandColor);
        }
        painter.setPen(mark.isCurrent ? currentNumberColor : numberColor);
        // Right-aligned with its top at the row's; kept laid out, so a repaint shapes no text.
        const QStaticText& number = numberText(mark.lineNumber);
        const QRectF box(0, mark.rowTop, numberWidth, std::max(mark.rowHeight, 1.0));
        const QSizeF size = number.size();
        const bool overflows = size.width() > box.width() || size.height() > box.height();
        if (overflows) {
            painter.save();
            painter.setClipRect(box, Qt::IntersectClip);
        }
        painter.drawStaticText(QPointF(box.right() - size.width(), box.top()), number);
        if (overflows) {
            painter.restore();
        }
    }
}

const QStaticText& NotepadLineNumberGutter::numberText(int lineNumber)
{
    auto found = numberTexts_.find(lineNumber);
    if (found == numberTexts_.end()) {
        if (numberTexts_.size() >= kMaximumKeptNumbers) {
            numberTexts_.clear();
        }
        QStaticText text(QString::number(lineNumber));
        text.setTextFormat(Qt::PlainText);
        text.prepare(QTransform(), font());
        found = numberTexts_.emplace(lineNumber, std::move(text)).first;
    }
    return found->second;
}

void NotepadLineNumberGutter::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        numberTexts_.clear();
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
