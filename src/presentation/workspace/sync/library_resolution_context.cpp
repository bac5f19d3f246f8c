/*
 * Builds the text of the resolution dialog's context block from three independent optional facts,
 * leaving out whichever is unknown.
 */
#include "presentation/workspace/sync/library_resolution_context.h"

namespace quillory {

bool LibraryResolutionContext::hasAnyContext() const
{
    // An email of only spaces counts as absent here and in lines(), so a true result means that
    // lines() returns at least one line.
    const bool hasEmail = accountEmail.has_value() && !accountEmail->trimmed().isEmpty();
    return hasEmail || localContent.has_value() || serverState.has_value();
}

QString LibraryResolutionContext::entityCount(qint64 count, const QString& noun)
{
    // The plural just appends "s", so a noun must form it that way. Zero takes the plural too: 0
    // gives "0 projects", 1 gives "1 project".
    return QString::number(count) + QLatin1Char(' ') + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

QString LibraryResolutionContext::counts(const QString& label, qint64 projects, qint64 conversations, qint64 dialogs,
                                         qint64 snippets)
{
    const QStringList parts{
        entityCount(projects, QStringLiteral("project")), entityCount(conversations, QStringLiteral("conversation")),
        entityCount(dialogs, QStringLiteral("dialog")), entityCount(snippets, QStringLiteral("snippet"))};
    return label + QStringLiteral(": ") + parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QStringList LibraryResolutionContext::lines() const
{
    QStringList lines;
    const QString email = accountEmail.value_or(QString()).trimmed();
    if (!email.isEmpty()) {
        lines << QStringLiteral("Account: ") + email;
    }
    if (localContent) {
        lines << counts(QStringLiteral("Local library"), localContent->projectCount, localContent->conversationCount,
                        localContent->dialogCount, localContent->snippetCount);
    }
    if (serverState) {
        const SyncVisibleEntityCounts& cloud = serverState->visibleCounts;
        lines << counts(QStringLiteral("Cloud library"), cloud.projects, cloud.conversations, cloud.dialogs,
                        cloud.snippets);
        // A known commit id decides first, even if isPristine is set. Without one, the history is
        // called pristine only when isPristine is true and hasCloudHistory is false; if the two
        // disagree it is reported as established.
        if (serverState->latestCommitId) {
            lines << QStringLiteral("Cloud history: established, latest commit ") +
                         QString::number(*serverState->latestCommitId) + QLatin1Char('.');
        } else if (serverState->isPristine && !serverState->hasCloudHistory) {
            lines << QStringLiteral("Cloud history: pristine.");
        } else {
            lines << QStringLiteral("Cloud history: established.");
        }
    }
    return lines;
}

} // namespace quillory
