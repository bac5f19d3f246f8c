#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>

class QPushButton;

namespace quillory {

// The small menu that moves a prompt one place up or down in its task: "Move up" and "Move
// down", each enabled only where the prompt can move. Its right edge meets the anchor's, below it
// or, near the bottom, above it, always 8 px inside the window. Up and down move the focus,
// Escape or a press outside closes it without a choice.
class DialogReorderMenu final : public QWidget {
    Q_OBJECT

public:
    enum class Action { moveUp, moveDown };
    Q_ENUM(Action)

    static constexpr int kWidth = 220;
    static constexpr int kItemHeight = 36;
    static constexpr int kPaddingV = 6;
    static constexpr int kHeight = 2 * kItemHeight + 2 * kPaddingV;
    static constexpr int kMargin = 8;
    static constexpr int kAnchorGap = 4;
    static constexpr int kCornerRadius = 12;

    // `focusFirstOption` puts the focus on the first enabled item (a keyboard-opened menu).
    DialogReorderMenu(bool canMoveUp, bool canMoveDown, bool focusFirstOption, QWidget* parent = nullptr);

    // The menu's top-left corner within `bounds` (both in the same coordinates) for an anchor.
    static QPoint placement(const QRect& anchor, const QRect& bounds);
    // Shows the menu as a popup at the anchor (global coordinates) inside `bounds` (global).
    void popup(const QRect& anchor, const QRect& bounds);

signals:
    void chosen(quillory::DialogReorderMenu::Action action);
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPushButton* addItem(const QString& label, const QString& objectName, bool enabled, Action action);

    QPushButton* moveUp_;
    QPushButton* moveDown_;
};

} // namespace quillory
