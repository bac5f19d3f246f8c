#pragma once

#include "application/services/library_access/library_access_controller.h"

namespace quillory {

// The access of a build without accounts: no library can be bound, so every library is open.
class UnboundLibraryAccessController final : public LibraryAccessController {
    Q_OBJECT

public:
    explicit UnboundLibraryAccessController(QObject* parent = nullptr);

    const LibraryAccessState& state() const override { return state_; }
    QCoro::Task<> recheck() override;

private:
    LibraryAccessState state_;
};

} // namespace quillory
