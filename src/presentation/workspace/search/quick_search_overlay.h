#pragma once

#include <QColor>
#include <QWidget>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolButton;

namespace quillory {

struct AppThemeData;

class QuickSearchModeButtons;
class WorkspaceQuickSearchService;

// The floating find-in-view bar in the top right corner of the workspace. It holds no state of
// its own: it shows the quick search service (the query, the counter or "No matches", "Type to
// search" or the error, the modes) and drives it. In the field Enter steps to the next match,
// Shift+Enter to the previous one, Escape closes. It takes the focus whenever the service becomes
// visible, whether the shortcut opened it or a saved view state restored it.
class QuickSearchOverlay final : public QWidget {
    Q_OBJECT

public:
    // Floats over `host` (the workspace screen), following its size.
    QuickSearchOverlay(WorkspaceQuickSearchService& quickSearch, QWidget& host);

    QLineEdit* field() const { return field_; }
    void focusField();

    // What lies behind the typed text and behind the match count, for a theme.
    static QColor fieldFill(const AppThemeData& theme);
    static QColor statusFill(const AppThemeData& theme, bool isError);
    // The count or the error, deepened where the chip's fill needs it for 4.5:1.
    static QColor statusTextColor(const AppThemeData& theme, bool isError);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The count's colour comes from the theme, so a new theme shows it anew.
    void changeEvent(QEvent* event) override;

private:
    static qreal accentStrength(const AppThemeData& theme);
    static QColor accentOf(const AppThemeData& theme);

    void sync();
    void place();
    bool handleFieldKey(const QKeyEvent& key);

    WorkspaceQuickSearchService& quickSearch_;
    QWidget& host_;
    QLabel* status_;
    QWidget* fieldShell_;
    QLineEdit* field_;
    QuickSearchModeButtons* modes_;
    QToolButton* previous_;
    QToolButton* next_;
    QToolButton* close_;
    bool wasVisible_ = false;
};

} // namespace quillory
