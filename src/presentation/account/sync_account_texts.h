#pragma once

#include "presentation/account/sync_account_facts.h"
#include "presentation/account/sync_account_modes.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillory {

// The texts of the account page and of its binding review, worked out from the facts.
namespace SyncAccountTexts {

struct Hero {
    QString title;
    QString description;
    QString pillLabel;
    QString pillSymbol;
};

struct Summary {
    QString title;
    QString body;
};

Hero hero(const SyncAccountFacts& facts, SyncAccountFormMode mode, bool requiresDeviceSessionRefresh);
// The session status card's lines.
QStringList statusLines(const SyncAccountFacts& facts);
// The binding card's lines; the review adds the current session's status.
QStringList bindingFactLines(const SyncAccountFacts& facts, bool includeCurrentSessionStatus = false);
QString bindingStatusLabel(LibrarySyncCompatibility compatibility, bool hasBinding);
QString bindingDetailLine(LibrarySyncCompatibility compatibility, bool hasBinding);
// The hint above "Review safe options"; none where the review is not offered.
std::optional<QString> bindingReviewHint(LibrarySyncCompatibility compatibility);
Summary resolutionSummary(LibrarySyncCompatibility compatibility, bool hasBinding);

} // namespace SyncAccountTexts
} // namespace quillory
