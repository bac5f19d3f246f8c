#pragma once

#include <QWidget>

class QVariantAnimation;

namespace quillory {

// The frame of a two-part button: a main action and a small menu part side by side, split by a
// divider, with one hover state for the whole frame. The parts handle their own clicks.
class AppSplitButtonSurface final : public QWidget {
    Q_OBJECT

public:
    static constexpr int cornerRadius = 10;
    static constexpr int dividerHeight = 26;
    static constexpr int hoverAnimationMs = 140;

    // With `expandMain` the main part takes the free width; with `fillWidth` false the frame is
    // only as wide as its parts.
    AppSplitButtonSurface(QWidget* mainPart, QWidget* menuPart, bool expandMain, bool fillWidth,
                          QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }
    QColor borderColor() const;
    QColor backgroundColor() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(bool hovered);

    QWidget* divider_;
    QVariantAnimation* hoverAnimation_;
    bool hovered_ = false;
    qreal hoverShare_ = 0;
};

} // namespace quillory
