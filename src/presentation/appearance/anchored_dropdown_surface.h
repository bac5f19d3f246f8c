#pragma once

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <optional>

class QScrollArea;

namespace quillory {

// A pop-up surface beside an anchor, over a transparent layer that covers the whole window: a tap
// on the layer, Escape or one of the extra dismiss shortcuts closes it with no value; its content
// closes it with a value (`close`). It opens and goes at once, without a transition, and hands the
// keyboard focus back to where it was.
class AnchoredDropdownSurface final : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 12;

    // `anchor` in the coordinates of `context`'s window. The surface deletes itself once closed.
    static AnchoredDropdownSurface* show(QWidget* context, const QRect& anchor, const QString& label, QWidget* content,
                                         const QString& surfaceKey, int width, int height, bool alignEndToAnchor = true,
                                         const QList<QKeySequence>& dismissShortcuts = {});
    // The surface a content view lies on, or none.
    static AnchoredDropdownSurface* of(const QWidget* content);

    QWidget* surface() const { return surface_; }
    QScrollArea* scrollArea() const { return scroll_; }
    bool isClosed() const { return closed_; }

    // Keeps the surface 8 px inside this box's right and bottom edges (window coordinates).
    void setBounds(const QRect& windowBounds);

    // Closes with the value (none: dismissed). Only the first close counts.
    void close(const std::optional<QVariant>& value);

signals:
    // Once, when the surface closes: the picked value, or none when dismissed.
    void finished(const std::optional<QVariant>& value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    AnchoredDropdownSurface(QWidget* window, const QRect& anchor, const QString& label, QWidget* content,
                            const QString& surfaceKey, int width, int height, bool alignEndToAnchor,
                            QList<QKeySequence> dismissShortcuts);
    void place();
    void showScrollBarOnlyForOverflow();

    QWidget* surface_;
    QScrollArea* scroll_;
    QRect anchor_;
    int width_;
    int height_;
    bool alignEnd_;
    std::optional<QRect> bounds_;
    QList<QKeySequence> dismissShortcuts_;
    QPointer<QWidget> previousFocus_;
    bool closed_ = false;
};

} // namespace quillory
