/*
 * Shows a drop-down list of tasks and hands the chosen record to a callback. Each record becomes a
 * list item whose roles carry what its row needs, and the delegate paints the row from those
 * roles. The call returns while the list is still open; picking a row later closes the surface
 * with the task's id, and a handler looks that id up in its own copy of the records. The list, the
 * delegate and the size asked of the surface share one row height and must stay in step.
 */
#include "presentation/notepad/notepad_conversation_picker.h"

#include "application/notepad/notepad_project_tab_group_organizer.h"
#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_contrast.h"
#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/notepad/notepad_symbols.h"
#include "presentation/notepad/notepad_task_status_dot.h"

#include <QFontMetricsF>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

namespace quillory {
namespace {

// The gap after idRole belongs to kKeyRole, which is Qt::UserRole + 1 and is set on the same
// items; a role given that number would clash with the row's key.
enum Role {
    idRole = Qt::UserRole,
    statusRole = Qt::UserRole + 2,
    openCountRole,
    titleRole,
    projectRole,
    selectedRole,
};

QString projectNameOf(const QString& projectId, const QHash<QString, QString>& names)
{
    // A name that is present but empty is returned as it is; only an id missing from the map gets
    // the organizer's label.
    if (names.contains(projectId)) {
        return names.value(projectId);
    }
    return NotepadProjectTabGroupOrganizer::labelFor(projectId, {});
}

// Paints a picker row from its item's roles: dot, title, muted project name, check.
class PickerRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), NotepadConversationPicker::kRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const AppThemeData& theme = AppAppearance::themeOf(option.widget);
        const bool selected = index.data(selectedRole).toBool();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect row = option.rect.adjusted(6, 2, -6, -2);
        // Stays transparent unless the mouse is over the row. The project name's colour is worked
        // out from this fill further down, so it has to match what was painted.
        QColor fill = Qt::transparent;
        if (option.state.testFlag(QStyle::State_MouseOver)) {
            fill = AppColorMath::withOpacity(theme.scheme.onSurface, 0.06);
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(row, 8, 8);
        }
        NotepadTaskStatusDot::paint(*painter, QRectF(row.left() + 10, row.center().y() - 3.5, 8, 8),
                                    index.data(statusRole).toString(), index.data(openCountRole).toLongLong());
        // The right edge of the space still free. In a row 440 px wide at x 0 it starts at 433 -
        // 10 = 423; the check of a selected task moves it to 407 - 8 = 399, a 130 px project name
        // then starts at 269, and the title gets 32 to 259, which is 227 px.
        int right = row.right() - 10;
        if (selected) {
            const QRectF check(right - 16, row.center().y() - 8, 16, 16);
            NotepadSymbols::check(*painter, check, theme.scheme.primary);
            right = int(check.left()) - 8;
        }
        QFont projectFont = option.font;
        projectFont.setPointSizeF(option.font.pointSizeF() * 0.9);
        const QString project = index.data(projectRole).toString();
        // Rounded up with one pixel to spare, so that a name that fits is not elided when the
        // whole-pixel metrics measure it again: 80.2 becomes 82.
        const int projectWidth = std::min(NotepadConversationPicker::kMaxProjectWidth,
                                          int(std::ceil(QFontMetricsF(projectFont).horizontalAdvance(project))) + 1);
        const QRect projectBox(right - projectWidth, row.top(), projectWidth, row.height());
        const QColor backdrop = option.palette.color(QPalette::Base);
        painter->setFont(projectFont);
        painter->setPen(AppContrast::readable(theme.scheme.onSurfaceVariant,
                                              AppColorMath::compositeOver(fill, backdrop), AppContrast::textMinimum));
        painter->drawText(projectBox, Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine,
                          QFontMetrics(projectFont).elidedText(project, Qt::ElideRight, projectWidth));
        QFont titleFont = option.font;
        titleFont.setWeight(selected ? QFont::Bold : QFont::Medium);
        const QRect titleBox(row.left() + 26, row.top(), projectBox.left() - 10 - (row.left() + 26), row.height());
        painter->setFont(titleFont);
        painter->setPen(theme.scheme.onSurface);
        // The title takes what the rest leaves, which can be negative in a narrow row, so the
        // width for eliding stops at 0.
        painter->drawText(titleBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                          QFontMetrics(titleFont).elidedText(index.data(titleRole).toString(), Qt::ElideRight,
                                                             std::max(0, titleBox.width())));
        painter->restore();
    }
};

} // namespace

QSize NotepadConversationPicker::surfaceSize(int windowWidth, int taskCount)
{
    // A 1000 px window gives a width of 440, a 400 px window 384; five tasks give a height of 5 *
    // 42 + 12 = 222, with no upper limit here.
    return {std::min(windowWidth - 16, kMaxWidth), taskCount * kRowHeight + 2 * kListPadding};
}

QString NotepadConversationPicker::itemKey(const QString& conversationId)
{
    return QStringLiteral("notepadConversationPickerItem-") + conversationId;
}

void NotepadConversationPicker::show(QWidget* context, const QRect& anchor,
                                     const std::vector<ConversationListOrderRecord>& records,
                                     const std::optional<QString>& selectedId,
                                     const QHash<QString, QString>& projectNames,
                                     std::function<void(const ConversationListOrderRecord&)> picked)
{
    // The list is exactly as high as its rows, inside 6 px above and below: a list that fits the
    // surface has no scroll bar, and a longer one scrolls in the surface.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, kListPadding, 0, kListPadding);
    auto* list = new QListWidget;
    layout->addWidget(list);
    list->setObjectName(QStringLiteral("notepadConversationPickerList"));
    list->setAccessibleName(QStringLiteral("Visible tasks"));
    list->setFrameShape(QFrame::NoFrame);
    list->setUniformItemSizes(true);
    list->setMouseTracking(true);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setItemDelegate(new PickerRowDelegate(list));
    list->viewport()->setAutoFillBackground(false);
    // Has to use the delegate's row height: both scroll bars are off, so a shorter list would hide
    // its last rows.
    list->setFixedHeight(int(records.size()) * kRowHeight);
    for (const ConversationListOrderRecord& record : records) {
        // Without a selected id this is false for each record, and no row is marked.
        const bool selected = selectedId == record.id;
        const QString project = projectNameOf(record.projectId, projectNames);
        auto* item = new QListWidgetItem;
        // What a screen reader reads: the title, the project and whether it is the open task.
        item->setText(record.derivedTitle + QStringLiteral(", ") + project +
                      (selected ? QStringLiteral(", selected") : QString()));
        item->setData(idRole, record.id);
        item->setData(kKeyRole, itemKey(record.id));
        item->setData(statusRole, record.status);
        item->setData(openCountRole, qint64(record.openDialogCount));
        item->setData(titleRole, record.derivedTitle);
        item->setData(projectRole, project);
        item->setData(selectedRole, selected);
        item->setSizeHint(QSize(0, kRowHeight));
        list->addItem(item);
    }
    const QSize size = surfaceSize(context->window()->width(), int(records.size()));
    AnchoredDropdownSurface* surface =
        AnchoredDropdownSurface::show(context, anchor, QStringLiteral("Close task list"), content,
                                      QStringLiteral("notepadConversationPicker"), size.width(), size.height());
    if (surface == nullptr) {
        return;
    }
    // With the surface as receiver the connection ends when the surface is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(list, &QListWidget::itemClicked, surface,
                     [surface](QListWidgetItem* item) { surface->close(item->data(idRole)); });
    QObject::connect(list, &QListWidget::itemActivated, surface,
                     [surface](QListWidgetItem* item) { surface->close(item->data(idRole)); });
    QPointer<QWidget> alive(context);
    // Runs after this function has returned, so it holds its own copies of the records and the
    // callback. No value means the surface closed without a pick. If two records share an id, the
    // first one is handed on.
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
