#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace quillory {

struct AppThemeData;
class ComposerTextController;
class ComposerTextEditor;
class ComposerTextEditorViewController;
class NotepadDocumentMetricsTracker;
class NotepadLineNumberGutter;
class NotepadTextMinimap;

// The open prompt in notepad's timeline: a 17 px header (the status dot and "Prompt " with the
// prompt's position, lined up with the text) over the composer editor between the line-number
// gutter and, when the block is at least 300 px wide, the minimap. The gutter, the minimap and
// the caret read-out are decorators over the editor: they follow its signals and the metrics
// tracker and never change the text.
class NotepadActivePromptBlock final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeaderHeight = 17;

    // The block's fill: a light tint of the primary colour over the window's background. The
    // gutter's numbers are kept readable on it.
    static QColor surfaceColor(const AppThemeData& theme);

    NotepadActivePromptBlock(ComposerTextController& composer, NotepadDocumentMetricsTracker& metrics,
                             QWidget* parent = nullptr);
    ~NotepadActivePromptBlock() override;

    void setPrompt(const QString& dialogId, const QString& status, int promptNumber);
    // Edits another composer (another task's, or the editor service's once it edits this task's
    // prompt); the same text stays laid out.
    void setComposer(ComposerTextController& composer);
    const QString& dialogId() const { return dialogId_; }
    // Read-only: the text cannot change, undo and redo do nothing and the header offers no menu.
    void setReadOnly(bool readOnly);
    void setUndoCallbacks(std::function<void()> undo, std::function<void()> redo);

    ComposerTextEditor& editor() const { return *editor_; }
    ComposerTextEditorViewController& viewController() const { return *viewController_; }
    NotepadLineNumberGutter& gutter() const { return *gutter_; }
    NotepadTextMinimap& minimap() const { return *minimap_; }
    // The header's surface, in global coordinates: the anchor of the prompt's menus.
    QRect headerGlobalRect() const;

signals:
    void headerClicked();
    // A secondary click on the header (never while read-only), at a global position.
    void statusMenuRequested(const QPoint& globalPosition);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyChromeLayout();

    QString dialogId_;
    QString status_;
    bool readOnly_ = false;
    std::function<void()> undo_;
    std::function<void()> redo_;
    QWidget* header_;
    QLabel* title_;
    ComposerTextEditor* editor_;
    ComposerTextEditorViewController* viewController_;
    NotepadLineNumberGutter* gutter_;
    NotepadTextMinimap* minimap_;
};

} // namespace quillory
