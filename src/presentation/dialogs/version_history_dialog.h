#pragma once

#include "presentation/dialogs/app_dialog.h"

#include <memory>

class QScrollArea;
class QStackedLayout;

namespace quillory {

class PromptVersionHistory;

// A prompt's saved versions, newest first, each with its text; it follows the library while it is
// shown, so a version saved meanwhile appears at the top. A manually saved version offers a button
// that copies its text. Nothing here restores or changes a version.
class VersionHistoryDialog final : public AppDialog {
    Q_OBJECT

public:
    static inline const QString manualSaveReason = QStringLiteral("MANUAL_SAVE_VERSION");

    explicit VersionHistoryDialog(std::unique_ptr<PromptVersionHistory> history, QWidget* parent = nullptr);
    ~VersionHistoryDialog() override;

    // Whether a version saved for this reason may be copied: the manual save, in any letter case.
    static bool offersCopy(const QString& reason);
    // The reason as the row shows it: every underscore a blank.
    static QString shownReason(const QString& reason);

private:
    void rebuild();

    std::unique_ptr<PromptVersionHistory> history_;
    QStackedLayout* stack_;
    QScrollArea* scroll_;
};

} // namespace quillory
