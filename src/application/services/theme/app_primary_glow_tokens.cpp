/*
 * Supplies three fixed glow sets, each ordered hover, selected, drop, with opacity, blur, spread
 * and offset inside.
 */
#include "application/services/theme/app_primary_glow_tokens.h"

namespace quillory {

AppPrimaryGlowTokens AppPrimaryGlowTokens::vibing()
{
    // 14.0 / 255 resolves to alpha 14; integer division would give 0.
    return {{14.0 / 255, 15, 0, {0, 7}}, {20.0 / 255, 18, 0, {0, 8}}, {24.0 / 255, 20, 0, {0, 9}}};
}

AppPrimaryGlowTokens AppPrimaryGlowTokens::light()
{
    return {{0.035, 12, 0, {0, 4}}, {0.045, 14, 0, {0, 5}}, {0.055, 16, 0, {0, 6}}};
}

AppPrimaryGlowTokens AppPrimaryGlowTokens::dark()
{
    return {{0.12, 18, 0.25, {0, 8}}, {0.18, 22, 0.4, {0, 10}}, {0.2, 30, 0.5, {0, 14}}};
}

} // namespace quillory
