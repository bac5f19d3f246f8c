#include "presentation/notepad/notepad_conversation_picker.h"

#include "application/notepad/notepad_project_tab_group_organizer.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/notepad/notepad_task_status_dot.h"

#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

namespace quillory {
namespace {

QIcon statusIcon(const ConversationListOrderRecord& record)
{
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    NotepadTaskStatusDot::paint(painter, QRectF(0, 0, 8, 8), record.status, record.openDialogCount);
    return QIcon(pixmap);
}

QString projectNameOf(const QString& projectId, const QHash<QString, QString>& names)
{
    if (names.contains(projectId)) {
        return names.value(projectId);
    }
    return NotepadProjectTabGroupOrganizer::labelFor(projectId, {});
}

} // namespace

QSize NotepadConversationPicker::surfaceSize(int windowWidth, int taskCount)
{
    return {std::min(windowWidth - 16, kMaxWidth), taskCount * kRowHeight + 12};
}

void NotepadConversationPicker::show(QWidget* context, const QRect& anchor,
                                     const std::vector<ConversationListOrderRecord>& records,
                                     const std::optional<QString>& selectedId,
                                     const QHash<QString, QString>& projectNames,
                                     std::function<void(const ConversationListOrderRecord&)> picked)
{
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("notepadConversationPickerList"));
    list->setAccessibleName(QStringLiteral("Visible tasks"));
    list->setFrameShape(QFrame::NoFrame);
    list->setUniformItemSizes(true);
    list->setTextElideMode(Qt::ElideRight);
    for (const ConversationListOrderRecord& record : records) {
        const bool selected = selectedId == record.id;
        // The project's name follows the title, as the row reads it.
        auto* item = new QListWidgetItem(statusIcon(record), record.derivedTitle + QStringLiteral("  ·  ") +
                                                                 projectNameOf(record.projectId, projectNames) +
                                                                 (selected ? QStringLiteral("  ✓") : QString()));
        item->setData(Qt::UserRole, record.id);
        item->setSizeHint(QSize(0, kRowHeight));
        QFont font = list->font();
        font.setWeight(selected ? QFont::Bold : QFont::Medium);
        item->setFont(font);
        list->addItem(item);
    }
    const QSize size = surfaceSize(context->window()->width(), int(records.size()));
    AnchoredDropdownSurface* surface =
        AnchoredDropdownSurface::show(context, anchor, QStringLiteral("Close task list"), list,
                                      QStringLiteral("notepadConversationPicker"), size.width(), size.height());
    if (surface == nullptr) {
        return;
    }
    QObject::connect(list, &QListWidget::itemClicked, surface,
                     [surface](QListWidgetItem* item) { surface->close(item->data(Qt::UserRole)); });
    QObject::connect(list, &QListWidget::itemActivated, surface,
                     [surface](QListWidgetItem* item) { surface->close(item->data(Qt::UserRole)); });
    QPointer<QWidget> alive(context);
    QObject::connect(surface, &AnchoredDropdownSurface::finished, context,
                     [alive, records, picked = std::move(picked)](const std::optional<QVariant>& value) {
                         if (!value || alive.isNull()) {
                             return;
                         }
                         for (const ConversationListOrderRecord& record : records) {
                             if (record.id == value->toString()) {
                                 picked(record);
                                 return;
                             }
                         }
                     });
}

} // namespace quillory
