#pragma once

#include <QLineEdit>

class QAction;

namespace quillory {

// The board's search field: a lens drawn in front of the text in the theme's hint colour (a
// picture, not a control, so a screen reader meets only the field) and, while it holds text, a
// clear button with the tooltip "Clear task filter" at its end.
class KanbanSearchField final : public QLineEdit {
    Q_OBJECT

public:
    explicit KanbanSearchField(QWidget* parent = nullptr);

    QAction* clearAction() const { return clear_; }

signals:
    void clearRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshIcons();

    QAction* clear_;
};

} // namespace quillory
