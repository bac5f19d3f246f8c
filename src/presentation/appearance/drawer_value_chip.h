#pragma once

#include <QWidget>

namespace quillory {

// The pill at the end of a drawer selector tile: a preview of the active choice and a drop-down
// arrow, on the scheme's surface with an outline-variant border.
class DrawerValueChip final : public QWidget {
    Q_OBJECT

public:
    explicit DrawerValueChip(QWidget* parent = nullptr);

    // Replaces the preview (the chip takes it over).
    void setPreview(QWidget* preview);
    QWidget* preview() const { return preview_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* preview_ = nullptr;
};

} // namespace quillory
