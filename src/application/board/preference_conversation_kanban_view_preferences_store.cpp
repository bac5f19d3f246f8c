#include "application/board/preference_conversation_kanban_view_preferences_store.h"

#include "infrastructure/preferences/preference_store.h"

#include <exception>

namespace quillory {

using Json = ConversationKanbanViewState::Json;

ConversationKanbanViewState PreferenceConversationKanbanViewPreferencesStore::seed() const
{
    const auto legacyText = [this](const QString& key) {
        const std::optional<QString> text = preferences_.getString(key);
        return text ? Json(text->toStdString()) : Json(nullptr);
    };
    const Json grouping = legacyText(legacyGroupingKey);
    const Json order = legacyText(legacySortKey);
    return ConversationKanbanViewState({
        .groupingMode = ConversationKanbanViewState::readGroupingMode(&grouping),
        .orderMode = ConversationKanbanViewState::readOrderMode(&order),
    });
}

ConversationKanbanViewState PreferenceConversationKanbanViewPreferencesStore::read()
{
    // The saved board is a convenience: whatever goes wrong reading it, the board opens with the
    // seeded defaults, and the stored text is left for a later write to replace.
    try {
        const std::optional<QString> text = preferences_.getString(viewStateKey);
        if (!text || text->isEmpty()) {
            return seed();
        }
        const QByteArray bytes = text->toUtf8();
        const Json decoded = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
        return decoded.is_object() ? ConversationKanbanViewState::fromJson(decoded) : seed();
    } catch (const std::exception&) {
        return seed();
    }
}

void PreferenceConversationKanbanViewPreferencesStore::write(const ConversationKanbanViewState& state)
{
    preferences_.setString(viewStateKey, QString::fromStdString(state.toJson().dump()));
}

} // namespace quillory
