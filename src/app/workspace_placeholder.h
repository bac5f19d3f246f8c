#pragma once

#include <QWidget>

class QLabel;

namespace quillory {

// What the window shows once the library is open, until the workspace screen takes its place:
// the logo, the program's name and where the library lives. Named "workspacePlaceholder".
class WorkspacePlaceholder final : public QWidget {
    Q_OBJECT

public:
    explicit WorkspacePlaceholder(const QString& storageRootPath, QWidget* parent = nullptr);

    QString statusText() const;

private:
    QLabel* status_;
};

} // namespace quillory
