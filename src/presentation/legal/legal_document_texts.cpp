#include "presentation/legal/legal_document_texts.h"

namespace quillory {

// The published wording is supplied with each release; a build without it says so rather than
// showing text that no one agreed to.
QString termsOfUseText()
{
    return QStringLiteral("Terms of Use and End User License Agreement\n\n"
                          "Quillory\n\n"
                          "The Terms of Use and End User License Agreement that apply to Quillory are supplied with "
                          "each published release. This build does not carry their wording.\n");
}

QString privacyPolicyText()
{
    return QStringLiteral("Privacy Policy\n\n"
                          "Quillory\n\n"
                          "The Privacy Policy that applies to Quillory is supplied with each published release. This "
                          "build does not carry its wording.\n");
}

} // namespace quillory
