#pragma once

#include "core/utils/app_log_sink.h"

#include <QString>

#include <functional>

namespace quillory {

// Prints each entry at once, in the console's format: where the log goes when its file cannot be
// opened, so that nothing the user meets is lost.
class ConsoleAppLogSink final : public AppLogSink {
public:
    using Printer = std::function<void(const QString& text)>;

    explicit ConsoleAppLogSink(Printer print);

    void write(const AppLogEntry& entry) override;
    QCoro::Task<> flush() override;
    QCoro::Task<> close() override;

private:
    Printer print_;
};

} // namespace quillory
