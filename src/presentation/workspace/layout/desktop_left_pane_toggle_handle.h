#pragma once

#include <QAbstractButton>

class QVariantAnimation;

namespace quillory {

// The small stadium-shaped tab on the edge of the wide layout's task list that hides and shows
// it. Its chevron points to where the list will go.
class DesktopLeftPaneToggleHandle final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr QSize kSize{18, 52};

    explicit DesktopLeftPaneToggleHandle(QWidget* parent = nullptr);

    bool isCollapsed() const { return collapsed_; }
    void setCollapsed(bool collapsed);

    QSize sizeHint() const override { return kSize; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateTexts();

    bool collapsed_ = false;
    // 0 while expanded, 1 while collapsed; the chevron turns between the two.
    qreal turn_ = 0;
    QVariantAnimation* turnAnimation_;
};

} // namespace quillory
