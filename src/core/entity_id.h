#pragma once

#include <QHashFunctions>
#include <QString>

#include <utility>

namespace quillory {

// The id of one kind of entity. Ids are plain strings in storage, but a task's id and a project's
// id are different types at the editor's boundaries, so that two of them cannot be swapped
// silently; repositories keep their strings, and callers convert with value() there.
template <typename Tag> class EntityId {
public:
    EntityId() = default;
    explicit EntityId(QString value)
        : value_(std::move(value))
    {
    }

    const QString& value() const { return value_; }
    bool isEmpty() const { return value_.isEmpty(); }

    bool operator==(const EntityId& other) const = default;
    // Ordered by the string, so ids can key ordered containers. (No <=>: moc cannot parse
    // <compare>, and views' headers include this one.)
    bool operator<(const EntityId& other) const { return value_ < other.value_; }

private:
    QString value_;
};

template <typename Tag> size_t qHash(const EntityId<Tag>& id, size_t seed = 0) noexcept
{
    return qHash(id.value(), seed);
}

struct ConversationIdTag;
struct DialogIdTag;
struct ProjectIdTag;

// A task.
using ConversationId = EntityId<ConversationIdTag>;
// A prompt.
using DialogId = EntityId<DialogIdTag>;
using ProjectId = EntityId<ProjectIdTag>;

} // namespace quillory
