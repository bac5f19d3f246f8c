#pragma once

#include "domain/models/local_legal_acceptance_record.h"

#include <optional>

namespace quillory {

// Where the device keeps its one legal acceptance record.
class LocalLegalAcceptanceStore {
public:
    virtual ~LocalLegalAcceptanceStore() = default;
    // None when nothing, or nothing readable, is stored.
    virtual std::optional<LocalLegalAcceptanceRecord> read() const = 0;
    // Replaces whatever is stored; the preference store's errors reach the caller.
    virtual void write(const LocalLegalAcceptanceRecord& record) = 0;
    virtual void clear() = 0;
};

} // namespace quillory
