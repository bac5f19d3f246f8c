#pragma once

#include "core/utils/app_log_sink.h"
#include "core/utils/app_logger.h"

#include <memory>
#include <vector>

namespace quillory::testing {

// A log sink that keeps every entry in memory, shared with the test through `entries`.
class RecordingAppLogSink final : public AppLogSink {
public:
    explicit RecordingAppLogSink(std::shared_ptr<std::vector<AppLogEntry>> entries)
        : entries_(std::move(entries))
    {
    }

    // Points `logger` at a recording sink from its next initialisation on, and initialises it.
    static std::shared_ptr<std::vector<AppLogEntry>> attachTo(AppLogger& logger)
    {
        auto entries = std::make_shared<std::vector<AppLogEntry>>();
        logger.setSinkFactory([entries] { return std::make_unique<RecordingAppLogSink>(entries); });
        return entries;
    }

    void write(const AppLogEntry& entry) override { entries_->push_back(entry); }
    QCoro::Task<> flush() override { co_return; }
    QCoro::Task<> close() override { co_return; }

private:
    std::shared_ptr<std::vector<AppLogEntry>> entries_;
};

} // namespace quillory::testing
