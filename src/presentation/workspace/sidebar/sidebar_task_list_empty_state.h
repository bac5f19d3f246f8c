#pragma once

#include <QWidget>

#include <optional>

class QLabel;

namespace quillory {

// What the list area says when the list has no row: that the project has no task yet, or that
// the status filter hides them all.
class SidebarTaskListEmptyState final : public QWidget {
    Q_OBJECT

public:
    explicit SidebarTaskListEmptyState(QWidget* parent = nullptr);

    // `filteredStatus` names the one status the filter shows, when it shows exactly one.
    void showNoTasks();
    void showFilteredOut(const std::optional<QString>& filteredStatus);

    QString title() const;
    QString hint() const;
    bool isFilteredOut() const { return filteredOut_; }

private:
    QWidget* icon_;
    QLabel* title_;
    QLabel* hint_;
    bool filteredOut_ = false;
};

} // namespace quillory
