#pragma once

#include <QString>

namespace quillory {

// The source of every row, file, mutation and device identifier: random UUID v4 texts
// (36 lower-case characters) from a cryptographically secure source.
class IdGenerator {
public:
    virtual ~IdGenerator() = default;
    virtual QString newId();
};

// For repositories that apply snapshots and must never invent identifiers.
class NonGeneratingIdGenerator final : public IdGenerator {
public:
    QString newId() override;
};

} // namespace quillory
