/*
 * Keeps notepad mode's open tabs and task-bar placement as text in the preference store. The tabs
 * go under the key given to the constructor, the placement under a fixed key that does not depend
 * on a namespace. Each write builds its full value from the argument without reading the old one,
 * and readOpenTabs accepts what writeOpenTabs produces while turning unusable text into none.
 */
#include "application/notepad/preference_notepad_mode_preferences_store.h"

#include "core/utils/text_normalizer.h"
#include "infrastructure/preferences/preference_store.h"

#include <nlohmann/json.hpp>

#include <exception>

namespace quillory {

QString PreferenceNotepadModePreferencesStore::openTabsStorageKeyForNamespace(const QString& storageNamespace)
{
    // Trimming only decides whether the namespace is blank; the untrimmed text is encoded, so "a"
    // and " a" get different keys. "a" ends in "YQ==". Padded base64 has a length divisible by
    // four, so no namespace can encode to the seven letters of "default".
    const QString suffix = TextNormalizer::trim(storageNamespace).isEmpty()
                               ? QStringLiteral("default")
                               : QString::fromLatin1(storageNamespace.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
    return QStringLiteral("workspace.notepad.openTabs.") + suffix;
}

std::optional<NotepadOpenTabsPreferences> PreferenceNotepadModePreferencesStore::readOpenTabs()
{
    // The tabs are a convenience: a record that cannot be used counts as none, and notepad mode
    // starts without tabs; the text stays for the next write to replace.
    try {
        const auto text = preferences_.getString(openTabsKey_);
        if (!text || text->isEmpty()) {
            return std::nullopt;
        }
        const QByteArray bytes = text->toUtf8();
        // The last argument turns parse exceptions off: malformed text gives a discarded value,
        // which fails the object test below.
        const auto decoded = nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (!decoded.is_object()) {
            return std::nullopt;
        }
        const auto ids = decoded.find("conversationIds");
        // A missing or mistyped list rejects the record as a whole, unlike a mistyped element
        // inside it.
        if (ids == decoded.end() || !ids->is_array()) {
            return std::nullopt;
        }
        NotepadOpenTabsPreferences tabs;
        const auto active = decoded.find("activeConversationId");
        if (active != decoded.end()) {
            // An absent or null active id leaves the field unset; a value of another type rejects
            // the record.
            if (active->is_string()) {
                tabs.activeConversationId = QString::fromStdString(active->get<std::string>());
            } else if (!active->is_null()) {
                return std::nullopt;
            }
        }
        for (const auto& id : *ids) {
            // Elements that are not strings are dropped singly: ["a", 5, "b"] reads as a, b.
            if (id.is_string()) {
                tabs.conversationIds.append(QString::fromStdString(id.get<std::string>()));
            }
        }
        // An empty array ends up here as a present record with no tabs, which callers can tell
        // from none.
        return tabs;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void PreferenceNotepadModePreferencesStore::writeOpenTabs(const NotepadOpenTabsPreferences& tabs)
{
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    nlohmann::ordered_json ids = nlohmann::ordered_json::array();
    for (const QString& id : tabs.conversationIds) {
        ids.push_back(id.toStdString());
    }
    record["conversationIds"] = std::move(ids);
    // Null is written out when no tab is active, the form readOpenTabs takes as unset.
    record["activeConversationId"] = tabs.activeConversationId
                                         ? nlohmann::ordered_json(tabs.activeConversationId->toStdString())
                                         : nlohmann::ordered_json(nullptr);
    preferences_.setString(openTabsKey_, QString::fromStdString(record.dump()));
}

std::optional<NotepadTaskBarPlacement> PreferenceNotepadModePreferencesStore::readTaskBarPlacement()
{
    const auto name = preferences_.getString(QString::fromLatin1(kTaskBarPlacementKey));
    return name ? notepadTaskBarPlacementFromName(*name) : std::nullopt;
}

void PreferenceNotepadModePreferencesStore::writeTaskBarPlacement(NotepadTaskBarPlacement placement)
{
    preferences_.setString(QString::fromLatin1(kTaskBarPlacementKey), notepadTaskBarPlacementName(placement));
}

} // namespace quillory
