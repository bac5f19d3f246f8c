#pragma once

#include "core/conversation_status_filter.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quillory {

// A quick option of the status filter menu: a named set of statuses that replaces the selection
// in one tap ("In progress" is the three working statuses).
struct ConversationStatusFilterShortcut {
    // Used in the chip's view key.
    QString id;
    QString label;
    QStringList statuses;

    // "All", "In progress", "Completed", then one option per status in canonical order.
    static const std::vector<ConversationStatusFilterShortcut>& options();
    static ConversationStatusFilterShortcut forStatus(const QString& status);

    // The same filter object when the selection is already exactly these statuses.
    ConversationStatusFilter apply(const ConversationStatusFilter& filter) const;
    bool isActive(const ConversationStatusFilter& filter) const;

    // What the filter button says about a filter: the selected codes while it narrows the list.
    static QString tooltipFor(const ConversationStatusFilter& filter);
};

} // namespace quillory
