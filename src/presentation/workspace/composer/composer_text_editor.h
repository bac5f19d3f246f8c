#pragma once

#include "application/services/editor/text_editing_value.h"

#include <QPlainTextEdit>
#include <QRgb>
#include <QTextLine>

#include <functional>
#include <optional>
#include <vector>

namespace quillory {

class ComposerTextController;

// The multi-line, monospaced field prompts are written in. It is a view of a ComposerTextController:
// Qt's own undo is off, each user edit is written into the controller, and every value the
// controller announces (another prompt, undo, redo, a snippet) is shown. Tab and Shift+Tab indent
// and outdent whole lines and never move the focus; the undo and redo keys and menu entries go to
// the callbacks (the editor's per-prompt history); a forward line-end move stops before trailing
// blank lines.
//
// A keystroke costs what it changes: the edit goes to the controller as a replacement, and the
// controller's changes come back as the edits they were (another view of the same controller,
// undo), applied to the document in place.
class ComposerTextEditor final : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ComposerTextEditor(ComposerTextController& controller, QWidget* parent = nullptr);

    // Shows another controller's value instead; a text equal to the one shown is kept as it is laid
    // out, so handing the field from one controller to another with the same text costs no layout.
    void setController(ComposerTextController& controller);
    ComposerTextController& controller() const { return *controller_; }
    void setUndoCallbacks(std::function<void()> undo, std::function<void()> redo);
    // A field that is often off screen while another view edits its controller (the workspace's
    // composer while notepad or the board is shown) leaves the controller's changes aside while
    // hidden, so that a prompt opened elsewhere is not laid out here too, and catches up when it
    // is shown again or given input.
    void setDefersWhileHidden(bool defers);
    // Scrolls so that the range's start is visible.
    void revealRange(const TextRange& range);
    // Keeps the text this far from each edge of the field; the text scrolls inside the insets,
    // which show the field's fill.
    void setTextInsets(const QMargins& insets);

    // The composer's typeface: Menlo and its fallbacks, 12 px, regular.
    static QFont typography();

    // The first row of a logical line (a block: LF, CR and CR LF each end one), where the text is
    // painted, in the viewport's coordinates.
    struct LineRow {
        int lineIndex = 0;
        double top = 0;
        double height = 0;
    };
    // The first rows of the lines with a row in view and of the line on either side of them, in
    // order: found by walking the blocks in view, so the cost follows the view, not the text, and
    // the rows are those of the text as it is now, however long ago it was measured.
    std::vector<LineRow> lineRowsAroundView() const;

signals:
    // The user changed the text (typing, pasting, cutting); commands such as indenting do not
    // count. The controller holds the change.
    void textEdited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showControllerValue();
    void catchUp();
    // Brings the document to the controller's text: through the edits it missed when the
    // controller still has them (a keystroke in another view of it, undo), else whole.
    void showControllerText();
    void writeUserEdit();
    void writeSelection();
    // Runs a command over the lines the selection touches and writes what it changed as one edit,
    // so that Tab in a long prompt costs its lines.
    void applyLineCommand(TextEditingValue (*command)(const TextEditingValue&));
    bool handleComposerKey(QKeyEvent* event);
    void showHighlights();
    // Fills the backgrounds of the search highlights that lie in the area being painted.
    // One line's part of a highlight: its rectangle in the viewport, the line and where it is drawn,
    // and the document positions it covers.
    struct HighlightedRun {
        QRectF rect;
        QTextLine line;
        QPointF origin;
        int blockPosition;
        int start;
        int end;
        QRgb color;
    };
    void forEachHighlightedRun(const QRect& area, const std::function<void(const HighlightedRun&)>& visit) const;

    ComposerTextController* controller_;
    QMetaObject::Connection controllerConnection_;
    std::function<void()> undo_;
    std::function<void()> redo_;
    // Set while the view itself changes the document, so that its own change is not written back.
    bool isShowingValue_ = false;
    // Set while the view writes into the controller: the value it announces is already shown.
    bool isWritingValue_ = false;
    // The controller's text revision the document shows; none before the first.
    std::optional<quint64> shownRevision_;
    bool defersWhileHidden_ = false;
    // Set while hidden when the controller announced something not shown yet.
    bool isBehind_ = false;
    // The document's last change, until the edit is written into the controller.
    struct PendingChange {
        int position;
        int removed;
        int added;
    };
    std::optional<PendingChange> pendingChange_;
    // The search highlights, painted under the text. Extra selections would make Qt draw every
    // highlighted line twice on each paint, which doubles the cost of a keystroke with many matches.
    struct Highlight {
        int start;
        int end;
        QRgb color;
        bool operator==(const Highlight&) const = default;
    };
    std::vector<Highlight> highlights_;
};

} // namespace quillory
