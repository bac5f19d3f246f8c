#pragma once

#include <QWidget>

namespace quillory {

// Plain text wrapped at word boundaries and cut after a number of lines, the last shown line
// ending in an ellipsis when text was cut.
class LineLimitedLabel final : public QWidget {
    Q_OBJECT

public:
    explicit LineLimitedLabel(int maxLines, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    // The lines as drawn at the current width.
    QStringList visibleLines() const { return linesFor(width()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList linesFor(int width) const;

    QString text_;
    int maxLines_;
};

} // namespace quillory
