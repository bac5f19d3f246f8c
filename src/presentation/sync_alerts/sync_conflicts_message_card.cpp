/*
 * Builds the card that takes the list's place when there is nothing to show or loading failed. The
 * constructor stacks a painted sign, the title, the message and a button that stays hidden until
 * setAction() gives it a label. Clicks on the button leave as actionTriggered(), so the owner
 * decides what they do. Colours are read from the theme at each paint, which means the card stores
 * none of them.
 */
#include "presentation/sync_alerts/sync_conflicts_message_card.h"

#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_contrast.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_surface_painter.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/sync_alerts/sync_problem_sign.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory {
namespace {

constexpr int kSignSize = 44;

// The sign drawn at the card's top: a warning triangle for a problem, a check mark for done.
class MessageSign final : public QWidget {
public:
    MessageSign(SyncConflictsMessageCard::Sign sign, QWidget* parent)
        : QWidget(parent)
        , sign_(sign)
    {
        setFixedSize(kSignSize, kSignSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppThemeData& theme = AppAppearance::themeOf(this);
        const bool problem = sign_ == SyncConflictsMessageCard::Sign::problem;
        const QColor accent = problem ? theme.scheme.error : theme.scheme.primary;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The disc is a faint tint of the accent, a little stronger on a dark theme.
        painter.setBrush(AppColorMath::withOpacity(accent, theme.isDark() ? 0.22 : 0.12));
        painter.drawEllipse(QRectF(rect()));
        const QColor ink = AppContrast::readable(accent, theme.scheme.surface, 3.0);
        // Leaves an 18 by 18 square in the middle of the 44 pixel sign, from 13 to 31 on both
        // axes.
        const QRectF mark = QRectF(rect()).adjusted(13, 13, -13, -13);
        if (problem) {
            paintSyncProblemSign(painter, mark, ink, 2.2);
            return;
        }
        painter.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        // Runs from the left to a low point and up to the right: with the square at 13 to 31 the
        // points are (14, 22), (19.5, 28) and (30, 16).
        painter.drawPolyline(
            QPolygonF({QPointF(mark.left() + 1, mark.center().y()), QPointF(mark.left() + 6.5, mark.bottom() - 3),
                       QPointF(mark.right() - 1, mark.top() + 3)}));
    }

private:
    SyncConflictsMessageCard::Sign sign_;
};

} // namespace

SyncConflictsMessageCard::SyncConflictsMessageCard(const QString& key, Sign sign, const QString& title, QWidget* parent)
    : QWidget(parent)
    , sign_(sign)
    , message_(new QLabel(this))
    , action_(new QPushButton(this))
{
    setObjectName(key);
    setMaximumWidth(460);
    // The card may be narrower than its limit, but never taller than its content asks for, so
    // spare height stays outside it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* heading = new QLabel(title, this);
    // The parts' names grow from the key: "syncConflictsEmptyState" gives
    // "syncConflictsEmptyStateTitle".
    heading->setObjectName(key + QStringLiteral("Title"));
    heading->setTextFormat(Qt::PlainText);
    heading->setAlignment(Qt::AlignHCenter);
    heading->setFont(AppTypography::font(AppTextStyle::titleMedium, font(), 700));
    message_->setObjectName(key + QStringLiteral("Message"));
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignHCenter);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_->setFont(AppTypography::font(AppTextStyle::bodyMedium, font()));
    // Takes the muted text colour through a palette role, so it follows a palette change without
    // being set again.
    message_->setForegroundRole(QPalette::PlaceholderText);
    action_->setObjectName(key + QStringLiteral("Action"));
    action_->setCursor(Qt::PointingHandCursor);
    // Hidden explicitly, or it would appear with the card. The layout gives a hidden widget no
    // space, so a card without an action has no gap below its message.
    action_->hide();
    connect(action_, &QPushButton::clicked, this, &SyncConflictsMessageCard::actionTriggered);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(10);
    column->addWidget(new MessageSign(sign, this), 0, Qt::AlignHCenter);
    column->addWidget(heading);
    column->addWidget(message_);
    column->addWidget(action_, 0, Qt::AlignHCenter);
}

void SyncConflictsMessageCard::setMessage(const QString& message)
{
    message_->setText(message);
}

void SyncConflictsMessageCard::setAction(const QString& label)
{
    action_->setText(label);
    action_->show();
}

void SyncConflictsMessageCard::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset puts a one pixel outline on pixel centres and inside the widget: at a
    // width of 460 the edge runs from 0.5 to 459.5.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    AppSurfacePainter::paintSurface(painter, card, 18, theme.scheme.surface, theme.scheme.outlineVariant);
}

} // namespace quillory
