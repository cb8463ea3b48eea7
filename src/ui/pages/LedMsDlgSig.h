#pragma once
// CLedMsDlg_DaceSig: the lighting page of the signature firmware. Five effects with controls
// fixed per effect: a speed slider (4S to 8S, or 1S to 6S for effect 4), brightness, and
// outside MsFw 0x200..0x2FF a second menu whose sub-option decides two more sliders; within
// that range a colour panel and one swatch instead. The sub-option and the two sliders are
// packed into the entry's colour-count field (bits 0-7, 8-15, 16-23).
#include <array>
#include <vector>

#include "ui/colour/ClrPanelDlg.h"
#include "ui/colour/ColorBtnDlg.h"
#include "ui/controls/ComboBtn.h"
#include "ui/controls/PngBtn.h"
#include "ui/controls/PngSlider.h"
#include "ui/pages/LedDlg.h"

class CLedMsDlg_DaceSig : public CLedDlg {
    Q_OBJECT
public:
    enum SliderId {
        kSpeed = 148,
        kBrightness = 149,
        kFirst = 150,
        kSecond = 151,
        kSlowSpeed = 152
    };

    explicit CLedMsDlg_DaceSig(QWidget* parent = nullptr);
    void Create() override;
    void ReloadEffectNames() override;
    void RefreshFromProfile(ProfileRecord* profile) override;
    void StoreToProfile(ProfileRecord* profile) override;

    const std::vector<int>& Effects() const { return m_effects; }
    int CurrentEffect() const { return m_effect; }
    int SubOption() const { return m_sub; }
    bool HasColours() const;
    CComboBtn& EffectMenu() { return m_menu; }
    CComboBtn& SecondMenu() { return m_second; }
    CPngSliderBar& Slider(SliderId id);
    QString SliderText(SliderId id) const;
    CColorBtnDlg& Swatch() { return m_swatch; }
    CClrPanelDlg& ColourPanel() { return m_panel; }
    CPngBtn& ResetButton() { return m_reset; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void LoadEffect(int effect);
    void ShowControls();
    void Commit();
    void OnMenu(int effect);
    void OnSecond(int sub);
    void OnPanelColour(Colour colour);
    void OnReset();

    std::vector<int> m_effects;
    int m_effect = -1;
    int m_sub = 0;
    bool m_created = false;
    QImage m_thumb;
    CComboBtn m_menu, m_second;
    static constexpr std::array<SliderId, 5> kIds{kSpeed, kSlowSpeed, kBrightness, kFirst, kSecond};
    static size_t IndexOf(SliderId id);
    std::array<CPngSliderBar, 5> m_bars;
    CColorBtnDlg m_swatch;
    CClrPanelDlg m_panel;
    bool m_hasPanel = false;
    CPngBtn m_reset;
};
