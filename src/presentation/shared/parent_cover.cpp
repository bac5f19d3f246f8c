/*
 * Marks a page with a dynamic property when its cover is made, fits it to the parent and refits it
 * from an event filter on that parent. isCovered() needs no ParentCover object: it searches the
 * parent's direct children for the same property.
 */
#include "presentation/shared/parent_cover.h"

#include "presentation/shared/accessibility/accessible_traits.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace quillory {
namespace {

constexpr char kCoveringPage[] = "quilloryCoveringPage";

} // namespace

ParentCover::ParentCover(QWidget& page)
    : QObject(&page)
    , page_(page)
{
    page.setProperty(kCoveringPage, true);
    AccessibleTraits::markAsCover(page);
    if (QWidget* parent = page.parentWidget()) {
        page.setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
}

bool ParentCover::isCovered(const QWidget& parent)
{
    const QList<QWidget*> children = parent.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return std::any_of(children.begin(), children.end(), [](const QWidget* child) {
        // isVisible() is also false while an ancestor is hidden, so a hidden parent does not count
        // as covered.
        return child->isVisible() && child->property(kCoveringPage).toBool();
    });
}

bool ParentCover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == page_.parentWidget() && event->type() == QEvent::Resize) {
        page_.setGeometry(page_.parentWidget()->rect());
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillory
