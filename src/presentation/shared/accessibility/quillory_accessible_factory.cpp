#include "presentation/shared/accessibility/quillory_accessible_factory.h"

#include "presentation/shared/accessibility/button_accessible.h"
#include "presentation/shared/accessibility/exact_extent_view_accessible.h"
#include "presentation/shared/accessibility/widget_accessible.h"
#include "presentation/shared/exact_extent_item_view.h"

#include <QAbstractButton>
#include <QAccessible>

namespace quillory {
namespace {

// Asked for every class of an object, the most derived first, before Qt's own interfaces.
QAccessibleInterface* createInterface(const QString& className, QObject* object)
{
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    // Every button: one may become checkable after Qt first asked for its interface (a chip made
    // with its text, then made checkable), so whether it toggles is read at every question.
    if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        return new ButtonAccessible(button);
    }
    if (className == QLatin1String(ExactExtentItemView::staticMetaObject.className())) {
        return new ExactExtentViewAccessible(static_cast<ExactExtentItemView*>(widget));
    }
    // Reached only by widgets no more particular interface took: the program's plain widgets.
    if (className == QLatin1String("QWidget")) {
        return new WidgetAccessible(widget);
    }
    return nullptr;
}

} // namespace

void QuilloryAccessibleFactory::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(&createInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace quillory
