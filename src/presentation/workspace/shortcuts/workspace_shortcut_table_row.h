#pragma once

#include "presentation/workspace/shortcuts/shortcut_chord.h"
#include "presentation/workspace/shortcuts/shortcut_logical_key.h"
#include "presentation/workspace/shortcuts/workspace_shortcut_binding.h"

#include <QKeyEvent>
#include <QString>

#include <functional>
#include <span>
#include <vector>

namespace quillory {

// One row of a shortcut table over a callback record: the table names which of the record's
// predicates and actions a binding uses, so each table is written once as constant data and the
// bindings are derived from it.
template <typename Callbacks> struct WorkspaceShortcutTableRow {
    using PredicateMember = std::function<bool()> Callbacks::*;
    using ActionMember = std::function<void()> Callbacks::*;

    // Which predicate enables the binding; no predicate means always enabled.
    struct EnabledRule {
        PredicateMember predicate = nullptr;
        bool negated = false;
    };

    const char* id;
    ShortcutChord chord;
    EnabledRule enabled;
    const char* section;
    const char* label;
    ActionMember action;
    PredicateMember guideVisible = nullptr;
    // The guide item the binding joins; null means its own id.
    const char* guideId = nullptr;

    WorkspaceShortcutBinding bind(const Callbacks& callbacks) const
    {
        WorkspaceShortcutBinding binding;
        binding.id = QString::fromUtf8(id);
        binding.onInvoke = callbacks.*action;
        if (chord.kind == ShortcutChord::Kind::controlOrMeta) {
            binding.activators = controlOrMetaActivators(chord.key, chord.shift, chord.alt);
        } else {
            binding.activators = {ShortcutActivator{chord.key}};
            binding.matchesEvent = [key = chord.key](const QKeyEvent& event) {
                return shortcutLogicalKey(event) == key;
            };
        }
        if (enabled.predicate) {
            binding.isEnabled = callbacks.*(enabled.predicate);
            if (enabled.negated && binding.isEnabled) {
                binding.isEnabled = [predicate = std::move(binding.isEnabled)] { return !predicate(); };
            }
        }
        if (guideVisible) {
            binding.isGuideVisible = callbacks.*guideVisible;
        }
        binding.guide = WorkspaceShortcutGuideMetadata{QString::fromUtf8(guideId ? guideId : id),
                                                       QString::fromUtf8(section), QString::fromUtf8(label)};
        return binding;
    }
};

template <typename Callbacks>
std::vector<WorkspaceShortcutBinding>
bindWorkspaceShortcutTable(std::span<const WorkspaceShortcutTableRow<Callbacks>> rows, const Callbacks& callbacks)
{
    std::vector<WorkspaceShortcutBinding> bindings;
    bindings.reserve(rows.size());
    for (const WorkspaceShortcutTableRow<Callbacks>& row : rows) {
        bindings.push_back(row.bind(callbacks));
    }
    return bindings;
}

} // namespace quillory
