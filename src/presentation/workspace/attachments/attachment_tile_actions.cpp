/*
 * Carries out the open, download and remove requests of attachment tiles as coroutines and reports
 * their outcome in toasts. The strip's signals enter through start(); each action looks its tile
 * up by id, copies what it needs, hands the work to a service and waits. While it waits, the view,
 * the model or this object may be destroyed and the tile may disappear, so what follows a wait
 * uses local copies and guarded pointers.
 */
#include "presentation/workspace/attachments/attachment_tile_actions.h"

#include "application/services/attachments/attachment_open_service.h"
#include "core/utils/background_work_pool.h"
#include "presentation/toast/show_app_toast.h"
#include "presentation/workspace/attachments/attachment_strip_model.h"
#include "presentation/workspace/attachments/attachment_strip_view.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace quillory {
// The view becomes the parent and so deletes this object with itself; view_ is guarded for the
// tasks that resume after that.
AttachmentTileActions::AttachmentTileActions(QWidget& view, TileLookup lookup, Services services)
    : QObject(&view)
    , view_(&view)
    , lookup_(std::move(lookup))
    , services_(std::move(services))
{
}

AttachmentTileActions::AttachmentTileActions(AttachmentStripView& view, AttachmentStripModel& model, Services services)
    : AttachmentTileActions(
          view,
          [model = QPointer<AttachmentStripModel>(&model)](
              const QString& attachmentId) -> std::optional<AttachmentStripTile> {
              // The model is not owned here, so the lookup holds a guarded pointer and reports no
              // tile once the model is gone.
              if (model.isNull()) {
                  return std::nullopt;
              }
              for (const AttachmentStripTile& tile : model->tiles()) {
                  if (tile.kind == AttachmentStripTile::Kind::attachment && tile.attachmentId == attachmentId) {
                      return tile;
                  }
              }
              return std::nullopt;
          },
          std::move(services))
{
    connect(&view, &AttachmentStripView::openRequested, this,
            [this](const QString& id) { start(AttachmentStripAction::open, id); });
    connect(&view, &AttachmentStripView::downloadRequested, this,
            [this](const QString& id) { start(AttachmentStripAction::download, id); });
    connect(&view, &AttachmentStripView::removeRequested, this,
            [this](const QString& id) { start(AttachmentStripAction::remove, id); });
}

AttachmentTileActions::Download AttachmentTileActions::downloadWith(AttachmentDownloader downloader)
{
    // The downloader is moved into the returned callable, which therefore depends on no other
    // object's lifetime when a pool thread runs it.
    return [downloader = std::move(downloader)](const QString& fileName, const QString& storagePath) {
        return downloader.download(fileName, storagePath);
    };
}

std::optional<AttachmentStripTile> AttachmentTileActions::tileOf(const QString& attachmentId) const
{
    // Without a lookup each tile counts as missing, so the actions end without doing anything.
    return lookup_ ? lookup_(attachmentId) : std::nullopt;
}

void AttachmentTileActions::start(AttachmentStripAction action, const QString& attachmentId)
{
    // The started tasks run on by themselves; each checks that its tile is still there.
    switch (action) {
    case AttachmentStripAction::open:
        open(attachmentId);
        return;
    case AttachmentStripAction::download:
        download(attachmentId);
        return;
    case AttachmentStripAction::remove:
        remove(attachmentId);
        return;
    case AttachmentStripAction::expand:
        // Expanding concerns the whole strip and has no attachment to act on; the view announces
        // it with a signal of its own.
        return;
    }
}

bool AttachmentTileActions::stillShows(const QString& attachmentId) const
{
    return !view_.isNull() && tileOf(attachmentId).has_value();
}

// The id is taken by value because the signal's argument is gone once the task first suspends; the
// copy lives in the coroutine's frame. The other two actions do the same.
QCoro::Task<> AttachmentTileActions::open(QString attachmentId)
{
    const std::optional<AttachmentStripTile> tile = tileOf(attachmentId);
    if (!tile.has_value()) {
        co_return;
    }
    QPointer<QWidget> view = view_;
    QPointer<AttachmentTileActions> self(this);
    QCoro::Task<AttachmentOpenService::Outcome> opening =
        services_.openService.openAttachment(view.data(), tile->descriptor);
    const AttachmentOpenService::Outcome outcome = co_await std::move(opening);
    // self is tested first, since stillShows() reads members of an object that may have been
    // deleted during the wait.
    if (!self.isNull() && self->stillShows(attachmentId) && outcome.message.has_value()) {
        showAppToast(view, *outcome.message, AppToastTone::info);
    }
}

QCoro::Task<> AttachmentTileActions::download(QString attachmentId)
{
    const std::optional<AttachmentStripTile> tile = tileOf(attachmentId);
    if (!tile.has_value()) {
        co_return;
    }
    const QString name = tile->descriptor.fileName;
    QPointer<AttachmentTileActions> self(this);
    showAppToast(view_, QStringLiteral("Preparing %1…").arg(name), AppToastTone::info, kPreparingToastMs);

    // The copy runs on the pool and is never abandoned: the watcher outlives this view if need be.
    auto watcher = std::make_shared<QFutureWatcher<std::optional<QString>>>();
    // The job gets copies of the callable, the name and the path, so it touches nothing of this
    // object from the pool thread.
    watcher->setFuture(QtConcurrent::run(
        BackgroundWorkPool::instance(),
        [download = services_.download, name, path = tile->descriptor.storagePath] { return download(name, path); }));
    // Prevents a second error toast. If the limit passes, the user is told of a failure; should
    // the copy still succeed later, the success toast follows, and should it fail, nothing more is
    // said.
    bool reportedFailure = false;
    // Waiting for a finished signal that has already been sent would never resume, so the wait is
    // entered only while the copy runs.
    if (!watcher->isFinished()) {
        QCoro::Task<std::optional<std::tuple<>>> inTime =
            qCoro(watcher.get(), &QFutureWatcherBase::finished, services_.downloadTimeLimit);
        const std::optional<std::tuple<>> finished = co_await std::move(inTime);
        // An empty result means the time limit ran out. The watcher is asked once more, because
        // the copy may have ended at that very moment.
        if (!finished.has_value() && !watcher->isFinished()) {
            if (!self.isNull() && self->stillShows(attachmentId)) {
                showAppToast(self->view_, QStringLiteral("Could not download %1").arg(name), AppToastTone::error);
            }
            reportedFailure = true;
            QCoro::Task<std::tuple<>> late = qCoro(watcher.get(), &QFutureWatcherBase::finished);
            co_await std::move(late);
        }
    }
    // The copy has finished on each path to here, so reading the result does not block.
    const std::optional<QString> written = watcher->result();
    if (self.isNull() || !self->stillShows(attachmentId)) {
        co_return;
    }
    if (written.has_value()) {
        showAppToast(self->view_, QStringLiteral("Downloaded %1\n%2").arg(name, *written), AppToastTone::success);
    } else if (!reportedFailure) {
        showAppToast(self->view_, QStringLiteral("Could not download %1").arg(name), AppToastTone::error);
    }
}

QCoro::Task<> AttachmentTileActions::remove(QString attachmentId)
{
    const std::optional<AttachmentStripTile> tile = tileOf(attachmentId);
    // With no removal service set, the request is dropped without a toast.
    if (!tile.has_value() || !services_.removeAttachment) {
        co_return;
    }
    const QString name = tile->descriptor.fileName;
    // After the wait only this pointer and the copied name are used, so the task can finish even
    // if this object has been deleted.
    QPointer<QWidget> view = view_;
    // start() drops the task, so no caller would see an exception; a failed removal is turned into
    // a toast here.
    try {
        QCoro::Task<> removing = services_.removeAttachment(attachmentId);
        co_await std::move(removing);
    } catch (...) {
        if (!view.isNull()) {
            showAppToast(view, QStringLiteral("Could not remove %1.").arg(name), AppToastTone::error);
        }
        co_return;
    }
    // The removed attachment is no longer in the strip once the card reloaded, so only the strip
    // itself has to be there still.
    if (!view.isNull()) {
        showAppToast(view, QStringLiteral("Removed %1").arg(name), AppToastTone::success);
    }
}

} // namespace quillory
