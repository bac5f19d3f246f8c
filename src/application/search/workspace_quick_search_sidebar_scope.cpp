#include "application/search/workspace_quick_search_sidebar_scope.h"

#include <QStringList>

namespace quillory {
namespace {

const QChar kFieldSeparator(u'\u0000');
const QChar kItemSeparator(u'\u0001');
const QChar kPartSeparator(u'\u0002');

} // namespace

QString WorkspaceQuickSearchConversationCardScope::signature() const
{
    return conversationId + kFieldSeparator + title + kFieldSeparator + preview;
}

QString WorkspaceQuickSearchSidebarResultEntryScope::signature() const
{
    return entryId + kFieldSeparator + sidebarResultRevealId + kFieldSeparator + text + kFieldSeparator +
           conversationId.value_or(QString());
}

QString WorkspaceQuickSearchSidebarScope::signature() const
{
    QStringList cards;
    for (const WorkspaceQuickSearchConversationCardScope& card : conversationCards) {
        cards.append(card.signature());
    }
    QStringList results;
    for (const WorkspaceQuickSearchSidebarResultEntryScope& entry : resultEntries) {
        results.append(entry.signature());
    }
    return cards.join(kItemSeparator) + kPartSeparator + results.join(kItemSeparator);
}

} // namespace quillory
