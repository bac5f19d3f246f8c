#pragma once

#include <QWidget>

namespace quillory {

// The drawer's first card: tells how to reveal the shortcut guide. It has no action.
class DrawerShortcutHintCard final : public QWidget {
    Q_OBJECT

public:
    explicit DrawerShortcutHintCard(QWidget* parent = nullptr);

    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillory
