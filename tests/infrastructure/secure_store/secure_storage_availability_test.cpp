/*
 * Checks, case by case, which keyring failures count as the secure store being unusable and which
 * are ordinary errors. A failure is judged by its code, its optional message and its details
 * together.
 */
#include "infrastructure/secure_store/secure_storage_availability.h"

#include "infrastructure/secure_store/secure_store_platform_failure.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(SecureStorageAvailabilityTest, TellsAnUnusableStoreFromAnOrdinaryFailure)
{
    struct Case {
        const char* name;
        SecureStorePlatformFailure failure;
        bool unavailable;
    };
    // A status is recognized in different places: -25308 as an integer in the details, -128 as the
    // code, and -34018 inside the message. Text is searched by substring, so "-1280" counts as
    // containing -128, but the text "-25308" in the details does not count. The unlock message
    // counts only together with the "Libsecret error" code.
    const Case cases[] = {
        {"locked keychain status, no message", {"Unexpected error", std::nullopt, QVariant(-25308)}, true},
        {"cancelled prompt", {"-128", std::nullopt, QVariant(-128)}, true},
        {"missing entitlement named in a sentence",
         {"Unexpected error", QStringLiteral("The operation failed with status -34018 (entitlement)."), QVariant("x")},
         true},
        {"a longer number containing -128", {"Unexpected error", QStringLiteral("status -1280"), {}}, true},
        {"status in details as text is not an integer", {"Unexpected error", std::nullopt, QVariant("-25308")}, false},
        {"locked keyring", {"Libsecret error", QStringLiteral("Failed to unlock the keyring"), {}}, true},
        {"other libsecret error", {"Libsecret error", QStringLiteral("Disk full"), {}}, false},
        {"unlock message under another code",
         {"OtherError", QStringLiteral("Failed to unlock the keyring"), {}},
         false},
        {"no secret service on the bus",
         {"NoBackendAvailable", QStringLiteral("No keychain service available"), {}},
         true},
        {"keyring refused", {"AccessDenied", std::nullopt, {}}, true},
        {"prompt dismissed", {"AccessDeniedByUser", std::nullopt, {}}, true},
        {"another status", {"Unexpected error", std::nullopt, QVariant(-25300)}, false},
        {"entry could not be deleted", {"CouldNotDeleteEntry", QStringLiteral("busy"), {}}, false},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failed check, which would otherwise not show which entry of
        // the table was wrong.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSecureStorageUnavailable(c.failure), c.unavailable);
    }
}

} // namespace
} // namespace quillory
