/*
 * Lays out the prompt being edited: a clickable header above a row of line-number gutter, text
 * editor and optional minimap. The gutter and minimap are built on the same editor, and their
 * widths follow the block's width at each resize. Header clicks and the status dot are handled in
 * an event filter, since the header is a plain QWidget. Undo, redo and the status menu request are
 * all held back while the block is read-only.
 */
#include "presentation/notepad/notepad_active_prompt_block.h"

#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/notepad/notepad_editor_chrome_layout.h"
#include "presentation/notepad/notepad_line_number_gutter.h"
#include "presentation/notepad/notepad_status_dot.h"
#include "presentation/notepad/notepad_text_minimap.h"
#include "presentation/workspace/composer/composer_text_editor.h"
#include "presentation/workspace/composer/composer_text_editor_view_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace quillory {
namespace {

// Between the editor's edges and its text: 10 px on the sides (where the header's title lines
// up), 8 px above and 12 px below.
constexpr int kTextInset = 10;
// The left inset comes from the constant that also places the header's dot and title, so the text
// and the header stay aligned.
const QMargins kTextInsets(kTextInset, 8, kTextInset, 12);
constexpr int kDotGap = 6;
// Shared by paintEvent() and surfaceColor(), which must agree on the tint.
constexpr double kTintOpacity = 0.04;

} // namespace

// The gutter and minimap take the editor by reference, so they are created in the body once it
// exists and is attached to the view controller.
NotepadActivePromptBlock::NotepadActivePromptBlock(ComposerTextController& composer,
                                                   NotepadDocumentMetricsTracker& metrics, QWidget* parent)
    : QWidget(parent)
    , header_(new QWidget)
    , title_(new QLabel)
    , editor_(new ComposerTextEditor(composer))
    , viewController_(new ComposerTextEditorViewController(this))
    , gutter_(nullptr)
    , minimap_(nullptr)
{
    setObjectName(QStringLiteral("notepadActiveDialog"));
    viewController_->attach(editor_);
    gutter_ = new NotepadLineNumberGutter(*editor_, *viewController_, metrics);
    minimap_ = new NotepadTextMinimap(*editor_, metrics);
    editor_->setTextInsets(kTextInsets);
    // These lambdas look up undo_ and redo_ when they run, so setUndoCallbacks() can replace them
    // at any time. An unset callback, or read-only mode, makes the request do nothing.
    editor_->setUndoCallbacks(
        [this] {
            if (!readOnly_ && undo_) {
                undo_();
            }
        },
        [this] {
            if (!readOnly_ && redo_) {
                redo_();
            }
        });

    header_->setFixedHeight(kHeaderHeight);
    header_->setCursor(Qt::PointingHandCursor);
    header_->setFocusPolicy(Qt::NoFocus);
    header_->installEventFilter(this);
    QFont titleFont = ComposerTextEditor::typography();
    titleFont.setPixelSize(11);
    title_->setFont(titleFont);
    title_->setTextFormat(Qt::PlainText);
    auto* headerLayout = new QHBoxLayout(header_);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);
    headerLayout->addWidget(title_, 1);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(gutter_);
    body->addWidget(editor_, 1);
    body->addWidget(minimap_);
    auto* layout = new QVBoxLayout(this);
    // The bottom margin keeps the last pixel row free of children, so the outline painted there
    // stays visible.
    layout->setContentsMargins(0, 0, 0, 1);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addLayout(body, 1);
    // Comes last, as it sets sizes on the gutter, the minimap and the title.
    applyChromeLayout();
}

// This body runs before QWidget deletes the children, so the editor is still alive when it is
// detached.
NotepadActivePromptBlock::~NotepadActivePromptBlock()
{
    viewController_->detach(editor_);
}

// The object names carry the dialog id and therefore change with each prompt.
void NotepadActivePromptBlock::setPrompt(const QString& dialogId, const QString& status, int promptNumber)
{
    dialogId_ = dialogId;
    status_ = status;
    header_->setObjectName(QStringLiteral("notepadActiveDialogHeader-") + dialogId);
    title_->setObjectName(QStringLiteral("notepadActiveDialog-") + dialogId);
    title_->setText(QStringLiteral("Prompt ") + QString::number(promptNumber));
    // The status dot is painted rather than held by a widget, so a new status shows only after a
    // repaint.
    header_->update();
}

void NotepadActivePromptBlock::setComposer(ComposerTextController& composer)
{
    editor_->setController(composer);
}

// The flag is kept here as well because the undo callbacks and the header's right click check it.
void NotepadActivePromptBlock::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    editor_->setReadOnly(readOnly);
}

void NotepadActivePromptBlock::setUndoCallbacks(std::function<void()> undo, std::function<void()> redo)
{
    undo_ = std::move(undo);
    redo_ = std::move(redo);
}

QRect NotepadActivePromptBlock::headerGlobalRect() const
{
    return {header_->mapToGlobal(QPoint(0, 0)), header_->size()};
}

void NotepadActivePromptBlock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyChromeLayout();
}

// A minimap without a width is hidden, and the layout then gives its room to the editor.
void NotepadActivePromptBlock::applyChromeLayout()
{
    const NotepadEditorChromeLayout chrome = NotepadEditorChromeLayout::forBlockWidth(width());
    gutter_->setFixedWidth(chrome.gutterWidth);
    minimap_->setVisible(chrome.minimapWidth.has_value());
    if (chrome.minimapWidth) {
        minimap_->setFixedWidth(*chrome.minimapWidth);
    }
    // The title lines up with the text: past the gutter and the editor's inner spacing, and the dot.
    title_->setContentsMargins(chrome.gutterWidth + kTextInset + int(NotepadStatusDot::kDiameter) + kDotGap, 0, 0, 0);
}

// Acts on the release, not the press. A left click counts only if the button comes up inside the
// header, so dragging off cancels it; a right click asks for the status menu at the global
// position unless read-only. Releases are consumed either way.
bool NotepadActivePromptBlock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == header_) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && header_->rect().contains(mouse->position().toPoint())) {
                emit headerClicked();
            } else if (mouse->button() == Qt::RightButton && !readOnly_) {
                emit statusMenuRequested(mouse->globalPosition().toPoint());
            }
            return true;
        }
        if (event->type() == QEvent::Paint) {
            QPainter painter(header_);
            // Half a diameter past the inset is the dot's centre, which puts its left edge in line
            // with the editor's text.
            const double x = gutter_->width() + kTextInset + NotepadStatusDot::kDiameter / 2;
            NotepadStatusDot::paint(painter, this, status_, QPointF(x, kHeaderHeight / 2.0));
            // Lets the header go on with its own painting; the title, being a child, is drawn
            // afterwards. The local painter ends on this return, before anything else paints on
            // the header.
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Gives as one colour what the translucent tint looks like over the scheme's background, for use
// where the tint cannot be blended.
QColor NotepadActivePromptBlock::surfaceColor(const AppThemeData& theme)
{
    return AppColorMath::compositeOver(AppColorMath::withOpacity(theme.scheme.primary, kTintOpacity),
                                       theme.scheme.background);
}

void NotepadActivePromptBlock::paintEvent(QPaintEvent* event)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    // The tint shows beside the editor and the minimap only: both fill themselves opaquely, so
    // tinting under them would be painted over (a large blend on every repaint of the block).
    QRegion tinted = event->region();
    // The editor's area is left out only if its background fill is really opaque; otherwise the
    // tint has to show through it.
    if (editor_->autoFillBackground() && editor_->palette().brush(editor_->backgroundRole()).isOpaque()) {
        tinted -= editor_->geometry();
    }
    // Here the alpha of the scheme's surface colour decides: 255 leaves the minimap's area out,
    // anything lower keeps it tinted.
    if (minimap_->isVisible() && theme.scheme.surface.alpha() == 255) {
        tinted -= minimap_->geometry();
    }
    QPainter painter(this);
    // Rectangle by rectangle: a fill clipped to the region would still walk the whole block.
    const QColor tint = AppColorMath::withOpacity(theme.scheme.primary, kTintOpacity);
    for (const QRect& part : tinted) {
        painter.fillRect(part, tint);
    }
    // Fills the pixel row that the layout's bottom margin leaves free.
    painter.fillRect(QRect(0, height() - 1, width(), 1), theme.tokens.surfaceCardOutline);
}

} // namespace quillory
