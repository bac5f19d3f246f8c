/*
 * Builds a centred card with two buttons and keeps it in step with a controller it does not own.
 * render() copies the controller's state into the buttons, the progress ring and the error line,
 * and runs on the controller's changed signal; applyColors() rewrites what depends on the theme
 * and ends in render(). Signing in is only passed on as a signal. Discarding goes from
 * confirmDiscard() through the dialog to discard(), which awaits the controller and reports by
 * toast.
 */
#include "presentation/library_access/locked_library_screen.h"

#include "application/services/library_access/locked_library_controller.h"
#include "core/utils/unhandled_error_zone.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/library_access/library_access_facts.h"
#include "presentation/library_access/reset_local_library_dialog.h"
#include "presentation/toast/show_app_toast.h"
#include "presentation/widgets/circular_progress_indicator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillory {
namespace {

// Used for the button icons and for the progress ring, so the ring fits the place of the icon it
// stands in for.
constexpr int kIconSize = 18;

// The card: a rounded surface on the themed background.
class LockedLibraryCard final : public QWidget {
public:
    explicit LockedLibraryCard(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("libraryAccessLockedCard"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto& scheme = AppAppearance::themeOf(this).scheme;
        painter.setPen(QPen(scheme.outlineVariant, 1));
        painter.setBrush(scheme.surface);
        // Half a pixel inwards on each side, so the one-pixel outline is not cut off at the
        // widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

// A padlock painted in fixed coordinates. They do not scale with the widget, which is why its size
// is fixed at 44 by 44.
class LockIcon final : public QWidget {
public:
    explicit LockIcon(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("libraryAccessLockIcon"));
        setFixedSize(44, 44);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = AppAppearance::themeOf(this).scheme.primary;
        painter.setPen(QPen(color, 3.2, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        QPainterPath shackle;
        shackle.moveTo(14, 20);
        shackle.lineTo(14, 14);
        // The arc's box has its centre at (22, 14) and a radius of 8, so the arc starts at (14,
        // 14), where the left leg ended. Qt counts angles anticlockwise, so the sweep of -180 runs
        // clockwise over the top to (30, 14), where the right leg begins.
        shackle.arcTo(QRectF(14, 6, 16, 16), 180, -180);
        shackle.lineTo(30, 20);
        painter.drawPath(shackle);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        // The body starts at y = 20, where both legs end, and is painted after them, so it covers
        // their round caps.
        painter.drawRoundedRect(QRectF(9, 20, 26, 19), 4, 4);
        painter.setBrush(AppAppearance::themeOf(this).scheme.onPrimary);
        painter.drawEllipse(QPointF(22, 28.5), 2.6, 2.6);
    }
};

// A small line-drawn icon for a button, in the button's text colour.
QIcon buttonIcon(bool signIn, const QColor& color)
{
    // Twice the pixels at a device pixel ratio of 2: the pixmap has 36 by 36 pixels, but the
    // painter works in units from 0 to 18, which the coordinates below use. The icon stays sharp
    // on high-density screens.
    QPixmap pixmap(kIconSize * 2, kIconSize * 2);
    pixmap.setDevicePixelRatio(2);
    // A new pixmap has undefined contents, so it must be cleared before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (signIn) {
        // An arrow entering a door.
        painter.drawPolyline(QPolygonF({QPointF(10, 3), QPointF(15, 3), QPointF(15, 15), QPointF(10, 15)}));
        painter.drawLine(QPointF(3, 9), QPointF(11, 9));
        painter.drawPolyline(QPolygonF({QPointF(8, 6), QPointF(11, 9), QPointF(8, 12)}));
    } else {
        // A bin.
        painter.drawLine(QPointF(3, 5), QPointF(15, 5));
        painter.drawPolyline(QPolygonF({QPointF(7, 5), QPointF(7, 3), QPointF(11, 3), QPointF(11, 5)}));
        painter.drawPolyline(QPolygonF({QPointF(4.5, 5), QPointF(5.5, 15.5), QPointF(12.5, 15.5), QPointF(13.5, 5)}));
    }
    return QIcon(pixmap);
}

// The plain format matters most for the recheck error, part of which comes from the controller:
// markup in it is shown as typed.
QLabel* plainLabel(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

// card_ has to be created before the widgets that take it as their parent. Members are initialised
// in the order the header declares them, so that order must hold too. The account is read from the
// controller once, here, and render() does not renew it. The controller is kept by reference and
// must outlive the screen.
LockedLibraryScreen::LockedLibraryScreen(LockedLibraryController& controller, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , card_(new LockedLibraryCard(this))
    , title_(plainLabel(titleText, QStringLiteral("libraryAccessLockedTitle"), card_))
    , body_(plainLabel(bodyText, QStringLiteral("libraryAccessLockedText"), card_))
    , facts_(new LibraryAccessFacts(controller.accessState().boundUserEmail, card_))
    , signIn_(new QPushButton(signInText, card_))
    , discard_(new QPushButton(discardText, card_))
    , discardProgress_(new CircularProgressIndicator(kIconSize, discard_))
    , recheckError_(plainLabel(QString(), QStringLiteral("libraryAccessRecheckError"), card_))
{
    setObjectName(QStringLiteral("libraryAccessLockedScreen"));

    QFont titleFont = title_->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.35);
    titleFont.setBold(true);
    title_->setFont(titleFont);

    signIn_->setObjectName(QStringLiteral("libraryAccessSignInButton"));
    discard_->setObjectName(QStringLiteral("libraryAccessResetLocalLibraryButton"));
    for (QPushButton* button : {signIn_, discard_}) {
        button->setMinimumHeight(40);
        button->setIconSize(QSize(kIconSize, kIconSize));
        button->setCursor(Qt::PointingHandCursor);
    }
    discardProgress_->setObjectName(QStringLiteral("libraryAccessDiscardProgress"));
    // The ring is a child of the button and sits in no layout, so render() has to show, hide and
    // place it.
    discardProgress_->hide();
    recheckError_->hide();

    auto* cardLayout = new QVBoxLayout(card_);
    cardLayout->setContentsMargins(28, 28, 28, 24);
    cardLayout->setSpacing(12);
    cardLayout->addWidget(new LockIcon(card_), 0, Qt::AlignHCenter);
    cardLayout->addWidget(title_);
    cardLayout->addWidget(body_);
    cardLayout->addWidget(facts_);
    cardLayout->addSpacing(4);
    cardLayout->addWidget(signIn_);
    cardLayout->addWidget(discard_);
    cardLayout->addWidget(recheckError_);
    card_->setMaximumWidth(maxCardWidth);
    card_->setMinimumWidth(280);
    card_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);

    // Centred, and scrollable when the window is too small for the card.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("libraryAccessLockedContent"));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // With a stretch of 100 against 1 on either side the card gets nearly all the width until it
    // reaches maxCardWidth; beyond that the two side stretches share what is left and keep it
    // centred.
    row->addWidget(card_, 100);
    row->addStretch(1);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("libraryAccessLockedScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The card narrows with the window; only a window too low for it scrolls.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // The themed background shows through.
    scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which turns this property on for the widget it is given.
    content->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    connect(signIn_, &QPushButton::clicked, this, &LockedLibraryScreen::signInRequested);
    connect(discard_, &QPushButton::clicked, this, &LockedLibraryScreen::confirmDiscard);
    connect(&controller_, &LockedLibraryController::changed, this, &LockedLibraryScreen::render);
    applyColors();
    render();
}

LockedLibraryScreen::~LockedLibraryScreen() = default;

void LockedLibraryScreen::confirmDiscard()
{
    // Allows one confirmation at a time, and none while a discard is already running.
    if (dialog_ != nullptr || controller_.isDiscarding()) {
        return;
    }
    dialog_ = new ResetLocalLibraryDialog(this);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog_, &QDialog::finished, this, [this](int result) {
        // Cleared for either answer, as the dialog deletes itself once closed: resetDialog() must
        // not return it any more, and the next click must be able to open a new one.
        dialog_ = nullptr;
        if (result == QDialog::Accepted) {
            discard();
        }
    });
    // Returns at once; the answer arrives later through the finished handler above.
    dialog_->open();
}

// Starts the discard without waiting for it. The lambda captures nothing and takes its values as
// parameters, because parameters are copied into the coroutine's frame, while captures would be
// gone with the lambda object at the first suspension. The QPointer turns null if the screen is
// destroyed meanwhile, and the controller pointer is not used after the wait.
void LockedLibraryScreen::discard()
{
    UnhandledErrorZone::guard(
        [](QPointer<LockedLibraryScreen> self, LockedLibraryController* controller) -> QCoro::Task<> {
            QCoro::Task<LockedLibraryController::DiscardOutcome> discarding = controller->discardLocalLibrary();
            const LockedLibraryController::DiscardOutcome outcome = co_await std::move(discarding);
            // An outcome that is neither discarded nor carries an error text ends without a toast.
            if (outcome.discarded) {
                showAppToast(self.data(), discardedToast, AppToastTone::success);
            } else if (!outcome.error.isEmpty()) {
                showAppToast(self.data(), discardFailedToastPrefix + outcome.error, AppToastTone::error);
            }
        }(this, &controller_));
}

// Sets each state-dependent part from the controller's present state and keeps none of its own, so
// it can be called at any time and as often as needed.
void LockedLibraryScreen::render()
{
    const bool discarding = controller_.isDiscarding();
    signIn_->setEnabled(!discarding);
    discard_->setEnabled(!discarding);
    // While the wipe runs, a progress ring stands where the button's icon was.
    const QColor discardColor = AppAppearance::themeOf(this).scheme.onSurface;
    discard_->setIcon(discarding ? QIcon() : buttonIcon(false, discardColor));
    discardProgress_->setVisible(discarding);
    if (discarding) {
        // Centres the ring vertically at the button's current height: at 40 it is placed at y =
        // (40 - 18) / 2 = 11.
        discardProgress_->move(16, (discard_->height() - kIconSize) / 2);
    }
    const auto& error = controller_.recheckError();
    recheckError_->setText(error ? QStringLiteral("The library's access could not be checked again: ") + *error
                                 : QString());
    recheckError_->setVisible(error.has_value());
}

// Colours written into icons and style sheets do not follow a new palette, so they are made again
// here. applyColors() changes only child widgets, so it does not set off this event for the screen
// itself.
void LockedLibraryScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        applyColors();
    }
    QWidget::changeEvent(event);
}

void LockedLibraryScreen::applyColors()
{
    const auto& scheme = AppAppearance::themeOf(this).scheme;
    signIn_->setIcon(buttonIcon(true, scheme.onPrimary));
    // The radius of 20 is half the minimum button height of 40, which gives fully round ends.
    // Changing one calls for changing the other.
    signIn_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 20px; "
                                          "padding: 0 18px; font-weight: 600; }"
                                          "QPushButton:disabled { background: %3; color: %4; }")
                               .arg(scheme.primary.name(), scheme.onPrimary.name(), scheme.outlineVariant.name(),
                                    scheme.onSurfaceVariant.name()));
    discard_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; "
                                           "border-radius: 20px; padding: 0 18px; font-weight: 600; }"
                                           "QPushButton:disabled { color: %3; }")
                                .arg(scheme.onSurface.name(), scheme.outline.name(), scheme.onSurfaceVariant.name()));
    // Works on a copy of the label's palette and replaces a single role, so its other colours stay
    // as they were.
    QPalette muted = body_->palette();
    muted.setColor(QPalette::WindowText, scheme.onSurfaceVariant);
    body_->setPalette(muted);
    QPalette errorPalette = recheckError_->palette();
    errorPalette.setColor(QPalette::WindowText, scheme.error);
    recheckError_->setPalette(errorPalette);
    // The discard button's icon depends on both the theme and the running state, so render() draws
    // it again in the new colour.
    render();
}

} // namespace quillory
