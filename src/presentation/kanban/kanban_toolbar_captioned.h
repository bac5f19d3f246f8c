#pragma once

#include <QString>

class QWidget;

namespace quillory {

// Lays `control` out in `owner` under a small caption, both at the start edge: the board
// toolbar's labelled controls ("Columns", "Order", "Status", "Search", "Project").
void kanbanToolbarCaptioned(QWidget* owner, const QString& caption, QWidget* control);

} // namespace quillory
