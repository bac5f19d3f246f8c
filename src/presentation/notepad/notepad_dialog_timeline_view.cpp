#include "presentation/notepad/notepad_dialog_timeline_view.h"

#include "application/services/theme/app_theme_data.h"
#include "application/workspace/pane/dialog_body_text.h"
#include "core/dialog_status.h"
#include "core/utils/dialog_prompt_text_projection.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/notepad/notepad_status_dot.h"
#include "presentation/workspace/composer/composer_text_editor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace quillory {
namespace {

// The height the active block takes when the view has none yet.
constexpr int kFallbackViewHeight = 640;
constexpr int kRowInset = 10;
constexpr int kPreviewGap = 7;

QFont previewFont()
{
    QFont font = ComposerTextEditor::typography();
    font.setPixelSize(11);
    return font;
}

QString previewText(const NotepadDialogEntry& entry)
{
    if (!entry.item) {
        return {};
    }
    const QString preview = DialogPromptTextProjection::fromSource(dialogBodyText(*entry.item),
                                                                   NotepadDialogTimelineView::kPreviewLength, false)
                                .text();
    return preview.isEmpty() ? QStringLiteral("Empty prompt") : preview;
}

} // namespace

NotepadDialogTimelineView::NotepadDialogTimelineView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("notepadDialogTimeline"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(kRowHeight);
    viewport()->setCursor(Qt::PointingHandCursor);
    viewport()->setFont(previewFont());
}

void NotepadDialogTimelineView::setActiveBlock(QWidget* block)
{
    block_ = block;
    if (block_) {
        block_->setParent(viewport());
        block_->setCursor(Qt::ArrowCursor);
    }
    placeActiveBlock();
}

void NotepadDialogTimelineView::setEntries(const QString& conversationId, std::vector<NotepadDialogEntry> entries)
{
    entries_ = std::move(entries);
    previews_.clear();
    previews_.reserve(entries_.size());
    activeIndex_ = -1;
    for (size_t index = 0; index < entries_.size(); ++index) {
        previews_.push_back(previewText(entries_[index]));
        if (entries_[index].isActive) {
            activeIndex_ = int(index);
        }
    }
    conversationId_ = conversationId;
    updateScrollRange();
    const std::optional<QString> activeId =
        activeIndex_ >= 0 ? std::optional<QString>(entries_[size_t(activeIndex_)].id) : std::nullopt;
    if (positionedConversationId_ != conversationId || positionedDialogId_ != activeId ||
        positionedIndex_ != activeIndex_) {
        positionedConversationId_ = conversationId;
        positionedDialogId_ = activeId;
        positionedIndex_ = activeIndex_;
        // The block's top at the view's top: the block fills the view.
        verticalScrollBar()->setValue(std::max(activeIndex_, 0) * kRowHeight);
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

QString NotepadDialogTimelineView::previewOf(int index) const
{
    return index >= 0 && index < int(previews_.size()) ? previews_[size_t(index)] : QString();
}

QStringList NotepadDialogTimelineView::collapsedRowKeys() const
{
    QStringList keys;
    for (const NotepadDialogEntry& entry : entries_) {
        if (!entry.isActive) {
            keys << QStringLiteral("notepadCollapsedDialog-") + entry.id;
        }
    }
    return keys;
}

int NotepadDialogTimelineView::viewHeight() const
{
    const int height = viewport()->height();
    return height > 0 ? height : kFallbackViewHeight;
}

int NotepadDialogTimelineView::entryTop(int index) const
{
    if (activeIndex_ < 0 || index <= activeIndex_) {
        return index * kRowHeight;
    }
    return activeIndex_ * kRowHeight + viewHeight() + (index - activeIndex_ - 1) * kRowHeight;
}

QRect NotepadDialogTimelineView::entryRect(int index) const
{
    const int height = index == activeIndex_ ? viewHeight() : kRowHeight;
    return {0, entryTop(index) - verticalScrollBar()->value(), viewport()->width(), height};
}

int NotepadDialogTimelineView::entryAt(int y) const
{
    const int content = y + verticalScrollBar()->value();
    if (content < 0) {
        return -1;
    }
    int index = content / kRowHeight;
    if (activeIndex_ >= 0 && index > activeIndex_) {
        const int below = content - (activeIndex_ * kRowHeight + viewHeight());
        index = below < 0 ? activeIndex_ : activeIndex_ + 1 + below / kRowHeight;
    }
    return index < int(entries_.size()) ? index : -1;
}

void NotepadDialogTimelineView::updateScrollRange()
{
    const int count = int(entries_.size());
    const int total = count == 0 ? 0 : entryTop(count - 1) + (count - 1 == activeIndex_ ? viewHeight() : kRowHeight);
    verticalScrollBar()->setPageStep(viewHeight());
    verticalScrollBar()->setRange(0, std::max(0, total - viewHeight()));
}

void NotepadDialogTimelineView::placeActiveBlock()
{
    if (!block_) {
        return;
    }
    block_->setVisible(activeIndex_ >= 0);
    if (activeIndex_ >= 0) {
        block_->setGeometry(entryRect(activeIndex_));
    }
}

void NotepadDialogTimelineView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    if (activeIndex_ >= 0 && positionedIndex_ == activeIndex_) {
        verticalScrollBar()->setValue(activeIndex_ * kRowHeight);
    }
    placeActiveBlock();
}

void NotepadDialogTimelineView::scrollContentsBy(int, int)
{
    placeActiveBlock();
    viewport()->update();
}

void NotepadDialogTimelineView::paintEvent(QPaintEvent* event)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(viewport());
    const QRect area = event->rect();
    const QFontMetrics metrics(viewport()->font());
    const int first = std::max(0, entryAt(area.top()));
    for (int index = first; index < int(entries_.size()); ++index) {
        const QRect row = entryRect(index);
        if (row.top() > area.bottom()) {
            break;
        }
        if (index == activeIndex_) {
            continue;
        }
        const NotepadDialogEntry& entry = entries_[size_t(index)];
        const QString status = entry.item ? entry.item->dialog.status : DialogStatus::open;
        NotepadStatusDot::paint(painter, this, status,
                                QPointF(kRowInset + NotepadStatusDot::kDiameter / 2, row.center().y() + 0.5));
        const bool opening = openingDialogId_ == entry.id;
        const int textLeft = kRowInset + int(NotepadStatusDot::kDiameter) + kPreviewGap;
        const int textRight = row.right() - kRowInset - (opening ? 16 : 0);
        painter.setPen(theme.scheme.onSurfaceVariant);
        painter.drawText(QRect(textLeft, row.top(), std::max(0, textRight - textLeft), row.height()),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         metrics.elidedText(previews_[size_t(index)], Qt::ElideRight, textRight - textLeft));
        if (opening) {
            painter.drawText(QRect(textRight, row.top(), 16, row.height()), Qt::AlignCenter, QStringLiteral("…"));
        }
        painter.fillRect(QRect(row.left(), row.bottom(), row.width(), 1), theme.tokens.surfaceCardOutline);
    }
}

void NotepadDialogTimelineView::mouseReleaseEvent(QMouseEvent* event)
{
    const int index = entryAt(event->position().toPoint().y());
    if (index < 0 || index == activeIndex_ || readOnly_ || openingDialogId_) {
        return;
    }
    const QString& id = entries_[size_t(index)].id;
    if (event->button() == Qt::LeftButton) {
        emit openRequested(id);
    } else if (event->button() == Qt::RightButton) {
        emit statusMenuRequested(id, event->globalPosition().toPoint());
    }
}

} // namespace quillory
