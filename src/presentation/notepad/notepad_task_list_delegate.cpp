#include "presentation/notepad/notepad_task_list_delegate.h"

#include "application/notepad/notepad_project_tab_group_organizer.h"
#include "application/search/workspace_entry_highlights.h"
#include "application/services/theme/app_theme_data.h"
#include "core/utils/time_utils.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/notepad/notepad_task_list_model.h"
#include "presentation/notepad/notepad_task_status_dot.h"

#include <QDateTime>
#include <QPainter>

namespace quillory {
namespace {

const NotepadTaskBarRow* rowOf(const QModelIndex& index)
{
    const auto* model = qobject_cast<const NotepadTaskListModel*>(index.model());
    return model != nullptr ? model->rowAt(index.row()) : nullptr;
}

QColor groupColor(const QString& projectId, const AppThemeData& theme)
{
    const std::optional<quint32> color = NotepadProjectTabGroupOrganizer::paletteColorFor(projectId);
    return color ? QColor::fromRgba(*color) : theme.scheme.onSurfaceVariant;
}

QColor tinted(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

} // namespace

NotepadTaskListDelegate::NotepadTaskListDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QString NotepadTaskListDelegate::subtitleOf(const ConversationListOrderRecord& record, qint64 nowMs)
{
    QStringList parts{time_utils::formatRelativeTime(record.lastActivityAt, nowMs)};
    if (const std::optional<QString> conflict = record.conflictCopyLabel()) {
        parts << *conflict;
    }
    if (record.openDialogCount > 0) {
        parts << QString::number(record.openDialogCount) + QStringLiteral(" open");
    }
    return parts.join(QStringLiteral("  ·  "));
}

QSize NotepadTaskListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const NotepadTaskBarRow* row = rowOf(index);
    const int width = option.rect.width();
    if (row == nullptr) {
        return {width, 0};
    }
    switch (row->kind) {
    case NotepadTaskBarRow::Kind::group:
        return {width, kGroupHeight};
    case NotepadTaskBarRow::Kind::task:
        return {width, kTaskHeight};
    case NotepadTaskBarRow::Kind::snippetsHeader:
        return {width, kHeaderHeight};
    case NotepadTaskBarRow::Kind::snippet:
        return {width, kSnippetHeight};
    case NotepadTaskBarRow::Kind::state:
        return {width, kStateHeight};
    }
    return {width, 0};
}

void NotepadTaskListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const NotepadTaskBarRow* row = rowOf(index);
    if (row == nullptr) {
        return;
    }
    const AppThemeData& theme = AppAppearance::themeOf(option.widget);
    const QColor text = theme.scheme.onSurface;
    const QColor muted = theme.scheme.onSurfaceVariant;
    const QRect rect = option.rect.adjusted(6, 1, -6, -1);
    const bool dropTarget = index.data(NotepadTaskListModel::DropTargetRole).toBool();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QFont font = option.font;
    switch (row->kind) {
    case NotepadTaskBarRow::Kind::group: {
        const QColor color = groupColor(row->projectId, theme);
        painter->setPen(dropTarget ? QPen(color, 1.5) : Qt::NoPen);
        painter->setBrush(tinted(color, dropTarget ? 80 : 36));
        painter->drawRoundedRect(rect, 6, 6);
        painter->fillRect(QRect(rect.left(), rect.top() + 4, 3, rect.height() - 8), color);
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(text);
        const QString chevron = row->collapsed ? QStringLiteral("▸") : QStringLiteral("▾");
        const QString count = QString::number(row->count);
        const QFontMetrics metrics(font);
        const int countWidth = metrics.horizontalAdvance(count) + 6;
        QRect label = rect.adjusted(10, 0, -(countWidth + 22), 0);
        painter->drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
                          metrics.elidedText(row->text, Qt::ElideRight, std::min(label.width(), 165)));
        painter->setPen(muted);
        painter->drawText(rect.adjusted(0, 0, -22, 0), Qt::AlignVCenter | Qt::AlignRight, count);
        painter->drawText(rect.adjusted(0, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight, chevron);
        break;
    }
    case NotepadTaskBarRow::Kind::task: {
        const ConversationListOrderRecord& record = *row->record;
        const bool selected = index.data(NotepadTaskListModel::SelectedRole).toBool();
        if (dropTarget) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(tinted(groupColor(row->projectId, theme), 70));
            painter->drawRoundedRect(rect, 6, 6);
        } else if (selected) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(tinted(theme.scheme.primary, 46));
            painter->drawRoundedRect(rect, 6, 6);
        } else if (option.state.testFlag(QStyle::State_MouseOver)) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(tinted(text, 14));
            painter->drawRoundedRect(rect, 6, 6);
        }
        NotepadTaskStatusDot::paint(*painter, QRectF(rect.left() + 8, rect.top() + 9, 8, 8), record.status,
                                    record.openDialogCount);
        const QRect lines = rect.adjusted(24, 4, -8, -4);
        font.setBold(selected);
        painter->setFont(font);
        painter->setPen(text);
        QString title = record.derivedTitle;
        if (record.pinned) {
            title = QStringLiteral("📌 ") + title;
        }
        painter->drawText(QRect(lines.left(), lines.top(), lines.width(), lines.height() / 2),
                          Qt::AlignVCenter | Qt::AlignLeft,
                          QFontMetrics(font).elidedText(title, Qt::ElideRight, lines.width()));
        QFont small = option.font;
        small.setPointSizeF(small.pointSizeF() * 0.85);
        painter->setFont(small);
        painter->setPen(muted);
        painter->drawText(QRect(lines.left(), lines.center().y(), lines.width(), lines.height() / 2),
                          Qt::AlignVCenter | Qt::AlignLeft,
                          QFontMetrics(small).elidedText(subtitleOf(record, QDateTime::currentMSecsSinceEpoch()),
                                                         Qt::ElideRight, lines.width()));
        break;
    }
    case NotepadTaskBarRow::Kind::snippetsHeader: {
        font.setPointSizeF(font.pointSizeF() * 0.9);
        painter->setFont(font);
        painter->setPen(muted);
        painter->drawText(rect.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, row->text);
        painter->drawText(rect.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight,
                          QString::number(row->count) + QStringLiteral(" found"));
        break;
    }
    case NotepadTaskBarRow::Kind::snippet: {
        const bool canInsert = index.data(NotepadTaskListModel::InsertEnabledRole).toBool();
        const QRect card = rect.adjusted(0, 2, 0, -2);
        painter->setPen(QPen(tinted(muted, 60), 1));
        painter->setBrush(tinted(text, option.state.testFlag(QStyle::State_MouseOver) ? 16 : 8));
        painter->drawRoundedRect(card, 6, 6);
        const QRect body = card.adjusted(8, 4, -26, -4);
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(text);
        painter->drawText(QRect(body.left(), body.top(), body.width(), 18), Qt::AlignVCenter | Qt::AlignLeft,
                          QFontMetrics(font).elidedText(row->text, Qt::ElideRight, body.width()));
        const QString preview = WorkspaceEntryHighlights::stripMarks(row->snippet->preview).simplified();
        if (!preview.isEmpty()) {
            QFont small = option.font;
            small.setPointSizeF(small.pointSizeF() * 0.85);
            painter->setFont(small);
            painter->setPen(muted);
            painter->drawText(QRect(body.left(), body.top() + 18, body.width(), body.height() - 18),
                              Qt::AlignTop | Qt::AlignLeft,
                              QFontMetrics(small).elidedText(preview, Qt::ElideRight, body.width() * 2));
        }
        painter->setFont(option.font);
        painter->setPen(canInsert ? theme.scheme.primary : tinted(muted, 110));
        painter->drawText(QRect(card.right() - 24, card.top(), 20, card.height()), Qt::AlignCenter,
                          QStringLiteral("+"));
        break;
    }
    case NotepadTaskBarRow::Kind::state: {
        font.setPointSizeF(font.pointSizeF() * 0.9);
        painter->setFont(font);
        painter->setPen(row->isError ? theme.scheme.error : muted);
        painter->drawText(rect, Qt::AlignCenter,
                          QFontMetrics(font).elidedText(row->text, Qt::ElideRight, rect.width()));
        break;
    }
    }
    painter->restore();
}

} // namespace quillory
