#pragma once

#include <QString>

#include <functional>

namespace quillory {

// Finds a name for a file beside another that takes nothing already there: the plain name
// first, then the same numbered from 2 on, until one is free.
class FreeSiblingName {
public:
    FreeSiblingName() = delete;

    // How the candidate of `number` is spelled; number 1 is the plain name.
    using NameFor = std::function<QString(int number)>;
    // Takes a candidate, false when something is there already. One that takes the name in the
    // same step it checks it (a rename that never replaces) leaves no room for a race.
    using Claim = std::function<bool(const QString& candidate)>;

    // The first candidate `claim` takes.
    static QString first(const NameFor& nameFor, const Claim& claim);
};

} // namespace quillory
