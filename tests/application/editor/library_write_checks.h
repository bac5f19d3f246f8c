#pragma once

#include "infrastructure/repositories/content_test_support.h"
#include "support/test_library_database.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <vector>

namespace quillory::testing {

// What the library has written so far; an operation that changes nothing leaves it as it was.
struct LibraryWrites {
    qint64 changedRows = 0;
    std::vector<PendingMutation> outbox;

    static LibraryWrites of(TestLibraryDatabase& library)
    {
        return {library.totalChanges(), quillory::testing::outbox(library)};
    }
    bool operator==(const LibraryWrites&) const = default;
};

// The entity's delete is waiting for the server: its last mutation is a delete carrying only the
// deletion time, and its sync metadata hides it.
inline void expectRecordedDelete(TestLibraryDatabase& library, const QString& entityType, const QString& entityId,
                                 qint64 deletedAt)
{
    const std::vector<PendingMutation> recorded = library.mutationsFor(entityId);
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.back().operation, PendingMutationOperation::deleteEntity);
    EXPECT_EQ(nlohmann::ordered_json::parse(recorded.back().changedFieldsJson.toStdString()),
              nlohmann::ordered_json({{"deletedAt", deletedAt}}));
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT pending_delete FROM entity_sync_meta WHERE entity_type = ? AND "
                                            "entity_id = ?"),
                             {entityType, entityId}),
              1);
}

} // namespace quillory::testing
