#include "presentation/workspace/composer/composer_text_editor_view_controller.h"

#include "presentation/workspace/composer/composer_text_editor.h"

#include <QEvent>
#include <QTimer>

#include <utility>

namespace quillory {
ComposerTextEditorViewController::ComposerTextEditorViewController(QObject* parent)
    : QObject(parent)
{
}

void ComposerTextEditorViewController::attach(ComposerTextEditor* editor)
{
    if (editor_ == editor) {
        return;
    }
    if (editor_) {
        editor_->removeEventFilter(this);
    }
    editor_ = editor;
    pendingReveal_.reset();
    if (editor_) {
        editor_->installEventFilter(this);
    }
}

void ComposerTextEditorViewController::detach(ComposerTextEditor* editor)
{
    if (editor_ == editor) {
        attach(nullptr);
    }
}

ComposerTextEditor* ComposerTextEditorViewController::shownEditor() const
{
    return editor_ && editor_->isVisible() ? editor_.data() : nullptr;
}

void ComposerTextEditorViewController::revealRange(const TextRange& range)
{
    if (!editor_) {
        return;
    }
    if (shownEditor() == nullptr) {
        // Laid out only once shown: the eventFilter runs it after that frame.
        pendingReveal_ = range;
        return;
    }
    pendingReveal_.reset();
    editor_->revealRange(range);
}

std::optional<QRect> ComposerTextEditorViewController::editableGlobalRect() const
{
    ComposerTextEditor* editor = shownEditor();
    if (editor == nullptr) {
        return std::nullopt;
    }
    QWidget* viewport = editor->viewport();
    return QRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
}

std::optional<std::vector<ComposerTextEditor::LineRow>>
ComposerTextEditorViewController::globalLineRowsAroundView() const
{
    ComposerTextEditor* editor = shownEditor();
    if (editor == nullptr) {
        return std::nullopt;
    }
    std::vector<ComposerTextEditor::LineRow> rows = editor->lineRowsAroundView();
    const int viewportTop = editor->viewport()->mapToGlobal(QPoint(0, 0)).y();
    for (ComposerTextEditor::LineRow& row : rows) {
        row.top += viewportTop;
    }
    return rows;
}

bool ComposerTextEditorViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The event's type is checked first: an editor being destroyed still sends its hide event,
    // and comparing it with the guarded pointer would treat what is left of it as an editor.
    if (event->type() == QEvent::Show && pendingReveal_ && watched == editor_) {
        // The first layout happens after the show; reveal after it, if the editor is still there.
        QTimer::singleShot(0, this, [this, editor = QPointer<ComposerTextEditor>(editor_)] {
            if (editor && editor == editor_ && pendingReveal_) {
                revealRange(*std::exchange(pendingReveal_, std::nullopt));
            }
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillory
