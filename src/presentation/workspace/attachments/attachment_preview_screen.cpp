/*
 * Puts a title bar above an image view, a PDF view or a plain message when there is no picture to
 * show. The constructor picks the body from the type and the decoded image; a PDF body can later
 * switch to an error panel when its document reports an error. The back button, Escape and the
 * error panel's button all end in requestClose(), which hides the page, sends closed() and
 * schedules the deletion. The destructor shares the closedNotified_ flag with that path, so
 * closed() goes out a single time whichever way the page ends.
 */
#include "presentation/workspace/attachments/attachment_preview_screen.h"

#include "presentation/shared/parent_cover.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/workspace/attachments/attachment_image_view.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory {

AttachmentPreviewScreen::AttachmentPreviewScreen(AttachmentDescriptor descriptor, AttachmentPreviewType type,
                                                 QByteArray bytes, QImage image, QWidget* parent)
    : QWidget(parent)
    , descriptor_(std::move(descriptor))
    , type_(type)
    , bytes_(std::move(bytes))
{
    setObjectName(QStringLiteral("attachmentPreviewScreen"));
    // Deletion belongs to requestClose(), which defers it; with this attribute set, a plain
    // close() would delete the page too.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The page itself must be able to hold the keyboard focus, or keyPressEvent() would not see
    // Escape.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    const AppThemeData& theme = AppAppearance::themeOf(parent);
    const bool isImage = type_ == AttachmentPreviewType::image;
    const QColor barBackground = isImage ? theme.tokens.mediaBackdrop : theme.scheme.surface;
    const QColor barForeground = isImage ? QColor(Qt::white) : theme.scheme.onSurface;

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("attachmentPreviewAppBar"));
    // A plain child widget does not paint its palette's Window colour unless this is on; without
    // it the bar colour set below would not show.
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, barBackground);
    barPalette.setColor(QPalette::WindowText, barForeground);
    barPalette.setColor(QPalette::ButtonText, barForeground);
    bar->setPalette(barPalette);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("attachmentPreviewBackButton"));
    back->setAccessibleName(QStringLiteral("Close preview"));
    back->setToolTip(QStringLiteral("Close"));
    back->setArrowType(Qt::LeftArrow);
    back->setAutoRaise(true);
    // Clicking the button must not take the focus off the page.
    back->setFocusPolicy(Qt::NoFocus);
    connect(back, &QToolButton::clicked, this, &AttachmentPreviewScreen::requestClose);
    auto* title = new QLabel(bar);
    title->setObjectName(QStringLiteral("attachmentPreviewTitle"));
    // Set so that a file name containing markup is shown literally instead of being detected as
    // rich text.
    title->setTextFormat(Qt::PlainText);
    title->setText(descriptor_.fileName);
    title->setFont(AppTypography::font(AppTextStyle::titleMedium, font(), 600));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 6, 16, 6);
    barLayout->setSpacing(8);
    barLayout->addWidget(back);
    barLayout->addWidget(title, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(buildBody(type, std::move(image)), 1);

    new ParentCover(*this);
}

// QObject cuts its connections in its own destructor, which runs after this body, so receivers are
// still reached here. After requestClose() the flag is already set and nothing is sent again.
AttachmentPreviewScreen::~AttachmentPreviewScreen()
{
    // A window closed under the page ends the pending open as a close would.
    notifyClosed();
}

// The PDF case comes first because a PDF arrives with a null image, which would otherwise lead to
// the unavailable message.
QWidget* AttachmentPreviewScreen::buildBody(AttachmentPreviewType type, QImage image)
{
    if (type == AttachmentPreviewType::pdf) {
        return buildPdfBody();
    }
    if (image.isNull()) {
        return buildUnavailableBody();
    }
    return new AttachmentImageView(std::move(image), this);
}

QWidget* AttachmentPreviewScreen::buildPdfBody()
{
    // The view renders pages on a thread of its own that reads the document's bytes. Children go in
    // the order they came, so the view, made first, stops that thread before the document goes; the
    // buffer holds its own share of the bytes, which outlive this page's members until then.
    auto* body = new QStackedWidget(this);
    auto* view = new QPdfView(body);
    auto* document = new QPdfDocument(this);
    // As a child of the document, the buffer is deleted after QPdfDocument's own destructor has
    // run, so the document never outlives the device it reads.
    auto* buffer = new QBuffer(document);
    // setData() has no effect on an open buffer, so the bytes go in before open(). QByteArray is
    // implicitly shared, so this does not copy the file.
    buffer->setData(bytes_);
    buffer->open(QIODevice::ReadOnly);
    view->setObjectName(QStringLiteral("attachmentPreviewPdf"));
    view->setAccessibleName(QStringLiteral("PDF preview"));
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    view->setPageSpacing(12);
    view->setDocumentMargins(QMargins(16, 16, 16, 16));
    body->addWidget(view);
    // A damaged file would otherwise leave an empty grey view: say so and offer the application
    // that may still read it.
    const auto showWhenDamaged = [this, body, document] {
        // The view is page 0 of the stack, so a count of 1 means the error panel has not been
        // added yet. Further error reports then add no second panel, and index 1 below is the new
        // one.
        if (document->status() == QPdfDocument::Status::Error && body->count() == 1) {
            body->addWidget(buildPdfUnavailableBody());
            body->setCurrentIndex(1);
        }
    };
    // Connected before load(), because the buffer already has all its bytes and loading can fail
    // inside that call. With `body` as context the connection ends with it, so a status change
    // during the document's teardown cannot reach a deleted stack.
    connect(document, &QPdfDocument::statusChanged, body, showWhenDamaged);
    document->load(buffer);
    view->setDocument(document);
    return body;
}

// Built on demand from the status handler. The panel starts as a child of the page, and
// QStackedWidget::addWidget() then reparents it to the stack.
QWidget* AttachmentPreviewScreen::buildPdfUnavailableBody()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("attachmentPreviewPdfUnavailable"));
    auto* message = new QLabel(panel);
    message->setObjectName(QStringLiteral("attachmentPreviewPdfUnavailableText"));
    message->setTextFormat(Qt::PlainText);
    message->setText(QStringLiteral("This PDF cannot be displayed"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    message->setFont(AppTypography::font(AppTextStyle::titleMedium, font(), 600));
    QPalette messagePalette = message->palette();
    messagePalette.setColor(QPalette::WindowText, AppAppearance::themeOf(this).scheme.onSurface);
    message->setPalette(messagePalette);
    auto* open = new QPushButton(QStringLiteral("Open in default app"), panel);
    open->setObjectName(QStringLiteral("attachmentPreviewOpenExternally"));
    // The request is emitted first, so a listener that stops waiting on closed() has already heard
    // it, and the descriptor can still be read from the page.
    connect(open, &QPushButton::clicked, this, [this] {
        emit openExternallyRequested();
        requestClose();
    });
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addStretch(1);
    layout->addWidget(message);
    layout->addWidget(open, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return panel;
}

QWidget* AttachmentPreviewScreen::buildUnavailableBody()
{
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("attachmentPreviewUnavailable"));
    label->setTextFormat(Qt::PlainText);
    label->setText(QStringLiteral("Preview unavailable for %1.").arg(descriptor_.fileName));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setContentsMargins(24, 24, 24, 24);
    QPalette palette = label->palette();
    // White matches the bar's foreground for images and stands out on the backdrop that
    // paintEvent() fills for them.
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

// Deletion is deferred because the callers are still running inside the page: a child button's
// click or the page's own key handler. A second call is harmless, since the flag stops another
// closed() and deleteLater() may be repeated.
void AttachmentPreviewScreen::requestClose()
{
    hide();
    notifyClosed();
    deleteLater();
}

void AttachmentPreviewScreen::notifyClosed()
{
    if (closedNotified_) {
        return;
    }
    // Set before emitting, so a slot that calls requestClose() again does not cause a second
    // signal.
    closedNotified_ = true;
    emit closed();
}

void AttachmentPreviewScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        requestClose();
        // Accepting keeps Escape from travelling on to the parent widget; other keys go to the
        // base class.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Fills the page itself, as automatic background filling is off. The colour follows the same
// image-or-not choice as the bar, so bar and page match.
void AttachmentPreviewScreen::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    painter.fillRect(rect(), type_ == AttachmentPreviewType::image ? theme.tokens.mediaBackdrop : theme.scheme.surface);
}

} // namespace quillory
