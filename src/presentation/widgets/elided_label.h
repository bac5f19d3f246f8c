#pragma once

#include <QLabel>

namespace quillory {

// One line of plain text that ends in an ellipsis when its width runs out, instead of being cut
// inside a letter as a narrow QLabel cuts it. text() and a screen reader keep the whole text, and
// the label asks for no width of its own, so a layout may give it any.
class ElidedLabel final : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    // The text as drawn at the current width.
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillory
