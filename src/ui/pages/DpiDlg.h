#pragma once
// CDpiDlg: the DPI panel of the mouse container. It edits the DPI table of the current mode:
// how many levels the mouse cycles through, each level's value (one value, or X and Y on
// sensors that support it) and colour, and whether the desktop shows a notice when the level
// changes on the mouse. The level boxes and colour strips hold the edited values; every edit
// stores at once and, with ApplyNow, asks for a quick Apply of the general block (0x02).
#include <array>
#include <cstdint>
#include <vector>

#include "ui/colour/ClrPanelDlg.h"
#include "ui/colour/ColorBtnDlg.h"
#include "ui/controls/ComboBtn.h"
#include "ui/controls/PngBtn.h"
#include "ui/controls/PngSlider.h"
#include "ui/pages/DpiGridDlg.h"
#include "ui/pages/PageDlg.h"

class CDpiDlg : public CPageDlg {
    Q_OBJECT
public:
    static constexpr int kLevels = 10;
    static constexpr int kXSliderId = 131;
    static constexpr int kYSliderId = 132;

    explicit CDpiDlg(QWidget* parent = nullptr);
    void Create();

    // Lays the page out for the current sensor and loads its DPI list into the sliders.
    void SetupForSensor();
    void RefreshFromProfile(ProfileRecord* profile) override;
    void ReloadTexts() override;
    void StoreToProfile(ProfileRecord* profile) override;
    void SelectLevel(int index);
    void MarkDeviceLevel(int index);

    bool XYLayout() const { return m_xyLayout; }
    int MaxLevels() const { return m_maxLevels; }
    // Index of the selected box, -1 for none; the device's level, -1 for none.
    int SelectedLevel() const;
    int DeviceLevel() const;
    CDpiGridDlg& Box(int i) { return m_boxes[size_t(i)]; }
    CColorBtnDlg& Strip(int i) { return m_strips[size_t(i)]; }
    CPngSliderBar& XSlider() { return m_xSlider; }
    CPngSliderBar& YSlider() { return m_ySlider; }
    bool HasSliders() const { return m_hasSliders; }
    CComboBtn& LevelList() { return m_levelList; }
    CPngBtn& XYBox() { return m_xyBox; }
    CPngBtn& PopBox() { return m_popBox; }
    CPngBtn& ResetButton() { return m_reset; }
    CClrPanelDlg& ColourPanel() { return m_panel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateControls();
    void LayOut();
    void PlaceXYBox();
    void LoadSliders();
    void PlaceSliders(int x, int y);
    void ShowLevels(int count);
    void Commit();
    void OnSliderChanging(int value, int id);
    void OnSliderCommitted(int value, int id);
    void OnBoxPressed(bool wasNotSelected, int index);
    void OnPanelColour(Colour colour);
    void OnStripPicked(Colour colour, int index);
    void OnXYBox();
    void OnPopBox();
    void OnLevelCount(int count);
    void OnReset();
    // Lowest visible slider: where the smallest and largest values are written.
    const CPngSliderBar& LowestSlider() const;

    bool m_created = false;
    bool m_xyLayout = false;
    bool m_hasSliders = false;
    int m_maxLevels = 6;
    std::vector<int32_t> m_dpiList;
    QString m_minText, m_maxText;
    QRect m_rcXY;
    QImage m_thumb;
    QImage m_dot;
    std::array<CDpiGridDlg, kLevels> m_boxes;
    std::array<CColorBtnDlg, kLevels> m_strips;
    CPngSliderBar m_xSlider, m_ySlider;
    CComboBtn m_levelList;
    CPngBtn m_xyBox, m_popBox, m_reset;
    CClrPanelDlg m_panel;
};
