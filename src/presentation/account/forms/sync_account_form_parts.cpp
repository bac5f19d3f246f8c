/*
 * Builds small ready-styled widgets for the account forms. Each is created with the caller's
 * `parent`, which owns and deletes it, and carries an object name by which it can be found.
 */
#include "presentation/account/forms/sync_account_form_parts.h"

#include "presentation/appearance/app_typography.h"

#include <QLabel>
#include <QPushButton>

namespace quillory::SyncAccountFormParts {

QLabel* emailLabel(const QString& key, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(key);
    // The address comes from the server or the user: never markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(AppTypography::font(AppTextStyle::bodyLarge, label->font(), 700));
    return label;
}

QPushButton* backButton(const QString& key, QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("←"), parent);
    button->setObjectName(key);
    // The visible text is only an arrow, so the accessible name and the tooltip carry the meaning.
    button->setAccessibleName(QStringLiteral("Back to login"));
    button->setToolTip(QStringLiteral("Back to login"));
    button->setFixedSize(44, 44);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLabel* spamNote(QWidget* parent)
{
    auto* note = new QLabel(QStringLiteral("* Also check your spam or junk folder"), parent);
    note->setObjectName(QStringLiteral("syncAccountSpamNote"));
    note->setFont(AppTypography::font(AppTextStyle::bodySmall, note->font()));
    // Names a palette role instead of a fixed colour, so the note follows a palette change without
    // a handler.
    note->setForegroundRole(QPalette::PlaceholderText);
    return note;
}

} // namespace quillory::SyncAccountFormParts
