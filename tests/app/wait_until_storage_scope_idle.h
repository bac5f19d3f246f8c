#pragma once

namespace quillory {
class StorageScopedApp;
}

namespace quillory::testing {

// Runs the event loop until the storage-scoped app has settled (its database opened or failed)
// and its library's access has been worked out (the gate shows what follows from it), and the
// attachment cleanup its scope resumes at start-up has finished. A test waits for this
// before its window goes: that work resumes only from the event loop, and once the test has ended
// the loop never runs again, so frames still suspended then are never freed.
// False when the app has not settled within `timeoutMs`.
bool waitUntilStorageScopeIdle(StorageScopedApp& storage, int timeoutMs = 10000);

} // namespace quillory::testing
