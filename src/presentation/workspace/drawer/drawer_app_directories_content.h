#pragma once

#include "domain/models/app_directory_descriptor.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QVBoxLayout;

namespace quillory {

// The body of the drawer's "App directories" section. It asks for the list once, when it is
// created (each time the section expands), and shows a card while the answer is pending, when
// it failed or came back empty, and otherwise one card per directory in the order given.
class DrawerAppDirectoriesContent final : public QWidget {
    Q_OBJECT

public:
    using Lister = std::function<QCoro::Task<QList<AppDirectoryDescriptor>>()>;
    using Open = std::function<void(const QString& path)>;

    DrawerAppDirectoriesContent(Lister lister, Open open, QWidget* parent);

private:
    QCoro::Task<> load(Lister lister);
    void showStatus(const QString& key, const QString& title, const QString& message, const QString& symbol, bool busy);
    void showDirectories(const QList<AppDirectoryDescriptor>& directories);
    void clear();

    Open open_;
    QVBoxLayout* column_;
};

} // namespace quillory
