#pragma once

#include <QString>
#include <QStringList>

namespace quillory {

// The visible-prompt rule in SQL, shared by every query that lists prompts or their tags: the
// prompt's task is not archived and no pending-delete mark exists for the prompt, its task or the
// task's project. A change of the rule is made here once.
class VisibleDialogFilter {
public:
    VisibleDialogFilter() = delete;

    // "AND <id> NOT IN (" ... ")": the entity is not among those whose metadata rows (`alias`) mark
    // them for deletion. `entityType` is the stored entity type ('dialog', 'conversation',
    // 'project'), `entityIdExpression` the NOT NULL column that holds the entity's id in the
    // enclosing query.
    static void appendPendingDeleteExclusion(QStringList& lines, const QString& alias, const QString& entityType,
                                             const QString& entityIdExpression);

    // The same test as a look-up of the entity's own metadata row, for a statement that steps a few
    // rows each time it runs, such as a task's summary read after every write to one of its prompts:
    // gathering the marked ids costs such a statement more than the look-ups it saves.
    static void appendPendingDeleteLookUp(QStringList& lines, const QString& alias, const QString& entityType,
                                          const QString& entityIdExpression);

    // The whole rule for prompts `d` joined to their task `c`: the archive test and the three
    // exclusions (aliases dm, cm, pm), with the task's id read from `conversationIdExpression`.
    static void appendTo(QStringList& lines,
                         const QString& conversationIdExpression = QStringLiteral("d.conversation_id"));
};

} // namespace quillory
