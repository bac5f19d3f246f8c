#pragma once

#include <QString>

namespace quillory {

// How the library is shown; the window keeps one placement per mode.
enum class AppPresentationMode { defaultWorkspace, notepad };

// The mode's name, part of its placement preference key.
inline QString appPresentationModeName(AppPresentationMode mode)
{
    return mode == AppPresentationMode::notepad ? QStringLiteral("notepad") : QStringLiteral("defaultWorkspace");
}

} // namespace quillory
