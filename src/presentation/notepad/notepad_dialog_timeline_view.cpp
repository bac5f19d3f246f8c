#include "presentation/notepad/notepad_dialog_timeline_view.h"

#include "application/search/workspace_entry_highlights.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_theme_data.h"
#include "core/dialog_status.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/notepad/notepad_status_dot.h"
#include "presentation/widgets/highlighted_text_painter.h"
#include "presentation/workspace/composer/composer_text_editor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace quillory {
namespace {

// The height the active block takes when the view has none yet.
constexpr int kFallbackViewHeight = 640;
constexpr int kRowInset = 10;
constexpr int kPreviewGap = 7;
constexpr double kFocusOpacity = 0.12;

QFont previewFont()
{
    QFont font = ComposerTextEditor::typography();
    font.setPixelSize(11);
    return font;
}

} // namespace

NotepadDialogTimelineView::NotepadDialogTimelineView(QWidget* parent)
    : ExactExtentItemView(extents_, {.padding = 0, .gapsBelongToRows = false, .revealMargin = 0}, parent)
    , extents_(model_)
{
    setObjectName(QStringLiteral("notepadDialogTimeline"));
    setAccessibleName(QStringLiteral("Prompts"));
    // Reached with Tab; a click opens its row, and the opened prompt's editor takes the focus.
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(false);
    viewport()->setCursor(Qt::PointingHandCursor);
    viewport()->setFont(previewFont());
    setModel(&model_);
    followModel(model_);
}

void NotepadDialogTimelineView::setActiveBlock(QWidget* block)
{
    block_ = block;
    if (block_) {
        block_->setCursor(Qt::ArrowCursor);
        block_->raise();
    }
    placeActiveBlock();
}

void NotepadDialogTimelineView::setEntries(const QString& conversationId, std::vector<NotepadDialogEntry> entries)
{
    // The keyboard's row is found again by its prompt.
    const QModelIndex current = currentIndex();
    const QString currentId = current.isValid() ? model_.entry(current.row()).id : QString();
    model_.setEntries(std::move(entries));
    const int active = model_.activeRow();
    const std::optional<QString> activeId =
        active >= 0 ? std::optional<QString>(model_.entry(active).id) : std::nullopt;
    if (positionedConversationId_ != conversationId || positionedDialogId_ != activeId || positionedIndex_ != active) {
        positionedConversationId_ = conversationId;
        positionedDialogId_ = activeId;
        positionedIndex_ = active;
        // The block's top at the view's top: the block fills the view.
        verticalScrollBar()->setValue(std::max(active, 0) * kRowHeight);
    }
    const int currentRow = currentId.isEmpty() ? -1 : model_.rowOf(currentId);
    if (currentRow >= 0 && currentRow != active) {
        const bool autoScrolls = hasAutoScroll();
        setAutoScroll(false);
        selectionModel()->setCurrentIndex(model_.index(currentRow, 0), QItemSelectionModel::NoUpdate);
        setAutoScroll(autoScrolls);
    }
    placeActiveBlock();
    viewport()->update();
}

void NotepadDialogTimelineView::setOpeningDialogId(const std::optional<QString>& dialogId)
{
    openingDialogId_ = dialogId;
    viewport()->update();
}

void NotepadDialogTimelineView::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
}

void NotepadDialogTimelineView::revealActiveEntry()
{
    if (activeIndex() >= 0) {
        verticalScrollBar()->setValue(activeIndex() * kRowHeight);
    }
}

void NotepadDialogTimelineView::setQuickSearch(const WorkspaceQuickSearchService* quickSearch)
{
    if (quickSearch_ == quickSearch) {
        return;
    }
    if (quickSearch_) {
        disconnect(quickSearch_.data(), nullptr, viewport(), nullptr);
    }
    quickSearch_ = quickSearch;
    if (quickSearch_) {
        connect(quickSearch_.data(), &WorkspaceQuickSearchService::changed, viewport(), qOverload<>(&QWidget::update));
    }
    viewport()->update();
}

std::vector<TextMatchHighlight> NotepadDialogTimelineView::previewHighlights(int row) const
{
    if (!quickSearch_ || row < 0 || row >= model_.rowCount() || !model_.entry(row).item) {
        return {};
    }
    return model_.previewHighlights(
        row, WorkspaceEntryHighlights::quickSearch(
                 *quickSearch_, WorkspaceQuickSearchService::dialogTextEntryId(model_.entry(row).id)));
}

QStringList NotepadDialogTimelineView::collapsedRowKeys() const
{
    QStringList keys;
    for (const NotepadDialogEntry& entry : model_.entries()) {
        if (!entry.isActive) {
            keys << QStringLiteral("notepadCollapsedDialog-") + entry.id;
        }
    }
    return keys;
}

QString NotepadDialogTimelineView::accessibleRowName(int row) const
{
    if (row < 0 || row >= model_.rowCount()) {
        return {};
    }
    const QString status = DialogStatus::displayLabel(model_.statusOf(row));
    if (row == activeIndex()) {
        return status + QStringLiteral(", Prompt ") + QString::number(row + 1);
    }
    QString name = status + QStringLiteral(", ") + model_.previewOf(row);
    if (openingDialogId_ == model_.entry(row).id) {
        name += QStringLiteral(", loading");
    }
    return name;
}

bool NotepadDialogTimelineView::isAccessibleRowSelected(int row) const
{
    return row >= 0 && row == activeIndex();
}

bool NotepadDialogTimelineView::activateRow(int row)
{
    if (row < 0 || row >= model_.rowCount() || row == activeIndex() || readOnly_ || openingDialogId_) {
        return false;
    }
    emit openRequested(model_.entry(row).id);
    return true;
}

int NotepadDialogTimelineView::viewHeight() const
{
    const int height = viewport()->height();
    return height > 0 ? height : kFallbackViewHeight;
}

void NotepadDialogTimelineView::rowsChanged()
{
    updateGeometries();
    viewport()->update();
}

void NotepadDialogTimelineView::updateGeometries()
{
    extents_.setRowWidth(viewport()->width());
    extents_.setActiveExtent(viewHeight());
    ExactExtentItemView::updateGeometries();
    verticalScrollBar()->setSingleStep(kRowHeight);
}

int NotepadDialogTimelineView::collapsedRowFrom(int row, int step) const
{
    for (int candidate = row; candidate >= 0 && candidate < model_.rowCount(); candidate += step) {
        if (candidate != activeIndex()) {
            return candidate;
        }
    }
    return -1;
}

QModelIndex NotepadDialogTimelineView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int count = model_.rowCount();
    const QModelIndex current = currentIndex();
    const int from = current.isValid() ? current.row() : std::max(activeIndex(), 0);
    int row = -1;
    switch (action) {
    case MoveUp:
    case MovePrevious:
    case MoveLeft:
        row = collapsedRowFrom(from - 1, -1);
        break;
    case MoveDown:
    case MoveNext:
    case MoveRight:
        row = collapsedRowFrom(from + 1, 1);
        break;
    case MoveHome:
    case MovePageUp:
        row = collapsedRowFrom(0, 1);
        break;
    case MoveEnd:
    case MovePageDown:
        row = collapsedRowFrom(count - 1, -1);
        break;
    }
    // At either end the keyboard's row stays where it is.
    return row >= 0 ? model_.index(row, 0) : current;
}

void NotepadDialogTimelineView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (currentIndex().isValid()) {
            activateRow(currentIndex().row());
        }
        event->accept();
        return;
    default:
        ExactExtentItemView::keyPressEvent(event);
    }
}

void NotepadDialogTimelineView::focusInEvent(QFocusEvent* event)
{
    // Arriving from the keyboard, the row next to the open prompt takes the keyboard's place: the
    // one above it, or else the one below.
    const bool fromKeyboard = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    const QModelIndex current = currentIndex();
    if (fromKeyboard && (!current.isValid() || current.row() == activeIndex())) {
        int row = collapsedRowFrom(std::max(activeIndex(), 0) - 1, -1);
        if (row < 0) {
            row = collapsedRowFrom(std::max(activeIndex(), 0), 1);
        }
        if (row >= 0) {
            setCurrentIndex(model_.index(row, 0));
        }
    }
    ExactExtentItemView::focusInEvent(event);
    viewport()->update();
}

void NotepadDialogTimelineView::focusOutEvent(QFocusEvent* event)
{
    ExactExtentItemView::focusOutEvent(event);
    // The keyboard's row lasts while the list has the keyboard; it comes back next to the open
    // prompt. A menu or a window switch leaves it where it was.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
        selectionModel()->clearCurrentIndex();
    }
    viewport()->update();
}

void NotepadDialogTimelineView::placeActiveBlock()
{
    if (!block_) {
        return;
    }
    const int active = activeIndex();
    block_->setVisible(active >= 0 && !isHidden());
    if (active >= 0 && block_->parentWidget() != nullptr) {
        const QRect entry = entryRect(active);
        block_->setGeometry(QRect(viewport()->mapTo(block_->parentWidget(), entry.topLeft()), entry.size()));
    }
}

void NotepadDialogTimelineView::resizeEvent(QResizeEvent* event)
{
    ExactExtentItemView::resizeEvent(event);
    updateGeometries();
    if (activeIndex() >= 0 && positionedIndex_ == activeIndex()) {
        verticalScrollBar()->setValue(activeIndex() * kRowHeight);
    }
    placeActiveBlock();
}

void NotepadDialogTimelineView::scrollContentsBy(int, int)
{
    placeActiveBlock();
    viewport()->update();
}

void NotepadDialogTimelineView::showEvent(QShowEvent* event)
{
    ExactExtentItemView::showEvent(event);
    placeActiveBlock();
}

void NotepadDialogTimelineView::hideEvent(QHideEvent* event)
{
    ExactExtentItemView::hideEvent(event);
    placeActiveBlock();
}

void NotepadDialogTimelineView::paintEvent(QPaintEvent* event)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(viewport());
    const QRect area = event->rect();
    const QFontMetrics metrics(viewport()->font());
    const int focusedRow = hasFocus() && currentIndex().isValid() ? currentIndex().row() : -1;
    const int first = std::max(0, rowAtViewportY(area.top()));
    for (int index = first; index < model_.rowCount(); ++index) {
        const QRect row = entryRect(index);
        if (row.top() > area.bottom()) {
            break;
        }
        if (index == activeIndex()) {
            continue;
        }
        if (index == focusedRow) {
            painter.fillRect(row, AppColorMath::withOpacity(theme.scheme.primary, kFocusOpacity));
        }
        const NotepadDialogEntry& entry = model_.entry(index);
        NotepadStatusDot::paint(painter, this, model_.statusOf(index),
                                QPointF(kRowInset + NotepadStatusDot::kDiameter / 2, row.center().y() + 0.5));
        const bool opening = openingDialogId_ == entry.id;
        const int textLeft = kRowInset + int(NotepadStatusDot::kDiameter) + kPreviewGap;
        const int textRight = row.right() - kRowInset - (opening ? 16 : 0);
        const QRect text(textLeft, row.top(), std::max(0, textRight - textLeft), row.height());
        const std::vector<TextMatchHighlight> highlights = previewHighlights(index);
        if (highlights.empty()) {
            painter.setPen(theme.scheme.onSurfaceVariant);
            painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                             metrics.elidedText(model_.previewOf(index), Qt::ElideRight, text.width()));
        } else {
            const int lineTop = row.top() + (row.height() - metrics.height()) / 2;
            HighlightedTextPainter::draw(painter, QRectF(text.left(), lineTop, text.width(), metrics.height()),
                                         viewport()->font(), theme.scheme.onSurfaceVariant, model_.previewOf(index),
                                         highlights, 1);
        }
        if (opening) {
            painter.drawText(QRect(textRight, row.top(), 16, row.height()), Qt::AlignCenter, QStringLiteral("…"));
        }
        painter.fillRect(QRect(row.left(), row.bottom(), row.width(), 1), theme.tokens.surfaceCardOutline);
    }
}

void NotepadDialogTimelineView::mousePressEvent(QMouseEvent* event)
{
    // A row acts on its release; the view keeps no selection of its own.
    event->accept();
}

void NotepadDialogTimelineView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void NotepadDialogTimelineView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void NotepadDialogTimelineView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const QModelIndex index = indexAt(event->position().toPoint());
    const int row = index.isValid() ? index.row() : -1;
    if (row < 0 || row == activeIndex() || readOnly_ || openingDialogId_) {
        return;
    }
    const QString& id = model_.entry(row).id;
    if (event->button() == Qt::LeftButton) {
        emit openRequested(id);
    } else if (event->button() == Qt::RightButton) {
        emit statusMenuRequested(id, event->globalPosition().toPoint());
    }
}

} // namespace quillory
