#pragma once

#include "application/workspace/view_state/workspace_view_preferences_store.h"

#include <QString>

namespace quillory {

class PreferenceStore;

// The workspace view state as one JSON object text under one preference key.
class PreferenceWorkspaceViewPreferencesStore final : public WorkspaceViewPreferencesStore {
public:
    // "workspace.viewState." followed by the base64url form (with padding) of the namespace's
    // UTF-8 bytes, or by "default" when the namespace is empty or white space only.
    static QString storageKeyForNamespace(const QString& storageNamespace);

    PreferenceWorkspaceViewPreferencesStore(PreferenceStore& preferences, QString storageKey)
        : preferences_(preferences)
        , storageKey_(std::move(storageKey))
    {
    }

    const QString& storageKey() const { return storageKey_; }

    WorkspaceViewStateBundle read() override;
    void write(const WorkspaceViewStateBundle& bundle) override;

private:
    PreferenceStore& preferences_;
    QString storageKey_;
};

} // namespace quillory
