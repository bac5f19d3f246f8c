/*
 * Builds the change key of what the sidebar shows and answers whether two such states match. A
 * scope's key is put together from the keys of its cards and result entries, with a separate
 * separator for fields, items and parts. The comparisons reach the same answer field by field, so
 * a field added to a key has to be added to its comparison too. The last method builds on that
 * comparison and looks cards up by id to tell an edit of one card's text from other changes.
 */
#include "application/search/workspace_quick_search_sidebar_scope.h"

#include "application/search/workspace_quick_search_signature_separators.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace quillory {

QString WorkspaceQuickSearchConversationCardScope::signature() const
{
    return conversationId + kQuickSearchFieldSeparator + title + kQuickSearchFieldSeparator + preview;
}

QString WorkspaceQuickSearchSidebarResultEntryScope::signature() const
{
    // An entry without a conversation id gives the same key as one whose id is empty.
    return entryId + kQuickSearchFieldSeparator + sidebarResultRevealId + kQuickSearchFieldSeparator + text +
           kQuickSearchFieldSeparator + conversationId.value_or(QString());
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
    // The part separator is written even when one side is empty, so a key with only cards cannot
    // equal a key with only results.
    return cards.join(kQuickSearchItemSeparator) + kQuickSearchPartSeparator + results.join(kQuickSearchItemSeparator);
}

bool WorkspaceQuickSearchSidebarResultEntryScope::hasSameSignatureAs(
    const WorkspaceQuickSearchSidebarResultEntryScope& other) const
{
    // The optional ids go through value_or because comparing them directly would tell an absent id
    // from an empty one, which signature() does not.
    return entryId == other.entryId && sidebarResultRevealId == other.sidebarResultRevealId && text == other.text &&
           conversationId.value_or(QString()) == other.conversationId.value_or(QString());
}

bool WorkspaceQuickSearchSidebarScope::hasSameSignatureAs(const WorkspaceQuickSearchSidebarScope& other) const
{
    // Cards can use their default comparison since it covers the same three fields as their key.
    // Entries need the lambda, as their default comparison would also look at the target. Given
    // both end iterators, std::equal returns false for lists of different length.
    return conversationCards == other.conversationCards &&
           std::equal(resultEntries.begin(), resultEntries.end(), other.resultEntries.begin(),
                      other.resultEntries.end(),
                      [](const WorkspaceQuickSearchSidebarResultEntryScope& a,
                         const WorkspaceQuickSearchSidebarResultEntryScope& b) { return a.hasSameSignatureAs(b); });
}

namespace {

using Card = WorkspaceQuickSearchConversationCardScope;

// Returns the first card with the id, or null. The pointer leads into the given vector and holds
// only while that vector is unchanged.
const Card* cardOf(const std::vector<Card>& cards, const QString& conversationId)
{
    const auto found = std::find_if(cards.begin(), cards.end(),
                                    [&](const Card& card) { return card.conversationId == conversationId; });
    return found == cards.end() ? nullptr : &*found;
}

bool hasDistinctIds(const std::vector<Card>& cards)
{
    QSet<QString> seen;
    for (const Card& card : cards) {
        if (seen.contains(card.conversationId)) {
            return false;
        }
        seen.insert(card.conversationId);
    }
    return true;
}

} // namespace

bool WorkspaceQuickSearchSidebarScope::differsOnlyByConversationCardTextFrom(
    const WorkspaceQuickSearchSidebarScope& other, const QString& conversationId) const
{
    // Equal scopes have no difference to report, and a scope with result entries never qualifies.
    // Distinct ids are required because cardOf finds only the first card of an id, so a second one
    // would be compared with the wrong counterpart.
    if (hasSameSignatureAs(other) || !resultEntries.empty() || !other.resultEntries.empty() ||
        conversationCards.size() != other.conversationCards.size() || !hasDistinctIds(conversationCards) ||
        !hasDistinctIds(other.conversationCards)) {
        return false;
    }
    const Card* mine = cardOf(conversationCards, conversationId);
    const Card* theirs = cardOf(other.conversationCards, conversationId);
    // The named card must be in both lists and must itself differ. With cards 7 and 8, a new title
    // on 8 alone gives false when asked about 7 and true when asked about 8.
    if (mine == nullptr || theirs == nullptr || *mine == *theirs) {
        return false;
    }
    for (const Card& card : conversationCards) {
        if (card.conversationId == conversationId) {
            continue;
        }
        const Card* counterpart = cardOf(other.conversationCards, card.conversationId);
        if (counterpart == nullptr || *counterpart != card) {
            return false;
        }
    }
    return true;
}

} // namespace quillory
