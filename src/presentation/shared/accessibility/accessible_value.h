#pragma once

namespace quillory {

// A painted control with a value in a range, which a screen reader reads and sets as it does a
// slider's. The widget implements it; its plain accessible interface (WidgetAccessible) offers it.
class AccessibleValue {
public:
    virtual ~AccessibleValue() = default;

    virtual int accessibleValue() const = 0;
    virtual int accessibleMinimum() const = 0;
    virtual int accessibleMaximum() const = 0;
    // Set as a user's own change would be, ended at once (a tap, not a drag).
    virtual void setAccessibleValue(int value) = 0;
};

} // namespace quillory
