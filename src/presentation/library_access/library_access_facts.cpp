/*
 * Draws a rounded, themed box around the masked account e-mail. The constructor decides once
 * whether there is anything to show, and label_ records the outcome: it stays null in the hidden
 * case, which text() reports as no value.
 */
#include "presentation/library_access/library_access_facts.h"

#include "application/services/library_access/masked_email.h"
#include "presentation/appearance/app_appearance.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quillory {

LibraryAccessFacts::LibraryAccessFacts(const std::optional<QString>& boundEmail, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("libraryAccessFacts"));
    const std::optional<QString> masked = maskedEmail(boundEmail);
    if (!masked) {
        setVisible(false);
        setFixedSize(0, 0);
        return;
    }
    label_ = new QLabel(QStringLiteral("Library account: ") + *masked, this);
    label_->setObjectName(QStringLiteral("libraryAccessFactsText"));
    // Keeps characters of the address from being read as markup.
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->addWidget(label_);
}

std::optional<QString> LibraryAccessFacts::text() const
{
    return label_ != nullptr ? std::optional<QString>(label_->text()) : std::nullopt;
}

void LibraryAccessFacts::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& scheme = AppAppearance::themeOf(this).scheme;
    painter.setPen(QPen(scheme.outlineVariant, 1));
    painter.setBrush(scheme.surfaceContainerLow);
    // The one-pixel pen is centred on the path, so moving in by half a pixel keeps the whole
    // outline inside: a box 100 wide is drawn from 0.5 to 99.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    QFrame::paintEvent(event);
}

} // namespace quillory
