#pragma once
// A stored value shown on a slider with a value table. Stored values need not be in the table
// (an imported profile, the system's own pointer speed, a DPI value of another sensor): the thumb
// then shows the nearest entry, and the field keeps its stored value until the user moves that
// slider. Without this a store would silently replace the value by the thumb's old position.
#include <cstdint>

class CPngSliderBar;

class SliderBinding {
public:
    // Places the thumb at the value (or the nearest entry) without notification.
    void Load(CPngSliderBar& slider, int32_t value);
    // The user set a value on the slider: from now on it owns the field.
    void UserMoved() { m_owned = true; }
    // Whether a store may write the slider's value into the field.
    bool MayStore() const { return m_owned; }
    // The value to store: the slider's when it owns the field, else the loaded one.
    int32_t ValueToStore(const CPngSliderBar& slider) const;

private:
    bool m_owned = false;
    int32_t m_loaded = 0;
};

// Position of the entry nearest to a value among a slider's reported values.
int NearestPosition(const CPngSliderBar& slider, int32_t value);
