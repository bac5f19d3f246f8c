/*
 * Builds a centred column of at most 420 px from an icon, a title and, when given, an error text,
 * and keeps its colours in step with the palette. The constructor creates the error label only
 * when there is a text, so a null error_ means "no error text" in the other methods. The icon
 * looks up its colour at each paint, while applyColors colours the error label, once at
 * construction and again on each palette change.
 */
#include "presentation/app_shell/app_bootstrap_error_screen.h"

#include "presentation/appearance/app_appearance.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quillory {
namespace {

constexpr int kColumnWidth = 420;

class ErrorIcon final : public QWidget {
public:
    explicit ErrorIcon(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = AppAppearance::themeOf(this).scheme.error;
        painter.setPen(QPen(color, 3.2, Qt::SolidLine, Qt::RoundCap));
        // The 3.2 px pen is centred on the outline, so the circle reaches from 2.4 to 37.6 and
        // stays inside the 40 px box.
        painter.drawEllipse(QRectF(4, 4, 32, 32));
        painter.drawLine(QPointF(20, 11.5), QPointF(20, 22));
        // Without a pen the dot keeps its radius of 2.1; an outline would add 1.6 to it.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(20, 28.5), 2.1, 2.1);
    }
};

} // namespace

AppBootstrapErrorScreen::AppBootstrapErrorScreen(const std::optional<QString>& errorText, QWidget* parent)
    : QWidget(parent)
    , icon_(new ErrorIcon(this))
    , title_(new QLabel(title, this))
{
    setObjectName(QStringLiteral("appBootstrapErrorScreen"));
    setAutoFillBackground(true);
    icon_->setObjectName(QStringLiteral("appBootstrapErrorIcon"));

    auto* column = new QWidget(this);
    column->setMaximumWidth(kColumnWidth);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setSpacing(12);
    columnLayout->addWidget(icon_, 0, Qt::AlignHCenter);

    title_->setObjectName(QStringLiteral("appBootstrapErrorTitle"));
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignHCenter);
    title_->setWordWrap(true);
    QFont titleFont = title_->font();
    // Relative to the inherited font: a 10 pt base gives a 13.5 pt title, and a 9 pt error text
    // below.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.35);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    columnLayout->addWidget(title_);

    // Presence decides, not content: an empty string still gets a label, and errorText() then
    // returns that empty string, not none.
    if (errorText) {
        error_ = new QLabel(*errorText, column);
        error_->setObjectName(QStringLiteral("appBootstrapErrorMessage"));
        // Characters such as < and & in the error's text are shown as they are, never read as
        // markup.
        error_->setTextFormat(Qt::PlainText);
        error_->setAlignment(Qt::AlignHCenter);
        error_->setWordWrap(true);
        error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont small = error_->font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        error_->setFont(small);
        columnLayout->addWidget(error_);
    }
    title_->setParent(column);
    icon_->setParent(column);

    // Stretches on both sides, not an alignment, so that the wrapped texts get their full height.
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(column);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    applyColors();
}

QString AppBootstrapErrorScreen::titleText() const
{
    return title_->text();
}

std::optional<QString> AppBootstrapErrorScreen::errorText() const
{
    return error_ != nullptr ? std::optional<QString>(error_->text()) : std::nullopt;
}

void AppBootstrapErrorScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        applyColors();
    }
    QWidget::changeEvent(event);
}

void AppBootstrapErrorScreen::applyColors()
{
    if (error_ == nullptr) {
        return;
    }
    // Starts from the label's own palette so that only the text colour changes. The resulting
    // change event goes to the label, not to this screen, so changeEvent is not entered again from
    // here.
    QPalette muted = error_->palette();
    muted.setColor(QPalette::WindowText, palette().color(QPalette::PlaceholderText));
    error_->setPalette(muted);
}

} // namespace quillory
