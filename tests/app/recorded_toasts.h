#pragma once

#include "presentation/toast/app_toast_controller.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace quillory::testing {

// Every toast the program shows while this lives, in order, so that a test can tell a toast that
// was replaced at once from one never shown.
class RecordedToasts {
public:
    RecordedToasts()
    {
        AppToastController::instance().clear();
        connection_ = QObject::connect(&AppToastController::instance(), &AppToastController::changed, [this] {
            if (const auto& toast = AppToastController::instance().current()) {
                if (toast->id != lastId_) {
                    lastId_ = toast->id;
                    messages_ << toast->message;
                    tones_.push_back(toast->tone);
                }
            }
        });
    }
    ~RecordedToasts()
    {
        QObject::disconnect(connection_);
        AppToastController::instance().clear();
    }
    RecordedToasts(const RecordedToasts&) = delete;
    RecordedToasts& operator=(const RecordedToasts&) = delete;

    const QStringList& messages() const { return messages_; }
    bool contains(const QString& message) const { return messages_.contains(message); }
    // The tone of the last toast with this text.
    std::optional<AppToastTone> toneOf(const QString& message) const
    {
        const qsizetype at = messages_.lastIndexOf(message);
        return at < 0 ? std::nullopt : std::optional<AppToastTone>(tones_[static_cast<std::size_t>(at)]);
    }

private:
    QMetaObject::Connection connection_;
    QStringList messages_;
    std::vector<AppToastTone> tones_;
    int lastId_ = -1;
};

} // namespace quillory::testing
