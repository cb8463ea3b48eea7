#pragma once
// What a control tells the UI map about itself beyond what the map reads from the widget
// classes it knows (ui/main/UiMap.h). A widget that shows a value, caption or checked state of
// its own inherits this interface next to its widget class and answers the parts it has; an
// empty answer leaves the map's own reading in place.
#include <QJsonValue>
#include <QString>
#include <optional>

class UiMapInfo {
public:
    virtual ~UiMapInfo() = default;
    // The control's value: a number for positions and identifiers, a string for texts.
    virtual std::optional<QJsonValue> UiValue() const { return {}; }
    // The text the control shows as its caption.
    virtual std::optional<QString> UiCaption() const { return {}; }
    // Whether the control shows itself checked (selected, switched on).
    virtual std::optional<bool> UiChecked() const { return {}; }
};
