#pragma once

#include "application/workspace/controls/project_picker_menu_entry.h"

#include <QWidget>

namespace quillory {

// One row of the project menu: a 16 px slot (the add symbol of "Create new project", or a check
// mark on the selected scope), then the label with its counts, bold in the primary colour when
// selected.
class ProjectPickerMenuItem final : public QWidget {
    Q_OBJECT

public:
    explicit ProjectPickerMenuItem(ProjectPickerMenuEntry entry, QWidget* parent = nullptr);

    const ProjectPickerMenuEntry& entry() const { return entry_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProjectPickerMenuEntry entry_;
};

} // namespace quillory
