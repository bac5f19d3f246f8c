/*
 * Shows a plain text that can be selected with the mouse, above a button that rejects the dialog,
 * so closing it this way never reports acceptance.
 */
#include "presentation/dialogs/information_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory {

InformationDialog::InformationDialog(const QString& key, const QString& title, const QString& text, QWidget* parent)
    : AppDialog(title, parent)
{
    setObjectName(key);
    auto* label = new QLabel(text);
    // Markup in the text is shown literally instead of being rendered.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    contentLayout()->addWidget(label);
    QPushButton* close = addPlainButton(QStringLiteral("Close"), key + QStringLiteral("CloseButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace quillory
