#pragma once
// CLODDlg: the lift-off panel of the mouse container (with ShowLOD). Level form (LODBar 0): up
// to eight level boxes in tenths of a millimetre, the level-count list, the on/off switch and
// the slider of the selected level. Bar form: one slider for lift-off value 0 and its distance.
// Edits store at once; with ApplyNow they reach the mouse by the lift-off command on protocol
// variant 4 (0x20) and in the general block elsewhere (0x02).
#include <array>
#include <vector>

#include "ui/controls/ComboBtn.h"
#include "ui/controls/PngBtn.h"
#include "ui/controls/PngSlider.h"
#include "ui/controls/SliderBinding.h"
#include "ui/pages/DpiGridDlg.h"
#include "ui/pages/PageDlg.h"

class CLODDlg : public CPageDlg {
    Q_OBJECT
public:
    static constexpr int kBoxes = 8;
    static constexpr int kLevelSliderId = 289;
    static constexpr int kBarSliderId = 290;

    explicit CLODDlg(QWidget* parent = nullptr);
    void Create();

    void RefreshFromProfile(ProfileRecord* profile) override;
    void StoreToProfile(ProfileRecord* profile) override;
    void SelectLevel(int index);
    void MarkDeviceLevel(int index);

    bool IsBarForm() const { return m_barForm; }
    int ChoiceCount() const { return int(m_choices.size()); }
    // Index of the selected box, -1 for none.
    int SelectedLevel() const;
    CDpiGridDlg& Box(int i) { return m_boxes[size_t(i)]; }
    CPngSliderBar* ActiveSlider();
    CComboBtn& CountList() { return m_count; }
    CPngBtn& Switch() { return m_switch; }
    CPngBtn& ResetButton() { return m_reset; }
    QString ValueText() const { return m_valueText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool MakeSlider(CPngSliderBar& slider, const QRect& rect, int notifyId);
    void OnSlider(int value, int id, bool committed);
    void OnBoxPressed(bool wasNotSelected, int index);
    void OnCount(int id);
    void OnSwitch();
    void OnReset();
    void Commit();
    void ShowCount(int count);
    uint32_t ApplyFlags() const;

    bool m_barForm = false;
    bool m_created = false;
    std::vector<int32_t> m_choices;
    QImage m_thumb;
    std::array<CDpiGridDlg, kBoxes> m_boxes;
    CPngSliderBar m_slider;  // the level slider or the bar slider
    bool m_hasSlider = false;
    SliderBinding m_barBinding;
    CComboBtn m_count;
    CPngBtn m_switch;
    CPngBtn m_reset;
    int m_levelsOffered = 0;
    int m_deviceLevel = -1;
    QString m_minText, m_maxText, m_valueText;
    QRect m_rcValue;
};
