/*
 * Forks a child, lowers the file size limit there, runs the work and carries the result back as an
 * exit code, which the parent maps to an Outcome. What the work changes in memory stays in the
 * child's copy, so the caller learns nothing from it but that code. run() blocks until the child
 * has ended.
 */
#include "support/file_size_limited_child.h"

#include "core/quillory_error.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillory::testing {
namespace {

// Starts at 10 so that an ordinary exit with 0 or 1 from inside the work is not taken for a
// report: run() counts it as crashed.
enum ExitCode : int {
    kCompleted = 10,
    kFailedAsStorage = 11,
    kFailedOtherwise = 12,
};

[[noreturn]] void runInChild(qint64 limitBytes, const std::function<void()>& work)
{
    // The signal's default action would kill the child before the failing write could return its
    // error.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit moves; a value above the hard limit just read makes setrlimit fail.
    limit.rlim_cur = static_cast<rlim_t>(limitBytes);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        ::_exit(kFailedOtherwise);
    }
    int code = kCompleted;
    try {
        work();
    } catch (const QuilloryError&) {
        code = kFailedAsStorage;
    } catch (...) {
        code = kFailedOtherwise;
    }
    // No destructors of the parent's objects, no atexit handlers: the child only reports.
    ::_exit(code);
}

} // namespace

FileSizeLimitedChild::Outcome FileSizeLimitedChild::run(qint64 limitBytes, const std::function<void()>& work)
{
    const pid_t child = ::fork();
    if (child < 0) {
        return Outcome::crashed;
    }
    if (child == 0) {
        runInChild(limitBytes, work);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return Outcome::crashed;
    }
    switch (WEXITSTATUS(status)) {
    case kCompleted:
        return Outcome::completed;
    case kFailedAsStorage:
        return Outcome::failedAsStorage;
    case kFailedOtherwise:
        return Outcome::failedOtherwise;
    default:
        return Outcome::crashed;
    }
}

const char* describe(FileSizeLimitedChild::Outcome outcome)
{
    switch (outcome) {
    case FileSizeLimitedChild::Outcome::completed:
        return "the write reported success";
    case FileSizeLimitedChild::Outcome::failedAsStorage:
        return "the write failed with a storage error";
    case FileSizeLimitedChild::Outcome::failedOtherwise:
        return "the write failed with an unexpected error";
    case FileSizeLimitedChild::Outcome::crashed:
        return "the child did not report";
    }
    return "";
}

} // namespace quillory::testing
