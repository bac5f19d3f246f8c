/*
 * Builds a plain, vertically centred page with an icon, a title and a line naming the library
 * folder. As its last step the constructor hands the editor's initialization to the workspace
 * scope, which then owns that running work, so the widget neither waits for it nor shows its
 * outcome.
 */
#include "app/workspace_placeholder.h"

#include "app/workspace_scope.h"
#include "application/services/editor/conversation_editor_service.h"
#include "presentation/shared/quillory_header_icon.h"

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

namespace quillory {

WorkspacePlaceholder::WorkspacePlaceholder(WorkspaceScope& workspace, const QString& storageRootPath, QWidget* parent)
    : QWidget(parent)
    , workspace_(workspace)
    , status_(new QLabel(this))
{
    setObjectName(QStringLiteral("workspacePlaceholder"));
    setAutoFillBackground(true);

    auto* icon = new QuilloryHeaderIcon(46, this);
    auto* name = new QLabel(QStringLiteral("Quillory"), this);
    name->setObjectName(QStringLiteral("workspacePlaceholderTitle"));
    QFont nameFont = name->font();
    // Scaled from the label's own font, so a 10 point font gives a 13.5 point title.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.35);
    nameFont.setBold(true);
    name->setFont(nameFont);

    status_->setObjectName(QStringLiteral("workspacePlaceholderStatus"));
    // Plain text keeps a folder name with markup characters from being read as rich text.
    status_->setTextFormat(Qt::PlainText);
    status_->setAlignment(Qt::AlignHCenter);
    status_->setWordWrap(true);
    status_->setText(QStringLiteral("Your library is open in %1.").arg(QDir::toNativeSeparators(storageRootPath)));

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->addStretch();
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(name, 0, Qt::AlignHCenter);
    layout->addWidget(status_);
    layout->addStretch();

    ConversationEditorService& editor = workspace_.editor();
    // The lambda captures the editor, not this widget, so the work does not depend on the
    // placeholder staying alive.
    workspace_.start([&editor] { return editor.initialize(); });
}

QString WorkspacePlaceholder::statusText() const
{
    return status_->text();
}

} // namespace quillory
