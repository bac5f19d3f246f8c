/*
 * Puts a title bar above a stack of four pages: loading, empty, error and the list. The controller
 * owns the state: the list's signals and the retry button call into it, and its changed signal
 * leads to sync(), which picks the page again from the load state and the card count. Loading
 * starts with the first show rather than in the constructor. Closing is only requested by a
 * signal, from the back button or Escape, and left to the owner.
 */
#include "presentation/sync_alerts/sync_conflicts_screen.h"

#include "application/sync_alerts/sync_conflicts_screen_controller.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/shared/app_themed_background.h"
#include "presentation/sync_alerts/sync_conflict_list_view.h"
#include "presentation/sync_alerts/sync_conflicts_message_card.h"
#include "presentation/toast/show_app_toast.h"
#include "presentation/widgets/circular_progress_indicator.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace quillory {
namespace {

// Used both for the bar's fixed height and for the line paintEvent() draws at its lower edge, so
// the two stay together.
constexpr int kTitleBarHeight = 52;
constexpr int kMaximumListWidth = 880;

// Centres a page's content horizontally and vertically.
QWidget* centred(QWidget* content)
{
    // Adding the content to this layout makes the page its parent. sync() relies on that when it
    // reaches the empty and error pages through parentWidget().
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    column->addWidget(content, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

} // namespace

SyncConflictsScreen::SyncConflictsScreen(SyncConflictsScreenController& controller, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , body_(new QStackedLayout)
    , empty_(new SyncConflictsMessageCard(QStringLiteral("syncConflictsEmptyState"),
                                          SyncConflictsMessageCard::Sign::done, QStringLiteral("No sync alerts")))
    , error_(new SyncConflictsMessageCard(QStringLiteral("syncConflictsErrorState"),
                                          SyncConflictsMessageCard::Sign::problem,
                                          QStringLiteral("Unable to load sync alerts")))
    , list_(new SyncConflictListView(controller.cards()))
{
    setObjectName(QStringLiteral("sync-conflicts-screen"));
    // Tells Qt not to clear the area before painting, so paintEvent() has to fill the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);

    auto* back = new QPushButton(QStringLiteral("←"), this);
    back->setObjectName(QStringLiteral("syncConflictsBackButton"));
    back->setAccessibleName(QStringLiteral("Back"));
    back->setToolTip(QStringLiteral("Back"));
    back->setFlat(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setFont(AppTypography::font(AppTextStyle::titleMedium, font(), 600));
    connect(back, &QPushButton::clicked, this, &SyncConflictsScreen::closeRequested);
    auto* title = new QLabel(QStringLiteral("Sync alerts"), this);
    title->setObjectName(QStringLiteral("syncConflictsTitle"));
    title->setFont(AppTypography::font(AppTextStyle::titleLarge, font(), 700));
    auto* bar = new QWidget(this);
    bar->setFixedHeight(kTitleBarHeight);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 6, 16, 6);
    barRow->setSpacing(8);
    barRow->addWidget(back);
    barRow->addWidget(title, 1);

    auto* spinner = new CircularProgressIndicator(28, 2.4);
    spinner->setObjectName(QStringLiteral("syncConflictsLoadingIndicator"));
    spinner->setAccessibleName(QStringLiteral("Loading sync alerts"));
    loading_ = centred(spinner);
    empty_->setMessage(QStringLiteral("Conversation and prompt conflicts are kept automatically as separate copies. "
                                      "Sync alerts appear only when automatic handling needs attention."));
    error_->setAction(QStringLiteral("Retry"));
    connect(error_, &SyncConflictsMessageCard::actionTriggered, &controller_, &SyncConflictsScreenController::reload);
    listPage_ = new QWidget;
    auto* listRow = new QHBoxLayout(listPage_);
    listRow->setContentsMargins(0, 0, 0, 0);
    list_->setMaximumWidth(kMaximumListWidth);
    // The list grows to its widest, then the margins take the rest.
    listRow->addStretch(1);
    // At a width of 1200 the list stops at 880 and each side gets 160. At 510 the stretches of 1,
    // 100 and 1 leave about 5 on each side.
    listRow->addWidget(list_, 100);
    listRow->addStretch(1);
    // The cards stand on the themed background; the list's own fill would hide it.
    list_->setAutoFillBackground(false);
    body_->addWidget(loading_);
    body_->addWidget(centred(empty_));
    body_->addWidget(centred(error_));
    body_->addWidget(listPage_);
    auto* bodyHost = new QWidget;
    // The stack was created without a parent; setting it here hands it and its pages to bodyHost.
    bodyHost->setLayout(body_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(new AppThemedBackground(bodyHost, this), 1);

    connect(list_, &SyncConflictListView::openRequested, &controller_,
            &SyncConflictsScreenController::openAffectedItem);
    connect(list_, &SyncConflictListView::acknowledgeRequested, &controller_,
            &SyncConflictsScreenController::acknowledge);
    connect(&controller_, &SyncConflictsScreenController::changed, this, &SyncConflictsScreen::sync);
    connect(&controller_, &SyncConflictsScreenController::affectedItemOpened, this, &SyncConflictsScreen::itemOpened);
    connect(&controller_, &SyncConflictsScreenController::messageRaised, this, [this](const QString& message) {
        // Messages raised while the screen is hidden are dropped, not kept for the next show.
        if (isVisible()) {
            showAppToast(this, message, AppToastTone::info, 5000);
        }
    });
    // Chooses the first page from the controller's present state, without waiting for a change.
    sync();
}

// Depends on nothing but the controller's state, so it can run after any change and in any order.
// While loading, the loading page covers cards that are already in the model.
void SyncConflictsScreen::sync()
{
    switch (controller_.loadState()) {
    case SyncConflictsScreenController::LoadState::loading:
        body_->setCurrentWidget(loading_);
        return;
    case SyncConflictsScreenController::LoadState::failed:
        error_->setMessage(controller_.loadError());
        // The stack holds the centring page and not the card itself, so the card's parent has to
        // be made current.
        body_->setCurrentWidget(error_->parentWidget());
        return;
    case SyncConflictsScreenController::LoadState::loaded:
        break;
    }
    // A loaded but empty model shows the "No sync alerts" card instead of a blank list.
    body_->setCurrentWidget(controller_.cards().rowCount() == 0 ? empty_->parentWidget() : listPage_);
}

// Only the first show loads and takes the focus. Later ones, such as restoring a minimised window,
// keep the cards and leave the focus where it is.
void SyncConflictsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!wasShown_) {
        wasShown_ = true;
        controller_.reload();
        setFocus(Qt::OtherFocusReason);
    }
}

void SyncConflictsScreen::keyPressEvent(QKeyEvent* event)
{
    // Also receives the Escape that the list ignores when it has no selection, so one key first
    // clears selected text and then asks to close.
    if (event->key() == Qt::Key_Escape) {
        emit closeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SyncConflictsScreen::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    painter.fillRect(rect(), theme.scheme.surface);
    // Draws the divider on the bar's last pixel row, y 51 of 0 to 51. The bar doesn't fill its own
    // background, so the line shows through it.
    painter.fillRect(QRect(0, kTitleBarHeight - 1, width(), 1), theme.scheme.outlineVariant);
}

} // namespace quillory
