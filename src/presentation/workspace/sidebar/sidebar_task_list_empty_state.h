#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace quillory {

// What the list area says when the list has no row: that the project has no task yet, that
// the status filter hides them all, or that the list could not be read (with the reason and a
// way to try again at once).
class SidebarTaskListEmptyState final : public QWidget {
    Q_OBJECT

public:
    enum class Kind { noTasks, filteredOut, loadFailed };

    static inline const QString loadFailedTitle = QStringLiteral("Could not load the tasks");

    explicit SidebarTaskListEmptyState(QWidget* parent = nullptr);

    void showNoTasks();
    // `filteredStatus` names the one status the filter shows, when it shows exactly one.
    void showFilteredOut(const std::optional<QString>& filteredStatus);
    void showLoadFailed(const QString& reason);

    QString title() const;
    QString hint() const;
    Kind kind() const { return kind_; }
    bool isFilteredOut() const { return kind_ == Kind::filteredOut; }

signals:
    // "Try again" under a list that could not be read.
    void retryRequested();

private:
    void present(Kind kind, const QString& title, const QString& hint);

    Kind kind_ = Kind::noTasks;
    QWidget* icon_;
    QLabel* title_;
    QLabel* hint_;
    QPushButton* retry_;
};

} // namespace quillory
