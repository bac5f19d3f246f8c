#pragma once

#include <QAbstractButton>

class QVariantAnimation;

namespace quillory {

// The small "Notepad" tab hanging from the top edge of the workspace, centred, by which the user
// enters notepad mode: the notepad symbol and its label on a tab whose lower corners are rounded.
// While it is enabled and hovered or shows the keyboard focus, a tint of the primary colour fades
// in over it (and out again after); disabled, it is drawn faded. It keeps its place when its parent
// is resized. Its surface, a child that draws the tab, is keyed "notepadModeEntrySurface".
class NotepadModeEntryButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kHeight = 24;
    static constexpr int kFadeMs = 160;

    explicit NotepadModeEntryButton(QWidget* parent);

    // Centres the button on its parent's top edge.
    void place();
    // How far the primary tint has come in, from 0 to 1.
    qreal highlight() const { return highlight_; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Fades the tint towards shown (hovered or focused, and enabled) or hidden.
    void followHighlight();

    QWidget* surface_;
    QVariantAnimation* fade_;
    qreal highlight_ = 0;
    bool hovered_ = false;
    bool focusShown_ = false;
};

} // namespace quillory
