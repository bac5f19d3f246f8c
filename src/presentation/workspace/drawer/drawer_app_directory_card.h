#pragma once

#include "domain/models/app_directory_descriptor.h"

#include <QWidget>

namespace quillory {

// One directory the application uses: its title, what it holds, and its path in a monospaced
// text the user can select and copy. "Open" asks for it to be shown in the file manager.
class DrawerAppDirectoryCard final : public QWidget {
    Q_OBJECT

public:
    DrawerAppDirectoryCard(const AppDirectoryDescriptor& descriptor, int index, QWidget* parent);

    const AppDirectoryDescriptor& descriptor() const { return descriptor_; }

signals:
    void openRequested(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppDirectoryDescriptor descriptor_;
};

} // namespace quillory
