/*
 * Keeps a plain text document and a controller in step, in both directions. A user edit reaches
 * the controller through the document's change signals, and a change in the controller comes back
 * through its changed signal, as small edits where the controller can still list them. Two flags,
 * one for showing and one for writing, stop either direction from echoing into the other, and a
 * revision number tells which text the document holds. Search highlights are kept apart from the
 * document and painted around Qt's own text drawing, in runs worked out per laid-out line.
 */
#include "presentation/workspace/composer/composer_text_editor.h"

#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/composer_text_editing_commands.h"
#include "core/utils/highlighted_text_spans.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace quillory {
namespace {

constexpr Qt::KeyboardModifiers kChordModifiers =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

// Exactly the given modifiers are held (the keypad flag aside).
bool holds(const QKeyEvent* event, Qt::KeyboardModifiers modifiers)
{
    // The match is exact, so Ctrl+Shift+Z does not also count as Ctrl+Z; the undo and redo tests
    // rely on that.
    return (event->modifiers() & kChordModifiers) == modifiers;
}

// The anchor becomes the base and the moving end the extent, so direction survives: a drag from 8
// back to 3 gives base 8, extent 3 and the directional flag set.
TextSelection selectionOf(const QTextCursor& cursor)
{
    const int anchor = cursor.anchor();
    const int position = cursor.position();
    return {anchor, position, TextAffinity::downstream, position < anchor};
}

} // namespace

ComposerTextEditor::ComposerTextEditor(ComposerTextController& controller, QWidget* parent)
    : QPlainTextEdit(parent)
    , controller_(&controller)
{
    setObjectName(QStringLiteral("composerTextEditor"));
    setAccessibleName(QStringLiteral("Prompt"));
    setUndoRedoEnabled(false);
    setTabChangesFocus(false);
    setFont(typography());
    // Measured from font(), so this has to follow setFont; a later change of font would need the
    // distance set again.
    setTabStopDistance(4 * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
    setCursorWidth(2);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);

    // The first value goes in before the document's signals are connected, so filling the field
    // does not look like a user edit.
    showControllerValue();
    controllerConnection_ =
        connect(controller_, &ComposerTextController::changed, this, &ComposerTextEditor::showControllerValue);
    // Qt emits contentsChange before contentsChanged. The first tells where the edit happened and
    // is stored here; the second runs writeUserEdit, which uses it up.
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
        pendingChange_ = PendingChange{position, removed, added};
    });
    connect(document(), &QTextDocument::contentsChanged, this, &ComposerTextEditor::writeUserEdit);
    // Both signals are needed: moving a bare cursor changes no selection, and a selection can be
    // cleared while the cursor's position stays where it is.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &ComposerTextEditor::writeSelection);
    connect(this, &QPlainTextEdit::selectionChanged, this, &ComposerTextEditor::writeSelection);
}

QFont ComposerTextEditor::typography()
{
    QFont font;
    font.setFamilies({QStringLiteral("Menlo"), QStringLiteral("Monaco"), QStringLiteral("Consolas"),
                      QStringLiteral("Liberation Mono"), QStringLiteral("Courier New"), QStringLiteral("monospace")});
    // The hint steers Qt to some other fixed-width font when none of the named families is
    // installed.
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return font;
}

void ComposerTextEditor::setController(ComposerTextController& controller)
{
    if (&controller == controller_) {
        return;
    }
    // Compared while the old controller still stands for what the document shows.
    const bool sameText = shownRevision_ == controller_->textRevision() && !isBehind_ &&
                          controller_->editedText() == controller.editedText();
    disconnect(controllerConnection_);
    controller_ = &controller;
    controllerConnection_ =
        connect(controller_, &ComposerTextController::changed, this, &ComposerTextEditor::showControllerValue);
    // Revision numbers belong to one controller, so the old number means nothing to the new one.
    // With equal text the new controller's number is adopted and the document is left alone;
    // otherwise no number is kept, which makes showControllerText replace the whole text.
    shownRevision_ = sameText ? std::optional<quint64>(controller_->textRevision()) : std::nullopt;
    showControllerValue();
}

void ComposerTextEditor::setUndoCallbacks(std::function<void()> undo, std::function<void()> redo)
{
    // Either callback may be empty: the key is then swallowed without effect and the menu entry is
    // disabled.
    undo_ = std::move(undo);
    redo_ = std::move(redo);
}

void ComposerTextEditor::setTextInsets(const QMargins& insets)
{
    // Per-side insets: the document's own margin is one value for every side, so the rest lies
    // outside the viewport. The document keeps Qt's own margin of 4: the plain text layout tells
    // whether the widest line got narrower by measuring lines with twice the margin at one place
    // and with 8 at another, and any other margin makes every keystroke in the widest line look
    // like one and measure every line of the text again.
    constexpr int kDocumentMargin = 4;
    document()->setDocumentMargin(kDocumentMargin);
    // An inset of 12 puts 8 outside the viewport and leaves 4 to the document. An inset below 4
    // gives 0 here, so the text still stays 4 from that edge.
    const auto outside = [](int inset) { return std::max(0, inset - kDocumentMargin); };
    setViewportMargins(outside(insets.left()), outside(insets.top()), outside(insets.right()),
                       outside(insets.bottom()));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void ComposerTextEditor::revealRange(const TextRange& range)
{
    QTextCursor cursor(document());
    // The character count includes the document's closing separator, so the last position a cursor
    // can take is one less. In an empty document the count is 1 and the position becomes 0.
    cursor.setPosition(std::clamp(range.start, 0, static_cast<int>(document()->characterCount() - 1)));
    const QRect rect = cursorRect(cursor);
    if (rect.top() < 0 || rect.bottom() > viewport()->height()) {
        // The scroll bar counts laid-out lines, not blocks: a wrapped block holds several.
        const QTextBlock block = cursor.block();
        // For a block whose first line is 10 and a start on its third laid-out line (number 2),
        // the scroll value is 12. A block not laid out yet counts from its first line.
        int line = block.firstLineNumber();
        if (const QTextLayout* layout = block.layout(); layout != nullptr && layout->lineCount() > 0) {
            line += std::max(0, layout->lineForTextPosition(cursor.positionInBlock()).lineNumber());
        }
        verticalScrollBar()->setValue(line);
    }
}

void ComposerTextEditor::showControllerValue()
{
    // The announcement answers this view's own edit. The revision still has to be recorded, or the
    // next announcement would replay an edit the document already contains. Highlights are
    // refreshed because the edit may have moved them.
    if (isWritingValue_) {
        shownRevision_ = controller_->textRevision();
        showHighlights();
        return;
    }
    // shownRevision_ stays at the text last shown, so that catching up can ask the controller for
    // just the edits missed since then.
    if (defersWhileHidden_ && !isVisible()) {
        isBehind_ = true;
        return;
    }
    isBehind_ = false;
    isShowingValue_ = true;
    if (shownRevision_ != controller_->textRevision()) {
        showControllerText();
    }
    // Compared after the text is up to date, since the wanted offsets refer to the new text.
    // Affinity is left out of the comparison because a QTextCursor does not carry it.
    const TextSelection shown = selectionOf(textCursor());
    const TextSelection wanted = controller_->selection().clampedTo(controller_->textLength());
    if (wanted.isValid() && (shown.baseOffset != wanted.baseOffset || shown.extentOffset != wanted.extentOffset)) {
        QTextCursor cursor(document());
        // Setting the base first and then moving with KeepAnchor preserves a backward selection.
        cursor.setPosition(wanted.baseOffset);
        cursor.setPosition(wanted.extentOffset, QTextCursor::KeepAnchor);
        setTextCursor(cursor);
    }
    pendingChange_.reset();
    isShowingValue_ = false;
    showHighlights();
}

void ComposerTextEditor::showControllerText()
{
    const std::optional<std::vector<TextEditDelta>> edits =
        shownRevision_ ? controller_->editsSince(*shownRevision_) : std::nullopt;
    // Updated after editsSince has been asked with the old number; the other way round there would
    // be no edits to find.
    shownRevision_ = controller_->textRevision();
    if (edits) {
        // The edits are applied in sequence, so a later edit's start counts in the text as the
        // earlier ones left it. Changing the order would put them in the wrong places.
        for (const TextEditDelta& edit : *edits) {
            QTextCursor cursor(document());
            cursor.setPosition(edit.start);
            cursor.setPosition(edit.start + int(edit.removedText.size()), QTextCursor::KeepAnchor);
            cursor.insertText(edit.insertedText);
        }
        // If the lengths differ after the edits, the document has drifted from the controller, and
        // the code below replaces it whole.
        if (document()->characterCount() - 1 == controller_->textLength()) {
            return;
        }
    }
    // Replacing through a cursor keeps the scroll position where a reset would jump.
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.insertText(controller_->text());
}

void ComposerTextEditor::showHighlights()
{
    const QList<TextRange>& ranges = controller_->highlightRanges();
    const std::optional<int> active = controller_->activeHighlightIndex();
    const QList<bool>& modifiedFlags = controller_->highlightModifiedFlags();
    const int length = document()->characterCount() - 1;
    std::vector<Highlight> highlights;
    highlights.reserve(size_t(ranges.size()));
    for (int index = 0; index < ranges.size(); ++index) {
        // Ranges are cut to the document's length, without its closing separator, and those left
        // empty or invalid are dropped, so painting never sees a position beyond the text.
        const TextRange range = ranges[index].clampedTo(length);
        if (!range.isValid() || range.isCollapsed()) {
            continue;
        }
        // The flag list may be shorter than the range list; a range without a flag counts as
        // unmodified.
        const bool modified = index < modifiedFlags.size() && modifiedFlags[index];
        highlights.push_back(
            {range.start, range.end, HighlightedTextSpans::backgroundColor(active == index, modified)});
    }
    // This runs on controller announcements of every kind, including plain cursor moves, so an
    // unchanged list must not cause a repaint.
    if (highlights == highlights_) {
        return;
    }
    highlights_ = std::move(highlights);
    viewport()->update();
}

void ComposerTextEditor::setDefersWhileHidden(bool defers)
{
    defersWhileHidden_ = defers;
    catchUp();
}

void ComposerTextEditor::catchUp()
{
    if (isBehind_) {
        isBehind_ = false;
        // The editor may still be hidden when input arrives. With deferring on,
        // showControllerValue would just mark it as behind again; the old setting returns when the
        // scope ends.
        const QScopedValueRollback deferring(defersWhileHidden_, false);
        showControllerValue();
    }
}

void ComposerTextEditor::showEvent(QShowEvent* event)
{
    // Back on screen: the text the controller holds now.
    catchUp();
    QPlainTextEdit::showEvent(event);
}

void ComposerTextEditor::paintEvent(QPaintEvent* event)
{
    if (highlights_.empty()) {
        QPlainTextEdit::paintEvent(event);
        return;
    }
    {
        // This painter has to end before the base class paints, because a widget can have one
        // active painter at a time. Hence the inner scope.
        QPainter painter(viewport());
        forEachHighlightedRun(event->rect(), [&painter](const HighlightedRun& run) {
            painter.fillRect(run.rect, QColor::fromRgba(run.color));
        });
    }
    QPlainTextEdit::paintEvent(event);
    // The pale fills keep their colour in every theme, so the matched characters are drawn again in
    // the dark ink that reads on them; a selected character keeps the selection's colours.
    const QTextCursor cursor = textCursor();
    const int selectionStart = cursor.selectionStart();
    const int selectionEnd = cursor.selectionEnd();
    QPainter painter(viewport());
    painter.setPen(QColor::fromRgba(HighlightedTextSpans::textColor()));
    forEachHighlightedRun(event->rect(), [&](const HighlightedRun& run) {
        // Starts as the whole run and is split in two where the selection overlaps it. A run from
        // x 10 to 50 with 20 to 30 selected leaves 10 to 20 and 30 to 50; a fully selected run
        // leaves two parts without width, which are skipped below.
        QList<QRectF> shown{run.rect};
        if (selectionStart < selectionEnd && selectionStart < run.end && run.start < selectionEnd) {
            const qreal selectedLeft = run.line.cursorToX(std::max(selectionStart, run.start) - run.blockPosition);
            const qreal selectedRight = run.line.cursorToX(std::min(selectionEnd, run.end) - run.blockPosition);
            // In right-to-left text a later character has a smaller x, so the two edges are sorted
            // before use.
            const qreal left = run.origin.x() + std::min(selectedLeft, selectedRight);
            const qreal right = run.origin.x() + std::max(selectedLeft, selectedRight);
            const QRectF& whole = run.rect;
            shown = {QRectF(whole.left(), whole.top(), left - whole.left(), whole.height()),
                     QRectF(right, whole.top(), whole.right() - right, whole.height())};
        }
        for (const QRectF& part : std::as_const(shown)) {
            if (part.width() <= 0) {
                continue;
            }
            painter.save();
            // QTextLine::draw paints the entire line, so the clip confines the dark ink to the
            // matched part.
            painter.setClipRect(part);
            run.line.draw(&painter, run.origin);
            painter.restore();
        }
    });
}

std::vector<ComposerTextEditor::LineRow> ComposerTextEditor::lineRowsAroundView() const
{
    std::vector<LineRow> rows;
    QTextBlock block = firstVisibleBlock();
    if (!block.isValid()) {
        return rows;
    }
    // Gives the first laid-out line of a block rather than the block's full height, which would
    // include its wrapped lines. A block without layout lines gets a height of 0.
    const auto firstRow = [](const QTextBlock& of, double blockTop) {
        const QTextLayout* layout = of.layout();
        if (layout == nullptr || layout->lineCount() == 0) {
            return LineRow{of.blockNumber(), blockTop, 0};
        }
        const QTextLine line = layout->lineAt(0);
        return LineRow{of.blockNumber(), blockTop + layout->position().y() + line.y(), line.height()};
    };
    double top = blockBoundingGeometry(block).translated(contentOffset()).top();
    // The row above is found by stepping back its block's full height: with the first visible
    // block at 0 and a block above it wrapped into three rows of 16, that block starts at -48.
    if (const QTextBlock above = block.previous(); above.isValid()) {
        rows.push_back(firstRow(above, top - blockBoundingRect(above).height()));
    }
    const double bottom = viewport()->height();
    while (block.isValid()) {
        // Added before the test against the view's bottom, so that the first block beyond it is
        // still included.
        rows.push_back(firstRow(block, top));
        if (top > bottom) {
            // The line below the view.
            break;
        }
        top += blockBoundingRect(block).height();
        block = block.next();
    }
    return rows;
}

void ComposerTextEditor::forEachHighlightedRun(const QRect& area,
                                               const std::function<void(const HighlightedRun&)>& visit) const
{
    const QPointF offset = contentOffset();
    const QTextBlock firstShown = firstVisibleBlock();
    const int firstShownPosition = firstShown.isValid() ? firstShown.position() : 0;
    for (const Highlight& highlight : highlights_) {
        // Positions are compared with the first visible block, so highlights that end above the
        // view are passed over without touching their blocks.
        if (highlight.end <= firstShownPosition) {
            continue;
        }
        // A highlight that begins far above the view is entered at the first visible block instead
        // of being walked from its start.
        QTextBlock block = document()->findBlock(std::max(highlight.start, firstShownPosition));
        bool belowArea = false;
        while (block.isValid() && block.position() < highlight.end) {
            const QRectF blockRect = blockBoundingGeometry(block).translated(offset);
            if (blockRect.top() > area.bottom()) {
                belowArea = true;
                break;
            }
            const QTextLayout* layout = block.layout();
            if (blockRect.bottom() >= area.top() && layout != nullptr) {
                const int start = std::max(highlight.start - block.position(), 0);
                // A block's length counts its separator, which has no glyph to fill, so the run
                // ends one position earlier.
                const int end = std::min(highlight.end - block.position(), block.length() - 1);
                const QPointF origin = blockRect.topLeft() + layout->position();
                for (int index = 0; index < layout->lineCount(); ++index) {
                    const QTextLine line = layout->lineAt(index);
                    // Cuts the highlight to this line. With a block wrapped after 40 characters, a
                    // highlight from 35 to 45 yields 35 to 40 on the first line and 40 to 45 on
                    // the second.
                    const int lineStart = std::max(start, line.textStart());
                    const int lineEnd = std::min(end, line.textStart() + line.textLength());
                    if (lineStart >= lineEnd) {
                        continue;
                    }
                    const qreal left = line.cursorToX(lineStart);
                    const qreal right = line.cursorToX(lineEnd);
                    const QRectF rect(std::min(left, right), line.y(), std::abs(right - left), line.height());
                    visit(HighlightedRun{rect.translated(origin), line, origin, block.position(),
                                         block.position() + lineStart, block.position() + lineEnd, highlight.color});
                }
            }
            block = block.next();
        }
        if (belowArea) {
            // The highlights come in document order, so the rest lie below the area too.
            return;
        }
    }
}

void ComposerTextEditor::writeUserEdit()
{
    // Taken before the guard, so that a change made by the view itself is cleared too and cannot
    // be paired with a later user edit.
    const std::optional<PendingChange> change = std::exchange(pendingChange_, std::nullopt);
    if (isShowingValue_) {
        return;
    }
    // A keystroke changes a few characters of what may be a very long prompt: only they go into
    // the controller. Anything that does not add up (a change reaching the document's closing
    // separator) hands over the document whole.
    const int length = document()->characterCount() - 1;
    const int held = controller_->textLength();
    isWritingValue_ = true;
    // The recorded change must explain the new length. Pasting 5 characters over 3 in a text of 10
    // gives 10 - 3 + 5 = 12, which has to equal the document's length now.
    if (change && change->position >= 0 && change->position + change->removed <= held &&
        held - change->removed + change->added == length) {
        QTextCursor cursor(document());
        cursor.setPosition(change->position);
        cursor.setPosition(change->position + change->added, QTextCursor::KeepAnchor);
        QString inserted = cursor.selectedText();
        // QTextCursor::selectedText marks block ends with a paragraph separator instead of a
        // newline; these have to be turned back before they reach the controller.
        inserted.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        inserted.replace(QChar::LineSeparator, QLatin1Char('\n'));
        controller_->replaceText(change->position, change->removed, inserted, selectionOf(textCursor()));
    } else {
        controller_->setValue({toPlainText(), selectionOf(textCursor()), TextRange::empty()});
    }
    // Cleared before the signal goes out, so if a receiver changes the controller in response,
    // that change is shown like any other.
    isWritingValue_ = false;
    emit textEdited();
}

void ComposerTextEditor::writeSelection()
{
    if (isShowingValue_) {
        return;
    }
    isWritingValue_ = true;
    controller_->setSelection(selectionOf(textCursor()));
    isWritingValue_ = false;
}

void ComposerTextEditor::applyLineCommand(TextEditingValue (*command)(const TextEditingValue&))
{
    const TextSelection selection = controller_->selection();
    const int length = controller_->textLength();
    if (!selection.isValid() || selection.end() > length) {
        return;
    }
    // Block positions are used below as offsets into the controller's text, which holds only while
    // both have the same length.
    if (document()->characterCount() - 1 != length) {
        // The document does not show the controller's text: the command sees the whole of it.
        controller_->setValue(command(controller_->value()));
        return;
    }
    const QTextBlock first = document()->findBlock(selection.start());
    const QTextBlock last = document()->findBlock(selection.end());
    // The span runs from the start of the first line to the end of the last, without its
    // separator. In "ab\ncd\nef" a selection from 4 to 7 gives from 3 and to 8, so the command
    // gets "cd\nef" with the selection at 1 to 4.
    const int from = first.position();
    const int to = last.position() + last.length() - 1;
    const TextEditingValue lines{
        controller_->textMid(from, to - from),
        {selection.baseOffset - from, selection.extentOffset - from, selection.affinity, selection.isDirectional},
        TextRange::empty()};
    const TextEditingValue changed = command(lines);
    if (changed.text == lines.text && changed.selection == lines.selection) {
        return;
    }
    const TextSelection& moved = changed.selection;
    // The selection is shifted back by the same offset. isWritingValue_ stays off here, so the
    // controller's announcement brings the change into the document, and textEdited is not
    // emitted.
    controller_->replaceText(from, to - from, changed.text,
                             {moved.baseOffset + from, moved.extentOffset + from, moved.affinity, moved.isDirectional});
}

bool ComposerTextEditor::handleComposerKey(QKeyEvent* event)
{
    const int key = event->key();
    const bool tab = key == Qt::Key_Tab && holds(event, Qt::NoModifier);
    // Qt usually reports Shift+Tab as Key_Backtab, but Key_Tab with Shift is accepted as well.
    const bool backtab = (key == Qt::Key_Backtab || key == Qt::Key_Tab) && holds(event, Qt::ShiftModifier);
    if (tab || backtab) {
        // A read-only field changes nothing but still consumes the key, so it is not passed on to
        // Qt.
        if (!isReadOnly()) {
            namespace commands = composer_text_editing_commands;
            applyLineCommand(tab ? &commands::indent : &commands::outdent);
        }
        return true;
    }
    const bool undoKey = key == Qt::Key_Z && (holds(event, Qt::ControlModifier) || holds(event, Qt::MetaModifier));
    const bool redoKey = (key == Qt::Key_Z && (holds(event, Qt::ControlModifier | Qt::ShiftModifier) ||
                                               holds(event, Qt::MetaModifier | Qt::ShiftModifier))) ||
                         (key == Qt::Key_Y && holds(event, Qt::ControlModifier));
    if (undoKey || redoKey) {
        const std::function<void()>& callback = undoKey ? undo_ : redo_;
        if (callback) {
            callback();
        }
        return true;
    }
    if (key == Qt::Key_Right &&
        (holds(event, Qt::ControlModifier) || holds(event, Qt::ControlModifier | Qt::ShiftModifier))) {
        // Without Shift the move collapses the selection; with Shift it extends it. If the command
        // returns nothing, the key falls through to Qt's own handling.
        const bool collapse = !(event->modifiers() & Qt::ShiftModifier);
        if (const std::optional<TextSelection> moved =
                composer_text_editing_commands::trailingBlankLineAwareLineEnd(controller_->value(), collapse)) {
            controller_->setSelection(*moved);
            return true;
        }
    }
    return false;
}

void ComposerTextEditor::keyPressEvent(QKeyEvent* event)
{
    if (handleComposerKey(event)) {
        event->accept();
        return;
    }
    // A tab with other modifiers (Alt+Tab, Ctrl+Tab) belongs to the window, never to the text.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        // An ignored key event travels on to the parent widget.
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool ComposerTextEditor::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
        // Input goes into the text the controller holds, even into a field that has not been shown.
        catchUp();
        break;
    default:
        break;
    }
    // The window's shortcuts must not take the composer's own keys away from it.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = key->key();
        if (code == Qt::Key_Tab || code == Qt::Key_Backtab ||
            ((code == Qt::Key_Z || code == Qt::Key_Y) &&
             (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))) {
            // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press
            // instead of firing a shortcut, and it then reaches handleComposerKey.
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

bool ComposerTextEditor::focusNextPrevChild(bool)
{
    // Tab and Shift+Tab indent and outdent; they never leave the composer.
    return false;
}

void ComposerTextEditor::contextMenuEvent(QContextMenuEvent* event)
{
    // The caller owns the menu. exec blocks until it closes, so it can be deleted right after.
    QMenu* menu = createStandardContextMenu(event->pos());
    for (QAction* action : menu->actions()) {
        const QString name = action->objectName();
        if (name == QLatin1String("edit-undo") || name == QLatin1String("edit-redo")) {
            // Copied, so that the action keeps a valid function even if the callbacks are replaced
            // while the menu is open.
            const std::function<void()> callback = name == QLatin1String("edit-undo") ? undo_ : redo_;
            action->setEnabled(static_cast<bool>(callback) && !isReadOnly());
            // Qt's own undo and redo slots act on the document's history, which is turned off, so
            // they are cut loose first. The new connection calls the callback without a check
            // because a disabled action cannot be triggered.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [callback] { callback(); });
        }
    }
    menu->exec(event->globalPos());
    delete menu;
}

} // namespace quillory
