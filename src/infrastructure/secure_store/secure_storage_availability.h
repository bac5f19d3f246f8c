#pragma once

namespace quillory {

class SecureStorePlatformFailure;

// Whether a platform failure means that the credential store cannot be used at all (locked,
// refused by the user, missing), as opposed to an ordinary error of one operation.
bool isSecureStorageUnavailable(const SecureStorePlatformFailure& failure);

} // namespace quillory
