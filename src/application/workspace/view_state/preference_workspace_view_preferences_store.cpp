#include "application/workspace/view_state/preference_workspace_view_preferences_store.h"

#include "core/utils/text_normalizer.h"
#include "infrastructure/preferences/preference_store.h"

#include <nlohmann/json.hpp>

#include <exception>

namespace quillory {

QString PreferenceWorkspaceViewPreferencesStore::storageKeyForNamespace(const QString& storageNamespace)
{
    const QString suffix = TextNormalizer::trim(storageNamespace).isEmpty()
                               ? QStringLiteral("default")
                               : QString::fromLatin1(storageNamespace.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
    return QStringLiteral("workspace.viewState.") + suffix;
}

WorkspaceViewStateBundle PreferenceWorkspaceViewPreferencesStore::read()
{
    // The saved view is a convenience: whatever goes wrong reading it, the workspace opens with
    // nothing restored, and the stored text is left for a later write to replace.
    try {
        const auto text = preferences_.getString(storageKey_);
        if (!text || text->isEmpty()) {
            return {};
        }
        const QByteArray bytes = text->toUtf8();
        const auto decoded = nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
        return decoded.is_object() ? WorkspaceViewStateBundle::fromJson(decoded) : WorkspaceViewStateBundle{};
    } catch (const std::exception&) {
        return {};
    }
}

void PreferenceWorkspaceViewPreferencesStore::write(const WorkspaceViewStateBundle& bundle)
{
    preferences_.setString(storageKey_, QString::fromStdString(bundle.toJson().dump()));
}

} // namespace quillory
