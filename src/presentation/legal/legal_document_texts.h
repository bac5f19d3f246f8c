#pragma once

#include <QString>

namespace quillory {

// The texts of the two legal documents as this build carries them.
QString termsOfUseText();
QString privacyPolicyText();

} // namespace quillory
