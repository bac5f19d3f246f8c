#pragma once

#include <QWidget>

class QLabel;

namespace quillory {

class WorkspaceScope;

// What the window shows once the library is open, until the workspace screen takes its place:
// the logo, the program's name and where the library lives. Named "workspacePlaceholder". It holds
// the workspace scope and brings its editor up, as the workspace screen will.
class WorkspacePlaceholder final : public QWidget {
    Q_OBJECT

public:
    WorkspacePlaceholder(WorkspaceScope& workspace, const QString& storageRootPath, QWidget* parent = nullptr);

    WorkspaceScope& workspace() const { return workspace_; }
    QString statusText() const;

private:
    WorkspaceScope& workspace_;
    QLabel* status_;
};

} // namespace quillory
