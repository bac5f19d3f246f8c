#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QToolButton;

namespace quillory {

class AnchoredDropdownSurface;
class SidebarProjectPickerModel;

// The project picker under the search box: a two-part button naming the selected scope ("All
// projects", or the project with its task counts) whose either part opens the project menu:
// "Create new project", "All projects", then the active projects. The keyboard focus starts on
// the current scope, and the shortcut that opens the menu (Control+P) also closes it.
class SidebarProjectPicker final : public QWidget {
    Q_OBJECT

public:
    explicit SidebarProjectPicker(SidebarProjectPickerModel& model, QWidget* parent = nullptr);

    QString label() const;
    bool isMenuOpen() const { return !menu_.isNull(); }
    // Nothing opens while the picker is not on screen.
    void showMenu();
    void toggleMenu();
    void dismissMenu();

signals:
    // None is all projects. Choosing the scope already selected is passed on too.
    void projectSelected(const std::optional<QString>& projectId);
    void createProjectRequested();

private:
    void sync();

    SidebarProjectPickerModel& model_;
    QWidget* surface_;
    QToolButton* primary_;
    QLabel* label_;
    QToolButton* menuButton_;
    QPointer<AnchoredDropdownSurface> menu_;
};

} // namespace quillory
