#pragma once
// CLedMsDlg_DaceStd: the standard lighting page. The effect menu lists the description's
// effects (LedOpt rows) that LedMask does not hide; the chosen effect's option row decides
// which controls show: speed and brightness sliders, the two direction buttons, the extra
// option box, up to ten colour swatches with add and remove, and the colour panel. It also
// tells the mouse picture what to animate (previewChanged).
#include <array>
#include <vector>

#include "core/Geometry.h"
#include "ui/colour/ClrPanelDlg.h"
#include "ui/colour/ColorBtnDlg.h"
#include "ui/controls/ComboBtn.h"
#include "ui/controls/PngBtn.h"
#include "ui/controls/PngSlider.h"
#include "ui/controls/SliderBinding.h"
#include "ui/pages/LedDlg.h"

class CLedMsDlg_DaceStd : public CLedDlg {
    Q_OBJECT
public:
    static constexpr int kSwatches = 10;
    static constexpr int kSpeedId = 148;
    static constexpr int kBrightnessId = 149;

    explicit CLedMsDlg_DaceStd(QWidget* parent = nullptr);
    void Create() override;
    void ReloadEffectNames() override;
    void RefreshFromProfile(ProfileRecord* profile) override;
    void StoreToProfile(ProfileRecord* profile) override;

    // The effects of the menu, in menu order.
    const std::vector<int>& Effects() const { return m_effects; }
    int CurrentEffect() const { return m_effect; }
    int SelectedSwatch() const;
    // Colours of the shown swatches in swatch order (what the preview uses).
    std::vector<Colour> VisibleColours() const;
    int Speed() const { return m_speed.GetValue(); }
    int Brightness() const { return m_brightness.GetValue(); }
    bool SecondDirection() const { return m_down.GetCheck(); }
    // Whether a refresh has happened since start (the preview waits for it).
    bool Refreshed() const { return m_refreshed; }

    CComboBtn& EffectMenu() { return m_menu; }
    CPngSliderBar& SpeedSlider() { return m_speed; }
    CPngSliderBar& BrightnessSlider() { return m_brightness; }
    CColorBtnDlg& Swatch(int i) { return m_swatches[size_t(i)]; }
    CPngBtn& UpButton() { return m_up; }
    CPngBtn& DownButton() { return m_down; }
    CPngBtn& ExtraBox() { return m_extra; }
    CPngBtn& AddButton() { return m_add; }
    CPngBtn& RemoveButton() { return m_remove; }
    CPngBtn& ResetButton() { return m_reset; }
    CClrPanelDlg& ColourPanel() { return m_panel; }
    QString SliderText(int id) const { return id == kSpeedId ? m_speedText : m_brightText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool MakeSlider(CPngSliderBar& slider, const QRect& rect, int id, int maximum);
    void SelectEffect(int effect);
    void ShowSwatches(int count);
    int OfferedColours() const;
    void UpdateTexts();
    void Commit();
    void OnMenu(int effect);
    void OnSlider(int value, int id);
    void OnSwatch(bool wasNotSelected, int index);
    void OnPanelColour(Colour colour);
    void OnDirection(bool second);
    void OnExtra();
    void OnCount(int delta);
    void OnReset();

    std::vector<int> m_effects;
    int m_effect = -1;
    bool m_refreshed = false;
    bool m_created = false;
    bool m_hasPanel = false;
    QImage m_thumb, m_dot;
    CComboBtn m_menu;
    CPngSliderBar m_speed, m_brightness;
    SliderBinding m_speedBinding, m_brightBinding;
    std::array<CColorBtnDlg, kSwatches> m_swatches;
    CPngBtn m_up, m_down, m_extra, m_add, m_remove, m_reset;
    CClrPanelDlg m_panel;
    QString m_speedText, m_brightText;
};
