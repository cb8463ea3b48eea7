#pragma once
// What a custom-painted control tells the UI map beyond what its class already shows.
#include <QJsonValue>
#include <QString>
#include <optional>

class UiMapInfo {
public:
    virtual ~UiMapInfo() = default;
    virtual std::optional<QJsonValue> UiValue() const { return {}; }
    virtual std::optional<QString> UiCaption() const { return {}; }
    virtual std::optional<bool> UiChecked() const { return {}; }
};
