#pragma once

#include <QAbstractButton>

namespace quillory {

// The small on/off switch at the end of a drawer switch tile. It shows the value it is given; a
// click emits clicked() and the owner decides the new value (the drawer is rebuilt with it).
class DrawerSwitch final : public QAbstractButton {
    Q_OBJECT

public:
    explicit DrawerSwitch(bool on, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {40, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}
};

} // namespace quillory
