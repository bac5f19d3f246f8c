#pragma once

#include <QAbstractButton>

namespace quillory {

// The first row of notepad's left task bar: an add symbol and "New task" on a lightly tinted card,
// which creates a task. Screen readers read it as the button "New task".
class NotepadNewTaskRow final : public QAbstractButton {
    Q_OBJECT

public:
    explicit NotepadNewTaskRow(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovered_ = false;
};

} // namespace quillory
