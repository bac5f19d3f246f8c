/*
 * Fills one column with either a single status card or a list of directory cards, each time
 * emptying the column first. The constructor shows the loading card and then starts the load,
 * whose result replaces that card with an error, an empty notice or the list. Because the answer
 * may come after the view has been deleted, the coroutine touches members again only once its
 * guard has been checked.
 */
#include "presentation/workspace/drawer/drawer_app_directories_content.h"

#include "core/utils/exception_text.h"
#include "core/utils/unhandled_error_zone.h"
#include "presentation/workspace/drawer/drawer_app_directories_status_card.h"
#include "presentation/workspace/drawer/drawer_app_directory_card.h"

#include <QPointer>
#include <QVBoxLayout>

#include <exception>

namespace quillory {
DrawerAppDirectoriesContent::DrawerAppDirectoriesContent(Lister lister, Open open, QWidget* parent)
    : QWidget(parent)
    , open_(std::move(open))
    , column_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("drawerAppDirectoriesContent"));
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(10);
    showStatus(QStringLiteral("drawerAppDirectoriesLoading"), QStringLiteral("Loading app directories"),
               QStringLiteral("Checking the directories Quillory uses on this device."), QString(), true);
    // Started after the loading card is in place, since the task runs at once up to its first wait
    // and might already replace the card.
    UnhandledErrorZone::guard(load(std::move(lister)));
}

// `lister` is taken by value, so whatever it captured stays alive in the coroutine frame during
// the wait, even if the view is deleted.
QCoro::Task<> DrawerAppDirectoriesContent::load(Lister lister)
{
    // The drawer may close, and take this view with it, while the list is asked for.
    QPointer<DrawerAppDirectoriesContent> self(this);
    std::exception_ptr failure;
    QList<AppDirectoryDescriptor> directories;
    try {
        QCoro::Task<QList<AppDirectoryDescriptor>> listing = lister();
        directories = co_await std::move(listing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    // Tested before the empty case: a failed load leaves the list empty too and would otherwise be
    // shown as nothing reported.
    if (failure) {
        showStatus(QStringLiteral("drawerAppDirectoriesError"), QStringLiteral("Unable to load app directories"),
                   exceptionText(failure), QStringLiteral("⚠"), false);
    } else if (directories.isEmpty()) {
        showStatus(QStringLiteral("drawerAppDirectoriesEmpty"), QStringLiteral("No app directories reported"),
                   QStringLiteral("This platform did not report any app directories for Quillory."),
                   QStringLiteral("⊘"), false);
    } else {
        showDirectories(directories);
    }
}

void DrawerAppDirectoriesContent::clear()
{
    // Taking an item out of the layout leaves its widget a visible child of this view, so the
    // widget is hidden at once and deleted later, while the layout item is deleted here.
    while (QLayoutItem* item = column_->takeAt(0)) {
        if (QWidget* shown = item->widget()) {
            shown->hide();
            shown->deleteLater();
        }
        delete item;
    }
}

void DrawerAppDirectoriesContent::showStatus(const QString& key, const QString& title, const QString& message,
                                             const QString& symbol, bool busy)
{
    clear();
    column_->addWidget(new DrawerAppDirectoriesStatusCard(key, title, message, symbol, busy, this));
}

void DrawerAppDirectoriesContent::showDirectories(const QList<AppDirectoryDescriptor>& directories)
{
    clear();
    for (int index = 0; index < directories.size(); ++index) {
        // The position becomes part of the card's object name, which keeps the names distinct
        // within one list.
        auto* card = new DrawerAppDirectoryCard(directories.at(index), index, this);
        connect(card, &DrawerAppDirectoryCard::openRequested, this, [this](const QString& path) {
            if (open_) {
                open_(path);
            }
        });
        column_->addWidget(card);
    }
}

} // namespace quillory
