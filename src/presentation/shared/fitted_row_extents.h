#pragma once

#include "presentation/shared/row_extents.h"

class QFont;

namespace quillory {

// Extents whose rows are laid out for a width and a font. An exact-extent view given such extents
// keeps them fitted: to its viewport's width less its padding on every resize, and to its font
// whenever the font changes.
class FittedRowExtents : public RowExtents {
public:
    virtual void setFont(const QFont& font) = 0;
    virtual void setRowWidth(int width) = 0;

protected:
    FittedRowExtents() = default;
    FittedRowExtents(const FittedRowExtents&) = default;
    FittedRowExtents& operator=(const FittedRowExtents&) = default;
};

} // namespace quillory
