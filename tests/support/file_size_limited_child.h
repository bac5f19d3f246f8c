#pragma once

#include <QtGlobal>

#include <functional>

namespace quillory::testing {

// Runs a piece of blocking file work in a forked child process whose files cannot grow past a
// chosen size (RLIMIT_FSIZE, with SIGXFSZ ignored): every write beyond it fails with EFBIG, as a
// write onto a full disk fails with ENOSPC. It needs neither the superuser nor a mount, so it
// stands in for a full disk wherever a small file system cannot be made. The limit is the child's
// alone; the test process writes as before.
class FileSizeLimitedChild {
public:
    enum class Outcome {
        // The work returned: the write claimed success although the file could not hold it.
        completed,
        // The work threw an AppStorageException or a QuilloryError, as a failed write should.
        failedAsStorage,
        // It threw anything else.
        failedOtherwise,
        // The child was killed or did not report.
        crashed,
    };

    FileSizeLimitedChild() = delete;

    // Only the forking thread lives on in the child: `work` must not wait for other threads or
    // the event loop.
    static Outcome run(qint64 limitBytes, const std::function<void()>& work);
};

const char* describe(FileSizeLimitedChild::Outcome outcome);

} // namespace quillory::testing
