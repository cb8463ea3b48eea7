#pragma once
// CMsSettingDlg: the mouse container. It holds the lighting, DPI, settings and lift-off panels
// and the button page; the main window shows one panel at a time with ShowSubPage. The panels
// plug in here; until they do, the container keeps what the main window tells it so that the
// device events and Restore have a defined effect.
#include <array>
#include <cstdint>
#include <string>

#include "ui/pages/PageDlg.h"

class CMsSettingDlg : public CPageDlg {
    Q_OBJECT
public:
    enum SubPage { kLighting = 1, kDpi = 2, kSystem = 3, kLiftOff = 4 };

    explicit CMsSettingDlg(QWidget* parent = nullptr);

    // Shows the container with the panel (1 lighting, 2 DPI, 3 system, 4 lift-off).
    virtual void ShowSubPage(int page);
    int SubPageShown() const { return m_subPage; }

    // DPI panel: the level the device reports, the selected level, the sensor layout.
    virtual void MarkDeviceLevel(int level) { m_deviceDpiLevel = level; }
    virtual void SelectLevel(int level) { m_selectedDpiLevel = level; }
    virtual void SetupForSensor() { ++m_sensorSetups; }
    int DeviceDpiLevel() const { return m_deviceDpiLevel; }
    int SelectedDpiLevel() const { return m_selectedDpiLevel; }
    int SensorSetups() const { return m_sensorSetups; }

    // Lift-off panel: the level form exists when lift-off is shown and not in its bar form.
    virtual bool HasLiftOffLevels() const;
    // Distance of level box c in tenths of a millimetre.
    virtual int LiftOffDistance(int level) const;
    virtual void MarkDeviceLiftOff(int level) { m_deviceLodLevel = level; }
    int DeviceLiftOffLevel() const { return m_deviceLodLevel; }

    // Settings panel: the report rate code moved to (0x125, 0x250, 0x500, 0x1000).
    virtual void ShowReportRate(int32_t rateCode) { m_shownRate = rateCode; }
    int32_t ShownReportRate() const { return m_shownRate; }

    // Button page: the key set shown, the key list rebuilt for a new sensor.
    virtual void ShowKeySet(int set) { m_keySet = set; }
    virtual void RebuildKeyList() {}
    int KeySetShown() const { return m_keySet; }

    // Stores the DPI, settings and lift-off panels (before a full Apply).
    void StoreToProfile(ProfileRecord* profile) override;
    int Stores() const { return m_stores; }
    void RefreshFromProfile(ProfileRecord* profile) override;
    int Refreshes() const { return m_refreshes; }

private:
    int m_subPage = kLighting;
    int m_deviceDpiLevel = -1;
    int m_selectedDpiLevel = -1;
    int m_sensorSetups = 0;
    int m_deviceLodLevel = -1;
    int32_t m_shownRate = 0;
    int m_keySet = 0;
    int m_stores = 0;
    int m_refreshes = 0;
};
