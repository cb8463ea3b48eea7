#pragma once
// CPadSettingDlg: the pad container, page 1 while the pad is the current device. It holds the
// pad picture at ptPadDlg (none when "pad_nr.png" is missing: "Missing pad_nr.png") and the pad
// lighting page below it, linked so that the page's edits drive the picture's animation. The
// square at the top-left corner is left out so that the profile list shows through.
#include "ui/pages/PageDlg.h"

class CPadMarkDlg;
class CLedPadDlg_Std;

class CPadSettingDlg : public CPageDlg {
    Q_OBJECT
public:
    // The lighting page's rectangle in the container.
    static constexpr QRect kLightingRect = Rc(4, 474, 1064, 667);

    explicit CPadSettingDlg(QWidget* parent = nullptr);
    // Builds the picture and the page (background and services set before).
    void Create();

    void RefreshFromProfile(ProfileRecord* profile) override;
    void StoreToProfile(ProfileRecord* profile) override;
    void ReloadTexts() override;
    void SetBusy(bool busy) override;

    CPadMarkDlg* Picture() const { return m_pPicture; }
    CLedPadDlg_Std* Lighting() const { return m_pLighting; }

private:
    CPadMarkDlg* m_pPicture = nullptr;
    CLedPadDlg_Std* m_pLighting = nullptr;
};
