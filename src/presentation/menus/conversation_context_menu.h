#pragma once

#include "application/workspace/task_actions/conversation_context_menu_model.h"
#include "presentation/dialogs/closed_result.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QScrollArea;
class QTimer;

namespace quillory {

class DropdownRow;

// The actions on one task as a pop-up of the program's own: a main list at the pointer and one
// submenu beside it, over a transparent layer covering the window. A row picks its action; a
// submenu opens when its row is hovered, tapped or activated and closes 120 ms after the pointer
// left both it and its row. Escape or a primary press outside close it without a choice; a
// secondary press anywhere closes it and reaches, one frame later, whatever lies under it. In the
// priority submenu the digits 1 to 5 pick at once.
class ConversationContextMenu final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSubmenuCloseDelayMs = 120;

    struct Options {
        std::optional<ConversationSubmenu> initialSubmenu;
        // From the keyboard: the first row takes the focus (of the submenu when one is open).
        bool focusFirstOption = false;
    };

    // `position` in the coordinates of `context`'s window. The menu deletes itself once closed.
    static ConversationContextMenu* show(QWidget* context, const QPoint& position, ConversationMenuTask task,
                                         std::vector<Project> projects, Options options);
    // Resumes with the pick (an empty optional when dismissed), or none when the menu went.
    static ClosedResult<std::optional<ConversationMenuSelection>> closed(ConversationContextMenu* menu);

    std::optional<ConversationSubmenu> openSubmenu() const { return openSubmenu_; }
    QWidget* mainSurface() const { return mainCard_; }
    // Hidden while no submenu is shown.
    QWidget* submenuSurface() const { return submenuCard_; }
    bool isClosed() const { return closed_; }

    void close(const std::optional<ConversationMenuSelection>& selection);

signals:
    void finished(const std::optional<ConversationMenuSelection>& selection);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ConversationContextMenu(QWidget* window, const QPoint& position, ConversationMenuTask task,
                            std::vector<Project> projects, Options options);
    void buildMain();
    void buildSubmenu(bool focusFirstRow);
    void place();
    void openSubmenuOf(ConversationSubmenu submenu, bool focusFirstRow);
    void scheduleSubmenuClose();
    void dismissAndForwardSecondaryPress(const QPoint& windowPosition);
    void watchChildren(QWidget* root);
    bool isInSubmenu(const QWidget* widget) const;

    QPointer<QWidget> window_;
    QPoint position_;
    ConversationMenuTask task_;
    std::vector<Project> projects_;
    std::vector<ConversationMainMenuEntry> entries_;
    std::optional<ConversationSubmenu> openSubmenu_;
    QWidget* mainCard_;
    QWidget* submenuCard_;
    QScrollArea* mainScroll_;
    QScrollArea* submenuScroll_;
    QTimer* closeTimer_;
    QPointer<QWidget> previousFocus_;
    bool closed_ = false;
};

} // namespace quillory
