#pragma once

#include "presentation/appearance/app_typography.h"

#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace quillory {

// A plain-text label of the account page that wraps, keyed `key`, in the text style given.
QLabel* syncAccountWrappedLabel(const QString& key, AppTextStyle style, QWidget* parent,
                                std::optional<int> weight = std::nullopt);

} // namespace quillory
