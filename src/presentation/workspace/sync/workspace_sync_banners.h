#pragma once

#include "application/services/sync/sync_resolution_state_controller.h"
#include "presentation/workspace/sync/sync_banner_card.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace quillory {

class LibraryAccessSource;

// Chooses the one sync banner the workspace shows and keeps it at the top of the screen: the
// account history banner while the library belongs to another account (or to one with a
// conflicting history), else the paused-sync banner while sync waits for a source choice or a
// recovery, else none. A banner goes as soon as its condition ends.
class WorkspaceSyncBanners final : public QObject {
    Q_OBJECT

public:
    struct Sources {
        // Either may be absent (a build without accounts).
        LibraryAccessSource* access = nullptr;
        SyncResolutionStateController* resolution = nullptr;
    };

    struct Actions {
        // "Review options"; the button is left out while nothing can answer it.
        std::function<void()> reviewAccount;
        // "Resolve sync".
        std::function<void()> resolve;
    };

    struct Placement {
        // What covers the banner while shown (the guide, the drawer, a data operation's progress),
        // lowest first.
        std::vector<QPointer<QWidget>> above;
        // A control at the screen's top edge (the notepad entry); while it shows, the banner keeps
        // its gap below it.
        QPointer<QWidget> topControl;
        // Controls the banner never covers while they show (the sidebar header's buttons): it
        // moves beside them, or below them where there is no room beside.
        std::vector<QPointer<QWidget>> keepClear;
    };

    WorkspaceSyncBanners(QWidget& screen, Placement placement, Sources sources, Actions actions);

    // The banner shown now, if any.
    SyncBannerCard* shown() const { return shown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Kind { none, accountHistory, sourceChoice, syncRecovery };
    Kind wanted() const;
    void follow();
    // Places the banner and puts it over the screen's pages, under what covers it.
    void keepInPlace();

    QWidget& screen_;
    Placement placement_;
    Sources sources_;
    Actions actions_;
    Kind kind_ = Kind::none;
    QPointer<SyncBannerCard> shown_;
};

} // namespace quillory
