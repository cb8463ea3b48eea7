#pragma once
// CLedMsDlg_2Light: the lighting page of the two-zone firmware. Each zone has its own effect
// menu, speed and brightness sliders and seven swatches, and keeps its values in lighting entry
// 0 (first zone) or 1 (second zone) whatever effect it runs; the current effect word holds the
// first zone's effect in bits 0-7 and the second zone's in bits 16-23. One swatch is selected
// over both zones; the colour panel colours it.
#include <array>
#include <vector>

#include "ui/colour/ClrPanelDlg.h"
#include "ui/colour/ColorBtnDlg.h"
#include "ui/controls/ComboBtn.h"
#include "ui/controls/PngBtn.h"
#include "ui/controls/PngSlider.h"
#include "ui/pages/LedDlg.h"

class CLedMsDlg_2Light : public CLedDlg {
    Q_OBJECT
public:
    static constexpr int kZones = 2;
    static constexpr int kSwatches = 7;
    // Swatch indexes as the swatches report them: 0-6 and 32-38.
    static constexpr int kSecondZoneBase = 32;

    explicit CLedMsDlg_2Light(QWidget* parent = nullptr);
    void Create() override;
    void ReloadEffectNames() override;
    void RefreshFromProfile(ProfileRecord* profile) override;
    void StoreToProfile(ProfileRecord* profile) override;

    int ZoneEffect(int zone) const { return m_zones[size_t(zone)].effect; }
    CComboBtn& Menu(int zone) { return m_zones[size_t(zone)].menu; }
    CPngSliderBar& SpeedSlider(int zone) { return m_zones[size_t(zone)].speed; }
    CPngSliderBar& BrightnessSlider(int zone) { return m_zones[size_t(zone)].brightness; }
    CColorBtnDlg& Swatch(int zone, int i) { return m_zones[size_t(zone)].swatches[size_t(i)]; }
    CClrPanelDlg& ColourPanel() { return m_panel; }
    CPngBtn& ResetButton() { return m_reset; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Zone {
        int effect = 0;
        int32_t extra = 0;  // the entry's value at +12, carried unchanged
        CComboBtn menu;
        CPngSliderBar speed, brightness;
        std::array<CColorBtnDlg, kSwatches> swatches;
    };
    void CreateZone(int zone);
    void LoadZone(int zone);
    int SelectedIn(int zone) const;
    void Commit();
    void OnSwatch(bool wasNotSelected, int index);
    void OnPanelColour(Colour colour);
    void OnReset();

    std::array<Zone, kZones> m_zones;
    bool m_created = false;
    QImage m_thumb;
    CClrPanelDlg m_panel;
    CPngBtn m_reset;
};
