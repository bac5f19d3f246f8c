#pragma once

#include <QWidget>

namespace quillory {

// A focusable, tappable row of an anchored menu holding any view. Down and Up move the focus to
// the next or previous visible row of the same menu; Enter, Space or a click activate it. A row
// that gains focus scrolls itself into the middle of the menu.
class DropdownRow final : public QWidget {
    Q_OBJECT

public:
    DropdownRow(QWidget* view, int horizontalPadding, int verticalPadding, qreal cornerRadius,
                QWidget* parent = nullptr);

    QWidget* view() const { return view_; }

signals:
    void activated();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void moveFocus(int step);

    QWidget* view_;
    qreal cornerRadius_;
    bool hovered_ = false;
};

} // namespace quillory
