#pragma once

#include "application/services/update/update_service.h"
#include "core/utils/async_gate.h"

#include <QCoreApplication>

#include <memory>
#include <stdexcept>
#include <vector>

namespace quillory::testing {

// An update service that answers what the test sets, counts its calls and, while `hold` is set,
// keeps every check waiting until the test opens the gate.
class FakeUpdateService final : public UpdateService {
public:
    UpdateServiceStatus status() const override { return status_; }

    QCoro::Task<UpdateCheckResult> checkForUpdates(bool userInitiated) override
    {
        checkFlags.push_back(userInitiated);
        const UpdateCheckResult answer = nextCheck;
        if (hold) {
            const std::shared_ptr<AsyncGate> gate = hold;
            co_await gate->wait();
        }
        if (throwOnCheck) {
            throw std::runtime_error("feed exploded");
        }
        co_return answer;
    }

    QCoro::Task<UpdateCheckResult> startUpdate(bool) override
    {
        ++starts;
        co_return nextStart;
    }

    // Opens the held gate and lets the waiting checks run on.
    void release()
    {
        const std::shared_ptr<AsyncGate> gate = std::move(hold);
        gate->open();
        QCoreApplication::processEvents();
    }

    int checks() const { return static_cast<int>(checkFlags.size()); }

    UpdateServiceStatus status_ = UpdateServiceStatus::ready;
    UpdateCheckResult nextCheck{UpdateCheckOutcome::upToDate, std::nullopt};
    UpdateCheckResult nextStart{UpdateCheckOutcome::started, std::nullopt};
    std::shared_ptr<AsyncGate> hold;
    bool throwOnCheck = false;
    std::vector<bool> checkFlags;
    int starts = 0;
};

inline UpdateCheckResult offerOf(const QString& version)
{
    return UpdateCheckResult{
        UpdateCheckOutcome::updateAvailable,
        UpdateOffer{version,
                    QUrl(QStringLiteral("https://updates.example.com/download-linux.html?current=2.0.0%2B4"))}};
}

} // namespace quillory::testing
