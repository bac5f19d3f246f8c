#pragma once

#include <QString>

namespace quillory {

// Finds the program's asset files (the wallpapers) by their relative asset path: in the Qt
// resources, beside the program, in the installation's share folder, and last in the asset folder
// of the build tree that produced this binary (how tests and benchmarks find them).
class AppAssetLocator {
public:
    AppAssetLocator() = delete;

    // The absolute path (or resource path) of an existing file, or an empty text.
    static QString resolve(const QString& assetPath);
};

} // namespace quillory
