#pragma once

class QFont;

namespace quillory {

// What row extents laid out for a width and a font add to them (beside RowExtents, or beside
// LazyRowExtents when the rows are measured as needed). An exact-extent view given such extents
// keeps them fitted: to its viewport's width less its padding on every resize, and to its font
// whenever the font changes.
class FittedRowExtents {
public:
    virtual ~FittedRowExtents() = default;

    virtual void setFont(const QFont& font) = 0;
    virtual void setRowWidth(int width) = 0;

protected:
    FittedRowExtents() = default;
    FittedRowExtents(const FittedRowExtents&) = default;
    FittedRowExtents& operator=(const FittedRowExtents&) = default;
};

} // namespace quillory
