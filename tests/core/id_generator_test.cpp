/*
 * Checks that generated ids are well-formed, distinct version 4 UUIDs, and that the variant which
 * must not generate throws instead.
 */
#include "core/id_generator.h"
#include "core/quillory_error.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(IdGeneratorTest, ProducesDistinctVersionFourUuids)
{
    IdGenerator generator;
    // The 4 in the third group is the version, and the fourth group starts with 8, 9, a or b for
    // the variant bits. Upper-case digits do not pass.
    const QRegularExpression shape(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    QSet<QString> seen;
    for (int index = 0; index < 2000; ++index) {
        const QString id = generator.newId();
        ASSERT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
        // Two groups of 8 and 4 digits with their hyphens take 14 characters, so the version digit
        // is at index 14.
        EXPECT_EQ(id.at(14), QLatin1Char('4'));
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 2000);
}

TEST(IdGeneratorTest, NonGeneratingVariantRefuses)
{
    NonGeneratingIdGenerator generator;
    try {
        generator.newId();
        FAIL();
    } catch (const UnsupportedOperationError& error) {
        EXPECT_EQ(error.message(), "Snapshot appliers do not generate ids.");
    }
}

} // namespace
} // namespace quillory
