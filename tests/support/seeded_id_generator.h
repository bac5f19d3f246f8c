#pragma once

#include "core/id_generator.h"

#include <random>

namespace quillory::testing {

// UUID v4 texts from a seeded generator: the same seed gives the same ids in the same order, so a
// generated library is the same library every time.
class SeededIdGenerator final : public IdGenerator {
public:
    explicit SeededIdGenerator(quint64 seed)
        : random_(seed)
    {
    }

    QString newId() override;

private:
    std::mt19937_64 random_;
};

} // namespace quillory::testing
