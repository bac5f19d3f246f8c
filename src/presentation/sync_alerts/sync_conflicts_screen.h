#pragma once

#include <QWidget>

class QStackedLayout;

namespace quillory {

class SyncConflictListView;
class SyncConflictsMessageCard;
class SyncConflictsScreenController;

// The page on which the user reviews sync alerts: a title bar over the themed background, and a
// spinner while the list loads, a message card when it failed ("Retry") or is empty, or the cards.
// It loads the list when first shown and takes the keyboard; Escape or the back button asks to
// close it, and so does an alert whose task or prompt was opened (itemOpened), so that the
// workspace shows it. It shows what its controller holds and never touches the database.
class SyncConflictsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit SyncConflictsScreen(SyncConflictsScreenController& controller, QWidget* parent = nullptr);

    SyncConflictsScreenController& controller() const { return controller_; }
    SyncConflictListView& list() const { return *list_; }

signals:
    void closeRequested();
    // The editor shows the alert's task or prompt now; the page is to close.
    void itemOpened();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void sync();

    SyncConflictsScreenController& controller_;
    QStackedLayout* body_;
    QWidget* loading_;
    SyncConflictsMessageCard* empty_;
    SyncConflictsMessageCard* error_;
    QWidget* listPage_;
    SyncConflictListView* list_;
    bool wasShown_ = false;
};

} // namespace quillory
