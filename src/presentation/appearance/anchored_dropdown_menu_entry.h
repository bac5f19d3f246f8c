#pragma once

#include <QString>
#include <QVariant>

class QWidget;

namespace quillory {

// One entry of an anchored menu: the value it returns when picked, the view it shows (the menu
// takes it over) and the key (objectName) put on that view.
struct AnchoredDropdownMenuEntry {
    QVariant value;
    QWidget* view = nullptr;
    QString key;
};

} // namespace quillory
