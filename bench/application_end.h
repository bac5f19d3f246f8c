#pragma once

#include <functional>
#include <memory>

namespace quillory::bench {

// Something a benchmark keeps for the whole run that needs the application object while it goes
// (a window, a library with its database worker) goes here: the shared entry point runs these,
// last registered first, after the benchmarks and before the application object goes. A static
// holding such an object would instead go after main returned, with the application already
// gone, and crash the program at its very end.
void atApplicationEnd(std::function<void()> release);
// Called by the entry point.
void runApplicationEnd();

// Keeps `made` for the rest of the run and deletes it at the application's end: for the one
// window or library a benchmark program shares between its benchmarks,
// `static Shared& shared = keptUntilApplicationEnd(std::make_unique<Shared>());`.
template <class T> T& keptUntilApplicationEnd(std::unique_ptr<T> made)
{
    T* kept = made.release();
    atApplicationEnd([kept] { delete kept; });
    return *kept;
}

} // namespace quillory::bench
