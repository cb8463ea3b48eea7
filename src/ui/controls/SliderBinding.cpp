/*
 * Keeps a stored number from being replaced by a slider that cannot show it exactly. Load
 * remembers the number and shows the nearest entry; ValueToStore returns the slider's value after
 * an exact match or a user move.
 */
#include "ui/controls/SliderBinding.h"

#include <cstdlib>
#include <limits>

#include "ui/controls/PngSlider.h"

int NearestPosition(const CPngSliderBar& slider, int32_t value) {
    auto& thumb = const_cast<CPngSliderBar&>(slider).Thumb();
    int best = thumb.Minimum();
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (int p = thumb.Minimum(); p <= thumb.Maximum(); ++p) {
        // Widening to 64 bits keeps the difference of two extreme values from overflowing.
        const int64_t distance = std::llabs(int64_t(thumb.ValueOf(p)) - value);
        // A tie keeps the lower position: between entries 400 and 800, the value 600 selects 400.
        if (distance < bestDistance) {
            best = p;
            bestDistance = distance;
        }
    }
    return best;
}

void SliderBinding::Load(CPngSliderBar& slider, int32_t value) {
    m_loaded = value;
    const int position = NearestPosition(slider, value);
    const int32_t shown = slider.Thumb().ValueOf(position);
    m_owned = shown == value;
    slider.SetPosition(shown, false);
}

int32_t SliderBinding::ValueToStore(const CPngSliderBar& slider) const {
    return m_owned ? slider.GetValue() : m_loaded;
}
