#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;

namespace quillory {

// The content of one menu row: the label on the left and, at the right end, what the row carries
// (a check mark, a status dot, a chevron for a submenu).
class MenuRowView final : public QWidget {
    Q_OBJECT

public:
    struct Trailing {
        bool check = false;
        std::optional<QColor> dot;
        bool chevron = false;
    };

    MenuRowView(const QString& label, const std::optional<QColor>& labelColor, Trailing trailing,
                QWidget* parent = nullptr);

    QLabel* label() const { return label_; }
    bool showsCheck() const { return trailing_.check; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* label_;
    Trailing trailing_;
};

} // namespace quillory
