/*
 * Folds a prompt's pending mutations, oldest first, into one summary. Later values overwrite
 * earlier ones, while the flags only ever turn on. A field that is present but null sets its flag
 * and leaves its value empty, which keeps "will be sent as null" apart from "not sent".
 */
#include "application/services/editor/pending_dialog_mutation_state.h"

#include <nlohmann/json.hpp>

namespace quillory {

namespace {

// A text field's value; a null or non-text value is carried as none.
std::optional<QString> textField(const nlohmann::ordered_json& value)
{
    // Reading a string out of any other JSON type would throw.
    if (!value.is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(value.get<std::string>());
}

} // namespace

PendingDialogMutationState PendingDialogMutationState::fromMutations(const std::vector<PendingMutation>& mutations)
{
    PendingDialogMutationState state;
    for (const PendingMutation& mutation : mutations) {
        if (mutation.operation == PendingMutationOperation::deleteEntity) {
            state.hasPendingDelete = true;
            continue;
        }
        // With exceptions turned off, malformed text parses to a discarded value, which the object
        // check below filters out.
        const nlohmann::ordered_json fields =
            nlohmann::ordered_json::parse(mutation.changedFieldsJson.toStdString(), nullptr, false);
        if (!fields.is_object()) {
            continue;
        }
        // Reached only with a readable payload, so a create whose payload is not an object does
        // not count as pending.
        if (mutation.operation == PendingMutationOperation::create) {
            state.hasPendingCreate = true;
        }
        if (const auto status = fields.find("status"); status != fields.end()) {
            state.hasStatus = true;
            state.status = textField(*status);
        }
        if (const auto draftText = fields.find("draftText"); draftText != fields.end()) {
            state.hasDraftText = true;
            state.draftText = textField(*draftText);
        }
    }
    return state;
}

} // namespace quillory
