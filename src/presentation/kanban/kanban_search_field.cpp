/*
 * A line edit that paints its own lens and offers a trailing clear action while it holds text.
 * Triggering that action emits clearRequested and leaves the text alone; whoever handles the
 * signal has to empty the field.
 */
#include "presentation/kanban/kanban_search_field.h"

#include "presentation/workspace/timeline/timeline_icon.h"

#include <QAction>
#include <QEvent>
#include <QPainter>

namespace quillory {
namespace {

constexpr int kLensSize = 16;
constexpr int kLensLeft = 10;

} // namespace

KanbanSearchField::KanbanSearchField(QWidget* parent)
    : QLineEdit(parent)
    , clear_(addAction(QIcon(), QLineEdit::TrailingPosition))
{
    setObjectName(QStringLiteral("workspaceKanbanSearchField"));
    setPlaceholderText(QStringLiteral("Filter tasks"));
    setAccessibleName(QStringLiteral("Search"));
    setMinimumHeight(36);
    // Text starts 10 + 16 + 4 = 30 px in, past the lens and a small gap, so the two do not
    // overlap.
    setTextMargins(kLensLeft + kLensSize + 4, 0, 0, 0);
    clear_->setToolTip(QStringLiteral("Clear task filter"));
    clear_->setText(QStringLiteral("Clear task filter"));
    clear_->setVisible(false);
    connect(clear_, &QAction::triggered, this, &KanbanSearchField::clearRequested);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { clear_->setVisible(!text.isEmpty()); });
    refreshIcons();
}

void KanbanSearchField::refreshIcons()
{
    clear_->setIcon(
        TimelineIcon::icon(TimelineIcon::Kind::close, kLensSize, palette().color(QPalette::PlaceholderText)));
}

void KanbanSearchField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // The icon was made with the old hint colour and has to be built again.
    if (event->type() == QEvent::PaletteChange) {
        refreshIcons();
    }
}

void KanbanSearchField::paintEvent(QPaintEvent* event)
{
    // The base class paints first, since its background would otherwise cover the lens.
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    // Centred vertically: in a field 36 px high the lens starts at y = 10.
    const QRectF lens(kLensLeft, (height() - kLensSize) / 2.0, kLensSize, kLensSize);
    TimelineIcon::paint(painter, TimelineIcon::Kind::search, lens, palette().color(QPalette::PlaceholderText));
}

} // namespace quillory
