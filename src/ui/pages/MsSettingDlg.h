#pragma once
// CMsSettingDlg: the mouse container, shown at rcSubDlg. It holds the mouse picture with its
// button marks, the button list (its slot at (790, 60)), and in the lower band one of four
// panels: lighting, DPI, settings and lift-off (pages 1 to 4 of the main window). Its shape
// leaves out the 280 x 310 square at its top-left corner, where the profile list shows.
#include <array>
#include <cstdint>
#include <string>

#include "ui/pages/PageDlg.h"

class CKeyMarkDlg;
class CDpiDlg;
class CSysDlg;
class CLODDlg;
class CKeyMsDlg;
class CMacroStore;

class CMsSettingDlg : public CPageDlg {
    Q_OBJECT
public:
    enum SubPage { kLighting = 1, kDpi = 2, kSystem = 3, kLiftOff = 4 };
    // The lower band all panels occupy (container coordinates).
    static constexpr QRect kLowerBand = Rc(4, 474, 1064, 667);

    explicit CMsSettingDlg(QWidget* parent = nullptr);

    // Builds the picture and the panels; the background and services are set before.
    void Create();

    // Shows the container with the panel (1 lighting, 2 DPI, 3 system, 4 lift-off).
    virtual void ShowSubPage(int page);
    int SubPageShown() const { return m_subPage; }

    // The lighting panel of the product (a later part of the program plugs it in); it is
    // placed on the lower band with its piece of the background.
    void SetLightingPanel(CPageDlg* panel);

    // DPI panel: the level the device reports, the selected level, the sensor layout.
    virtual void MarkDeviceLevel(int level);
    virtual void SelectLevel(int level);
    virtual void SetupForSensor();
    int DeviceDpiLevel() const;
    int SelectedDpiLevel() const;

    // Lift-off panel: the level form exists when lift-off is shown and not in its bar form.
    virtual bool HasLiftOffLevels() const;
    // Distance of level c in tenths of a millimetre, as the panel shows it.
    virtual int LiftOffDistance(int level) const;
    virtual void MarkDeviceLiftOff(int level);

    // Settings panel: the report rate code moved to (0x125, 0x250, 0x500, 0x1000).
    virtual void ShowReportRate(int32_t rateCode);

    // Button list: shows a key set of the current mode (the companion keyboard switched to
    // it), places its rows again for a new sensor; the key set it shows and edits.
    virtual void ShowKeySet(int set);
    virtual void RebuildKeyList();
    int KeySetShown() const;

    // Stores the DPI, settings and lift-off panels (before a full Apply).
    void StoreToProfile(ProfileRecord* profile) override;
    void RefreshFromProfile(ProfileRecord* profile) override;
    void ReloadTexts() override;
    void SetBusy(bool busy) override;

    // The macro lists the button list checks its budgets against (set before Create).
    void SetMacroStore(CMacroStore* store) { m_macros = store; }

    CKeyMarkDlg* MousePicture() const { return m_pPicture; }
    CKeyMsDlg* ButtonList() const { return m_pKeys; }
    CDpiDlg* DpiPage() const { return m_pDpi; }
    CSysDlg* SysPage() const { return m_pSys; }
    CLODDlg* LiftOffPage() const { return m_pLod; }
    CPageDlg* LightingPage() const { return m_pLighting; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The standard lighting page changed what the mouse picture animates.
    void UpdatePreview();
    void PlacePanel(CPageDlg* panel, const QImage& background);
    CPageDlg* Panel(int page) const;

    QImage m_imgLiftOff;  // "height_nr.png", the background while panel 4 shows
    CKeyMarkDlg* m_pPicture = nullptr;
    CKeyMsDlg* m_pKeys = nullptr;
    CMacroStore* m_macros = nullptr;
    CDpiDlg* m_pDpi = nullptr;
    CSysDlg* m_pSys = nullptr;
    CLODDlg* m_pLod = nullptr;
    CPageDlg* m_pLighting = nullptr;
    int m_subPage = kLighting;
};
