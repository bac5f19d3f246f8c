#pragma once

#include "application/services/editor/text_editing_value.h"
#include "presentation/workspace/composer/composer_text_editor.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <optional>
#include <vector>

namespace quillory {

// The owner's handle on a composer editor that may come and go: it scrolls a text range into
// view and tells where the text and its lines stand on the screen (global coordinates), which is
// how a line-number gutter beside the editor finds its lines.
// Without an attached editor, or while the attached one is not on screen, the queries answer
// none and reveals are dropped; a reveal asked before the editor is shown runs once it is.
class ComposerTextEditorViewController final : public QObject {
    Q_OBJECT

public:
    explicit ComposerTextEditorViewController(QObject* parent = nullptr);

    // The editor becomes the attached one; detach() lets go only of the editor attached.
    void attach(ComposerTextEditor* editor);
    void detach(ComposerTextEditor* editor);
    ComposerTextEditor* editor() const { return editor_; }

    // Scrolls so that the range's start (clamped to the text) is visible.
    void revealRange(const TextRange& range);
    // The rectangle in which the text is laid out and edited, in global coordinates.
    std::optional<QRect> editableGlobalRect() const;
    // ComposerTextEditor::lineRowsAroundView() with the rows' tops in global coordinates.
    std::optional<std::vector<ComposerTextEditor::LineRow>> globalLineRowsAroundView() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The attached editor while it is on screen.
    ComposerTextEditor* shownEditor() const;

    QPointer<ComposerTextEditor> editor_;
    std::optional<TextRange> pendingReveal_;
};

} // namespace quillory
