/*
 * Ties each setting to the feature a desktop must offer for it, and gives both enumerations their
 * fixed names. The functions keep no state, and the names are string literals, so the pointers
 * stay valid for the whole run.
 */
#include "platform/SystemPointerSettings.h"

PointerFeature FeatureOf(PointerSetting setting, const PointerValue& value) {
    switch (setting) {
        case PointerSetting::DoubleClickTime:
            return PointerFeature::DoubleClickTime;
        case PointerSetting::WheelScrollLines:
            // Only the first element decides: {-1, 0, 0} needs WheelOneScreen, {3, 0, 0} needs
            // WheelLines.
            return value[0] == -1 ? PointerFeature::WheelOneScreen : PointerFeature::WheelLines;
        case PointerSetting::Mouse:
            // The triple is not looked at, because switching precision on and switching it off
            // need the same feature.
            return PointerFeature::Precision;
        case PointerSetting::Speed:
            return PointerFeature::Speed;
        case PointerSetting::Trails:
            return PointerFeature::Trails;
    }
    // Reached only by a value that is none of the enumerators.
    return PointerFeature::Trails;
}

const char* PointerSettingName(PointerSetting setting) {
    switch (setting) {
        case PointerSetting::DoubleClickTime:
            return "DoubleClickTime";
        case PointerSetting::WheelScrollLines:
            return "WheelScrollLines";
        case PointerSetting::Mouse:
            return "Mouse";
        case PointerSetting::Speed:
            return "Speed";
        case PointerSetting::Trails:
            return "Trails";
    }
    // An empty text rather than null, so the result can be printed without a check.
    return "";
}

const char* PointerFeatureName(PointerFeature feature) {
    switch (feature) {
        case PointerFeature::DoubleClickTime:
            return "DoubleClickTime";
        case PointerFeature::WheelLines:
            return "WheelLines";
        case PointerFeature::WheelOneScreen:
            return "WheelOneScreen";
        case PointerFeature::Precision:
            return "Precision";
        case PointerFeature::Speed:
            return "Speed";
        case PointerFeature::Trails:
            return "Trails";
    }
    return "";
}
