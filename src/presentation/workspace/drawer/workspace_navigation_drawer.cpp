/*
 * Lays a dimmed cover over the parent widget, with a menu panel that slides in from the right. The
 * content lives only while the drawer is open: open() builds it through rebuild(), refresh() or a
 * change in the controller builds it anew, and close() drops it. The tiles are made from the
 * controller's preferences and the callbacks in `actions_`; switches and choices write back to the
 * controller. Replaced content is deleted later, not at once, because the tile that caused the
 * change may still be handling its event.
 */
#include "presentation/workspace/drawer/workspace_navigation_drawer.h"

#include "presentation/shared/accessibility/accessible_traits.h"

#include "application/workspace/workspace_drawer_preferences.h"
#include "application/workspace/workspace_screen_controller.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_surface_painter.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/appearance/drawer_background_image_selector_tile.h"
#include "presentation/appearance/drawer_theme_selector_tile.h"
#include "presentation/workspace/drawer/drawer_app_directories_content.h"
#include "presentation/workspace/drawer/drawer_expandable_section.h"
#include "presentation/workspace/drawer/drawer_menu_tile.h"
#include "presentation/workspace/drawer/drawer_section_separator.h"
#include "presentation/workspace/drawer/drawer_segmented_choice.h"
#include "presentation/workspace/drawer/drawer_shortcut_hint_card.h"
#include "presentation/workspace/drawer/drawer_switch.h"
#include "presentation/workspace/sync/pending_sync_count_badge.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace quillory {
namespace {

// One on/off tile. The field is a member pointer, so the same code in rebuild() can read any of
// the flags and tell the controller which one to change.
struct SwitchRow {
    const char* title;
    const char* subtitleOn;
    const char* subtitleOff;
    const char* symbol;
    bool WorkspaceDrawerPreferences::*field;
    // The separator switches say "Disable": they show the negation of the stored visibility.
    bool negated;
};

// clang-format off
const std::array<SwitchRow, 8> kSwitchRows{{
    {"Task content previews", "Show prompt previews below each task", "Hide prompt previews below each task", "≡", &WorkspaceDrawerPreferences::showConversationDescriptions, false},
    {"Show full prompt", "Prompts show full text instead of previews", "Prompts show full text instead of previews", "⤢", &WorkspaceDrawerPreferences::showFullPromptByDefault, false},
    {"Remember composer size", "Keeps the resized input composer size permanently", "Keeps the resized input composer size permanently", "↕", &WorkspaceDrawerPreferences::rememberComposerSize, false},
    {"Autosave bumps activity", "Debounced autosaves can move the current task to the top", "Debounced autosaves keep task ordering stable while still saving", "✦", &WorkspaceDrawerPreferences::bumpAutosaveActivity, false},
    {"Copy moves OPEN tasks to EXECUTING", "When you Copy, OPEN prompts move to EXECUTING", "When you Copy, OPEN prompts stay OPEN", "▶", &WorkspaceDrawerPreferences::setExecutingOnCopyWhenOpen, false},
    {"Pin top header section", "Keep title, search, and project fields pinned above the list", "Let title, search, and project fields scroll with the list", "⚑", &WorkspaceDrawerPreferences::pinSidebarHeader, false},
    {"Disable status separator", "Hide separators between statuses", "Hide separators between statuses", "☰", &WorkspaceDrawerPreferences::statusSeparatorVisibility, true},
    {"Disable priority separator", "Hide separators between priorities", "Hide separators between priorities", "⋯", &WorkspaceDrawerPreferences::prioritySeparatorVisibility, true},
}};
// clang-format on

struct LeftPaneOptionRow {
    DesktopLeftPaneOption option;
    const char* label;
    const char* subtitle;
};

// rebuild() goes through these in order for the segments, and takes the tile's subtitle from the
// row of the current option.
const std::array<LeftPaneOptionRow, 4> kLeftPaneOptions{{
    {DesktopLeftPaneOption::hide, "Hide", "Hide the task list and app header for this session"},
    {DesktopLeftPaneOption::normal, "Normal", "Keep today's sidebar width"},
    {DesktopLeftPaneOption::wide, "Wide", "Add room for longer task titles and previews"},
    {DesktopLeftPaneOption::wider, "Wider", "Use the largest fixed sidebar width for desktop"},
}};

// The key of a switch tile: its preference key.
QString switchKey(bool WorkspaceDrawerPreferences::*field)
{
    // Member pointers can be compared, so the flag itself finds its entry and the key is not
    // written twice.
    for (const WorkspaceDrawerSwitch& entry : kWorkspaceDrawerSwitches) {
        if (entry.field == field) {
            return QStringLiteral("drawerSwitchTile-") + QString::fromLatin1(entry.key);
        }
    }
    // Reached only for a flag that has no entry in the list; such tiles would share this one name.
    return QStringLiteral("drawerSwitchTile");
}

} // namespace

// The members are initialised in the order the class declares them, which has to put `panel_`
// before `scroll_` and `slide_`, as both are built from it. The drawer starts hidden and without
// content, covering the parent it was given.
WorkspaceNavigationDrawer::WorkspaceNavigationDrawer(WorkspaceScreenController& controller, Actions actions,
                                                     QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , actions_(std::move(actions))
    , panel_(new QWidget(this))
    , scroll_(new QScrollArea(panel_))
    , slide_(new QPropertyAnimation(panel_, "pos", this))
{
    // While shown, what lies under it is not read.
    AccessibleTraits::markAsCover(*this);
    setObjectName(QStringLiteral("workspaceNavigationDrawerArea"));
    panel_->setObjectName(QStringLiteral("workspaceNavigationDrawer"));
    panel_->setAccessibleName(QStringLiteral("Menu"));
    // The panel paints no background itself: the drawer's paintEvent() draws the gradient at the
    // panel's place.
    panel_->setAutoFillBackground(false);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel's gradient shows through. A style sheet would do it too, but a widget under a style
    // sheet stops taking its palette from the window, and the tiles' texts would keep the colours
    // of whichever theme they first met.
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    slide_->setDuration(slideMs);
    slide_->setEasingCurve(QEasingCurve::OutCubic);
    setFocusPolicy(Qt::StrongFocus);
    hide();
    if (parent != nullptr) {
        // A child widget doesn't follow its parent's size by itself; eventFilter() sees to it from
        // the parent's resize events.
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    connect(&controller_, &WorkspaceScreenController::changed, this, [this] {
        // A closed drawer can ignore changes, because open() builds from the present state.
        if (open_) {
            rebuild();
        }
    });
}

void WorkspaceNavigationDrawer::open()
{
    if (open_) {
        return;
    }
    // Set before the callback below, so that a change it brings about is already handled as in an
    // open drawer.
    open_ = true;
    // A section starts collapsed whenever the drawer opens.
    appDirectoriesExpanded_ = false;
    legalExpanded_ = false;
    // Comes before rebuild(), which decides by hasSyncAlerts() whether to show the alerts tile.
    if (actions_.refreshSyncAlerts) {
        actions_.refreshSyncAlerts();
    }
    rebuild();
    // The panel has to be in its final place before `rest` is read, since the slide ends there.
    placePanel();
    raise();
    show();
    setFocus(Qt::OtherFocusReason);
    const QPoint rest = panel_->pos();
    slide_->stop();
    // The start is just past the right edge: in an area 1000 px wide the panel slides from x =
    // 1000 to 1000 minus its own width.
    slide_->setStartValue(QPoint(width(), rest.y()));
    slide_->setEndValue(rest);
    slide_->start();
}

void WorkspaceNavigationDrawer::refresh()
{
    if (open_) {
        rebuild();
    }
}

void WorkspaceNavigationDrawer::close()
{
    if (!open_) {
        return;
    }
    open_ = false;
    slide_->stop();
    hide();
    // A closed drawer keeps no views. The tile that closed it may still be handling its click.
    dropContent();
}

void WorkspaceNavigationDrawer::closeThen(const std::function<void()>& action)
{
    close();
    if (action) {
        // The action runs from the event loop, after the click that asked for it has been handled
        // and the drawer is hidden. The timer holds its own copy of `action`, and being tied to
        // `this` it does nothing if the drawer is destroyed first. An empty action only closes the
        // drawer.
        QTimer::singleShot(0, this, action);
    }
}

// Builds a whole new content widget, section by section, and swaps it for the old one at the end.
// The helper lambdas that capture by reference are for this call only; the slots they connect run
// later, and hold copies or refer to the drawer's own members.
void WorkspaceNavigationDrawer::rebuild()
{
    // Read before the old content goes, as the scroll bar starts again at 0 with a new widget.
    const int scrolled = scroll_->verticalScrollBar()->value();
    // Built inside the panel, so that every tile sees the window's theme while it is made; the
    // scroll area takes it over below.
    auto* content = new QWidget(panel_);
    content->hide();
    content->setObjectName(QStringLiteral("workspaceNavigationDrawerContent"));
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(12, 10, 12, 14);
    list->setSpacing(8);
    const AppThemeData& theme = AppAppearance::themeOf(this);
    const QColor primary = theme.scheme.primary;
    const QColor accent = primary.lighter(135);
    const WorkspaceDrawerPreferences& preferences = controller_.drawerPreferences();

    const auto actionTile = [&](const QString& key, const QString& title, const QString& subtitle,
                                const QString& symbol, const std::function<void()>& action) {
        // The remaining fields of the look keep their defaults, so these tiles have a chevron and
        // the theme's surface.
        auto* tile = new DrawerMenuTile(key, title, subtitle, {symbol, primary, accent}, content);
        connect(tile, &DrawerMenuTile::activated, this, [this, action] { closeThen(action); });
        list->addWidget(tile);
    };

    list->addWidget(new DrawerShortcutHintCard(content));
    list->addWidget(new DrawerSectionSeparator(QStringLiteral("drawerSectionSeparator-projectSettings"),
                                               QStringLiteral("Project settings"), false, content));
    // Unlike the tiles of `actionTile`, these run their action at once and leave the drawer open.
    // An empty std::function throws when called, hence the check, which closeThen() makes for the
    // others.
    const auto projectTile = [&](const QString& key, const QString& title, const DrawerMenuTile::Look& look,
                                 const std::function<void()>& action) {
        auto* tile = new DrawerMenuTile(key, title, QString(), look, content);
        connect(tile, &DrawerMenuTile::activated, this, [action] {
            if (action) {
                action();
            }
        });
        list->addWidget(tile);
    };
    const auto withAlpha = [](QColor color, double alpha) {
        color.setAlphaF(alpha);
        return color;
    };
    projectTile(QStringLiteral("drawerRenameProjectTile"), QStringLiteral("Rename a project"),
                {QStringLiteral("✎"), QColor(0x8A5A16), QColor(0xC58A2A), true, withAlpha(QColor(0xE8D1A1), 0.32),
                 withAlpha(QColor(0xA66A1F), 0.28)},
                actions_.renameProject);
    // The schemes have no error container colour; the error colour stands in for it.
    const QColor errorContainer = theme.scheme.error;
    projectTile(QStringLiteral("drawerDeleteProjectTile"), QStringLiteral("Delete a project"),
                {QStringLiteral("⌦"), QColor(0xB42318), QColor(0xFB7185), true, withAlpha(errorContainer, 0.34),
                 withAlpha(theme.scheme.error, 0.22)},
                actions_.deleteProject);
    actionTile(QStringLiteral("drawerBackupDataTile"), QStringLiteral("Backup data"),
               QStringLiteral("Create a backup ZIP of local data"), QStringLiteral("▣"), actions_.backupData);
    actionTile(QStringLiteral("drawerImportBackupTile"), QStringLiteral("Import backup"),
               QStringLiteral("Replace local data from a backup ZIP"), QStringLiteral("⟲"), actions_.importBackup);

    list->addWidget(new DrawerSectionSeparator(QStringLiteral("drawerSectionSeparator-accountSettings"),
                                               QStringLiteral("Account settings"), false, content));
    actionTile(QStringLiteral("drawerSyncAccountTile"), QStringLiteral("Sync account"),
               QStringLiteral("Register, log in, log out, and inspect the current sync session"), QStringLiteral("☺"),
               actions_.openSyncAccount);
    // The tile depends on two things: the callback must be set, and it must return a count. A null
    // pointer leaves the tile out.
    if (const PendingSyncCount* pending = actions_.pendingSyncCount ? actions_.pendingSyncCount() : nullptr) {
        auto* tile = new DrawerMenuTile(QStringLiteral("drawerSyncNowTile"), QStringLiteral("Sync now"),
                                        QStringLiteral("Push local changes and pull updates from other devices"),
                                        {QStringLiteral("⟳"), primary, accent}, content);
        tile->setTrailing(new PendingSyncCountBadge(*pending, content));
        connect(tile, &DrawerMenuTile::activated, this, [this] { closeThen(actions_.syncNow); });
        list->addWidget(tile);
    }
    actionTile(QStringLiteral("drawerCheckForUpdatesTile"), QStringLiteral("Check for updates"),
               QStringLiteral("Look for a new desktop app version"), QStringLiteral("⇩"), actions_.checkForUpdates);
    if (actions_.hasSyncAlerts && actions_.hasSyncAlerts()) {
        actionTile(QStringLiteral("drawerSyncAlertsTile"), QStringLiteral("Sync alerts"),
                   QStringLiteral("Review sync items that could not be handled automatically"), QStringLiteral("⚠"),
                   actions_.openSyncAlerts);
    }

    list->addWidget(new DrawerSectionSeparator(QStringLiteral("drawerSectionSeparator-uiSettings"),
                                               QStringLiteral("UI settings"), false, content));
    // The two tiles come as a pair: with either pointer missing, neither is shown.
    if (appearance_.theme != nullptr && appearance_.wallpaper != nullptr) {
        list->addWidget(new DrawerThemeSelectorTile(*appearance_.theme, appearance_.themeHandle, content));
        list->addWidget(
            new DrawerBackgroundImageSelectorTile(*appearance_.wallpaper, appearance_.wallpaperHandle, content));
    }
    if (actions_.isWideLayout && actions_.isWideLayout()) {
        const DesktopLeftPaneOption current = controller_.desktopLeftPaneOption();
        QString subtitle;
        std::vector<DrawerSegmentedChoice::Segment> segments;
        for (const LeftPaneOptionRow& row : kLeftPaneOptions) {
            // The option travels as an int, the segment's value, and is cast back in the slot
            // below.
            segments.push_back({static_cast<int>(row.option), QString::fromUtf8(row.label)});
            if (row.option == current) {
                subtitle = QString::fromUtf8(row.subtitle);
            }
        }
        auto* tile = new DrawerMenuTile(QStringLiteral("drawerLeftPaneWidthTile"), QStringLiteral("Left pane width"),
                                        subtitle, {QStringLiteral("▥"), primary, accent, false}, content);
        auto* choice = new DrawerSegmentedChoice(QStringLiteral("drawerLeftPaneWidthTile"), segments,
                                                 static_cast<int>(current), 6, content);
        connect(choice, &DrawerSegmentedChoice::chosen, this,
                [this](int value) { controller_.setDesktopLeftPaneOption(static_cast<DesktopLeftPaneOption>(value)); });
        tile->setBelow(choice);
        list->addWidget(tile);
    }
    for (const SwitchRow& row : kSwitchRows) {
        const bool stored = preferences.*(row.field);
        // For "Disable status separator", a stored visibility of true gives off, and false gives
        // on.
        const bool on = row.negated ? !stored : stored;
        auto* tile = new DrawerMenuTile(switchKey(row.field), QString::fromUtf8(row.title),
                                        QString::fromUtf8(on ? row.subtitleOn : row.subtitleOff),
                                        {QString::fromUtf8(row.symbol), primary, accent, false}, content);
        auto* toggle = new DrawerSwitch(on, content);
        toggle->setAccessibleName(QString::fromUtf8(row.title));
        tile->setTrailing(toggle);
        // The flag is read afresh at the click instead of being taken from the build. A negated
        // row is negated twice: with visibility stored as true, the switch is off now and on next,
        // so `!next`, false, is stored.
        const auto flip = [this, field = row.field, negated = row.negated] {
            const bool storedNow = controller_.drawerPreferences().*field;
            const bool onNow = negated ? !storedNow : storedNow;
            const bool next = !onNow;
            controller_.setDrawerSwitch(field, negated ? !next : next);
        };
        connect(tile, &DrawerMenuTile::activated, this, flip);
        // The switch handles a click on itself, so the tile does not get it as well and the flag
        // flips once. DrawerSwitch does not change its checked state on a click; the new one comes
        // with the next build.
        connect(toggle, &DrawerSwitch::clicked, this, flip);
        list->addWidget(tile);
    }
    actionTile(QStringLiteral("drawerStatusColorsTile"), QStringLiteral("Change status colors"),
               QStringLiteral("Customize the color used for each task status across the app"), QStringLiteral("◐"),
               actions_.openStatusColorSettings);
    {
        // The placement decides both the subtitle and the segment that starts checked.
        const TaskNotesPlacement placement = preferences.taskNotesPlacement;
        auto* tile =
            new DrawerMenuTile(QStringLiteral("drawerTaskNotesPlacementTile"), QStringLiteral("Task notes position"),
                               placement == TaskNotesPlacement::last ? QStringLiteral("Show after task prompts")
                                                                     : QStringLiteral("Show before task prompts"),
                               {QStringLiteral("✎"), primary, accent, false}, content);
        auto* choice =
            new DrawerSegmentedChoice(QStringLiteral("drawerTaskNotesPlacementTile"),
                                      {{static_cast<int>(TaskNotesPlacement::first), QStringLiteral("First")},
                                       {static_cast<int>(TaskNotesPlacement::last), QStringLiteral("Last")}},
                                      static_cast<int>(placement), 12, content);
        connect(choice, &DrawerSegmentedChoice::chosen, this,
                [this](int value) { controller_.setTaskNotesPlacement(static_cast<TaskNotesPlacement>(value)); });
        tile->setBelow(choice);
        list->addWidget(tile);
    }
    // The sections' children are built on every expansion, after this build has ended: they take
    // what they need by value.
    const auto expandable = [&](const QString& key, const QString& title, bool& expanded,
                                DrawerExpandableSection::Build build) {
        auto* section = new DrawerExpandableSection(key, title, expanded, std::move(build), content);
        // `expanded` refers to one of the drawer's members, so the slot may keep the reference
        // after this call; a local flag would not do here. Through it an open section is still
        // open after the next rebuild, until open() resets it.
        connect(section, &DrawerExpandableSection::expandedChanged, this, [&expanded](bool now) { expanded = now; });
        list->addWidget(section);
    };
    expandable(QStringLiteral("drawerSectionSeparator-appDirectories"), QStringLiteral("App directories"),
               appDirectoriesExpanded_, [this](QWidget* parent, QVBoxLayout* column) {
                   column->setContentsMargins(0, 8, 0, 0);
                   // A copy, because it is moved into the content below and `actions_` must keep
                   // its own for the next expansion.
                   DrawerAppDirectoriesContent::Lister lister = actions_.listAppDirectories;
                   // With no lister set, a coroutine that ends at once with an empty list takes
                   // its place. It captures nothing, so its frame needs nothing from the lambda
                   // after the call.
                   if (!lister) {
                       lister = []() -> QCoro::Task<QList<AppDirectoryDescriptor>> { co_return {}; };
                   }
                   const auto open = [this, parent](const QString& path) {
                       if (actions_.openAppDirectory) {
                           actions_.openAppDirectory(path, parent);
                       }
                   };
                   column->addWidget(new DrawerAppDirectoriesContent(std::move(lister), open, parent));
               });
    expandable(QStringLiteral("drawerSectionSeparator-legalSettings"), QStringLiteral("Legal"), legalExpanded_,
               [this, primary, accent](QWidget* parent, QVBoxLayout* column) {
                   column->setContentsMargins(0, 8, 0, 0);
                   const struct {
                       const char* key;
                       const char* title;
                       const char* subtitle;
                       const char* symbol;
                       // An entry with a glyph shows it instead of its symbol, as the privacy
                       // policy does.
                       std::optional<AppGlyph> glyph;
                       LegalDocumentTab tab;
                   } entries[] = {
                       {"drawerTermsTile", "Terms of Use and EULA", "Review the current service terms", "§",
                        std::nullopt, LegalDocumentTab::terms},
                       {"drawerPrivacyPolicyTile", "Privacy Policy", "Review data handling and account rights", "",
                        AppGlyph::shield, LegalDocumentTab::privacy},
                       {"drawerOpenSourceNoticesTile", "Open Source Notices", "Review third-party component licenses",
                        "⟨⟩", std::nullopt, LegalDocumentTab::openSource},
                   };
                   for (const auto& entry : entries) {
                       DrawerMenuTile::Look look{QString::fromUtf8(entry.symbol), primary, accent};
                       look.glyph = entry.glyph;
                       auto* tile = new DrawerMenuTile(QString::fromLatin1(entry.key), QString::fromUtf8(entry.title),
                                                       QString::fromUtf8(entry.subtitle), look, parent);
                       connect(tile, &DrawerMenuTile::activated, this, [this, tab = entry.tab] {
                           // The callback is looked up when the deferred action runs, so an unset
                           // one only closes the drawer.
                           closeThen([this, tab] {
                               if (actions_.openLegalDocuments) {
                                   actions_.openLegalDocuments(tab);
                               }
                           });
                       });
                       column->addWidget(tile);
                   }
                   // The destructive request stands apart in the error colour.
                   const AppThemeData& shown = AppAppearance::themeOf(parent);
                   QColor surface = shown.scheme.error;
                   surface.setAlphaF(0.28);
                   QColor border = shown.scheme.error;
                   border.setAlphaF(0.20);
                   auto* deletion = new DrawerMenuTile(
                       QStringLiteral("drawerRequestAccountDeletionTile"), QStringLiteral("Request account deletion"),
                       QStringLiteral("Queue deletion of account and server data"),
                       {QStringLiteral("⊖"), QColor(0xB42318), QColor(0xFB7185), true, surface, border}, parent);
                   connect(deletion, &DrawerMenuTile::activated, this, [this] {
                       closeThen([this] {
                           if (actions_.requestAccountDeletion) {
                               actions_.requestAccountDeletion();
                           }
                       });
                   });
                   column->addWidget(deletion);
               });
    list->addStretch(1);

    // Has to come before setWidget(), which deletes the widget it replaces at once; the old
    // content may hold the very tile whose click led here. dropContent() takes it out first and
    // leaves the deletion to the event loop.
    dropContent();
    scroll_->setWidget(content);
    // The scroll area fills the widget it takes; the panel's gradient is to show through.
    content->setAutoFillBackground(false);
    // The bar clamps the value to its range, so a shorter content ends up at its bottom.
    scroll_->verticalScrollBar()->setValue(scrolled);
}

void WorkspaceNavigationDrawer::dropContent()
{
    // takeWidget() returns null when there is nothing to drop, as at the first build, and
    // otherwise passes the ownership to the caller.
    if (QWidget* old = scroll_->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
}

void WorkspaceNavigationDrawer::placePanel()
{
    // Where the area allows it, at least 56 px of shade stay free on the left to click on, and the
    // width never becomes negative: an area of 300 px allows up to 244, one of 40 gives 0.
    const int width = std::min(panelWidth, std::max(0, this->width() - 56));
    panel_->setGeometry(this->width() - width, 0, width, height());
}

bool WorkspaceNavigationDrawer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // The drawer takes the parent's new size first, since placePanel() computes from the
        // drawer's own.
        setGeometry(parentWidget()->rect());
        placePanel();
    }
    // The event is only observed; the parent still handles it.
    return QWidget::eventFilter(watched, event);
}

void WorkspaceNavigationDrawer::keyPressEvent(QKeyEvent* event)
{
    // Keys the focused child leaves alone come up to here, so Escape works from a tile too.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WorkspaceNavigationDrawer::mousePressEvent(QMouseEvent* event)
{
    // The shade outside the panel closes the drawer.
    if (!panel_->geometry().contains(event->position().toPoint())) {
        close();
    }
    // A press that the tiles ignore comes up to here as well. Accepting all of them keeps presses
    // from reaching the parent that the drawer covers.
    event->accept();
}

void WorkspaceNavigationDrawer::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    QColor shade = theme.tokens.overlayScrim;
    shade.setAlphaF(0.32);
    // The shade fills the whole area and the panel's gradient goes over it. Its place is read from
    // `panel_` at each paint, so the gradient moves with the panel during the slide.
    painter.fillRect(rect(), shade);
    const QRect panel = panel_->geometry();
    QLinearGradient fill(panel.topLeft(), panel.bottomLeft());
    fill.setColorAt(0, theme.scheme.surface);
    fill.setColorAt(1, theme.scheme.surfaceContainerLow);
    painter.fillRect(panel, fill);
    painter.fillRect(QRect(panel.left(), 0, 1, height()), theme.scheme.outlineVariant);
}

} // namespace quillory
