/*
 * Lays out the title row of the task pane and turns its clicks into three signals, leaving the
 * reaction to whoever connects to them. The setters push in the title, its highlights and the
 * layout mode. A double click on the title and a click on the rename button end in the same
 * signal. Icon colours are read from the palette when the icons are made, so they are set once at
 * the end of construction and again on each palette change.
 */
#include "presentation/workspace/pane/workspace_pane_header.h"

#include "presentation/appearance/app_typography.h"
#include "presentation/appearance/palette_style_sheet.h"
#include "presentation/widgets/highlighted_title_label.h"
#include "presentation/workspace/timeline/timeline_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace quillory {

WorkspacePaneHeader::WorkspacePaneHeader(QWidget* parent)
    : QWidget(parent)
    , back_(new QToolButton(this))
    , title_(new HighlightedTitleLabel(this))
    , rename_(new QToolButton(this))
    , newPrompt_(new QToolButton(this))
{
    setObjectName(QStringLiteral("workspacePaneHeader"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 8);
    layout->setSpacing(0);

    back_->setObjectName(QStringLiteral("workspacePaneBackButton"));
    back_->setAccessibleName(QStringLiteral("Back"));
    back_->setToolTip(QStringLiteral("Back"));
    back_->setAutoRaise(true);
    // Hidden until setCompactLayout(true). The 4 px spacer after it stays even then, so the wide
    // layout starts the title at 8 + 4 = 12 px.
    back_->setVisible(false);
    layout->addWidget(back_);
    layout->addSpacing(4);

    title_->setObjectName(QStringLiteral("workspacePaneTitle"));
    // A title containing markup such as <b> must show it literally, not be rendered as rich text.
    title_->setTextFormat(Qt::PlainText);
    QFont titleFont = AppTypography::font(AppTextStyle::titleLarge, font(), 700);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    title_->setFont(titleFont);
    // Ignored drops the text's width from the layout's minimum, so a long title cannot force the
    // pane wider; the stretch of 1 then gives it all the room the buttons leave.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A label has no double-click signal, so eventFilter() picks the event up.
    title_->installEventFilter(this);
    layout->addWidget(title_, 1);
    layout->addSpacing(8);

    rename_->setObjectName(QStringLiteral("workspacePaneRenameButton"));
    rename_->setToolTip(QStringLiteral("Rename"));
    rename_->setAccessibleName(QStringLiteral("Rename"));
    rename_->setAutoRaise(true);
    layout->addWidget(rename_);
    layout->addSpacing(8);

    newPrompt_->setObjectName(QStringLiteral("workspacePaneNewPromptButton"));
    newPrompt_->setToolTip(QStringLiteral("New prompt"));
    newPrompt_->setAccessibleName(QStringLiteral("New prompt"));
    newPrompt_->setFixedSize(40, 40);
    // The fill is the palette's highlight colour, which the HighlightedText plus sign from
    // refreshIcons() is meant to sit on.
    PaletteStyleSheet::apply(newPrompt_, QStringLiteral("QToolButton { background: palette(highlight); border: none;"
                                                        " border-radius: 12px; }"));
    layout->addWidget(newPrompt_);
    refreshIcons();

    connect(back_, &QToolButton::clicked, this, &WorkspacePaneHeader::backClicked);
    connect(rename_, &QToolButton::clicked, this, &WorkspacePaneHeader::renameRequested);
    connect(newPrompt_, &QToolButton::clicked, this, &WorkspacePaneHeader::newPromptClicked);
}

void WorkspacePaneHeader::refreshIcons()
{
    const QColor text = palette().color(QPalette::Text);
    back_->setIcon(TimelineIcon::icon(TimelineIcon::Kind::arrowBack, 20, text));
    rename_->setIcon(TimelineIcon::icon(TimelineIcon::Kind::edit, 18, palette().color(QPalette::PlaceholderText)));
    newPrompt_->setIcon(TimelineIcon::icon(TimelineIcon::Kind::plus, 20, palette().color(QPalette::HighlightedText)));
    newPrompt_->setIconSize(QSize(20, 20));
}

// Setting icons does not change this widget's palette, so refreshing from here cannot loop.
void WorkspacePaneHeader::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshIcons();
    }
}

void WorkspacePaneHeader::setTitle(const QString& title)
{
    title_->setText(title);
    // Drops a tooltip left over from the previous title.
    title_->setToolTip(QString());
}

void WorkspacePaneHeader::setTitleHighlights(std::vector<TextMatchHighlight> highlights)
{
    title_->setHighlights(std::move(highlights));
}

QString WorkspacePaneHeader::title() const
{
    return title_->text();
}

void WorkspacePaneHeader::setCompactLayout(bool compact)
{
    back_->setVisible(compact);
}

bool WorkspacePaneHeader::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == title_ && event->type() == QEvent::MouseButtonDblClick) {
        emit renameRequested();
        // Returning true consumes the double click before the label sees it; other events go on as
        // usual.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillory
