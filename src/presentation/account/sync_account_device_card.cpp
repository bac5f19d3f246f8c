/*
 * Fills the card once, in its constructor, with a heading and the trimmed device id as text that
 * can be selected for copying.
 */
#include "presentation/account/sync_account_device_card.h"

#include "application/services/sync/sync_device_id_provider.h"
#include "presentation/account/sync_account_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillory {

SyncAccountDeviceCard::SyncAccountDeviceCard(SyncDeviceIdProvider& deviceIds, QWidget* parent)
    : SyncAccountInfoCard(QStringLiteral("syncAccountDeviceCard"), true, parent)
{
    setHeading(QStringLiteral("Client device"), QString(), QStringLiteral("▭"));
    QLabel* shown = syncAccountWrappedLabel(QStringLiteral("syncAccountDeviceId"), AppTextStyle::bodyMedium, this, 700);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QString deviceId;
    try {
        deviceId = deviceIds.getDeviceId().trimmed();
    } catch (...) {
        // An exception leaving this constructor would keep the card from being built, so a failure
        // becomes the empty id, which the next step shows as "Unavailable".
        deviceId.clear();
    }
    shown->setText(deviceId.isEmpty() ? QStringLiteral("Unavailable") : deviceId);
    body()->addWidget(shown);
}

} // namespace quillory
