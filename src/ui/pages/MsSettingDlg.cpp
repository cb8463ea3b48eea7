/*
 * Builds the mouse page and passes calls from the main window on to its child panels. Create makes
 * the children once; afterwards ShowSubPage switches the lower band, and m_subPage decides both
 * which panel is visible and which background is painted. The picture, the lighting panel and the
 * lift-off panel may be missing, and before Create no child exists, so the forwarding methods test
 * each pointer and fall back to a neutral value. Changes on the lighting panel come back through a
 * signal and restart or stop the animation on the mouse picture.
 */
#include "ui/pages/MsSettingDlg.h"

#include <QPainter>

#include "core/GlobalVar.h"
#include "ui/pages/DpiDlg.h"
#include "ui/pages/KeyMarkDlg.h"
#include "ui/pages/KeyMsDlg.h"
#include "ui/pages/LODDlg.h"
#include "ui/pages/LedDlg.h"
#include "ui/pages/LedMsDlgStd.h"
#include "ui/pages/PreviewDesc.h"
#include "ui/pages/SysDlg.h"
#include "ui/skin/SkinImage.h"

CMsSettingDlg::CMsSettingDlg(QWidget* parent) : CPageDlg(parent) {
    setObjectName("mouseContainer");
    setProperty("uiPage", "mouse");
}

// The order matters: the mask is cut from the current size, so the container needs its geometry
// first; the lift-off image is loaded before the panel that uses it; the picture is made before
// the button list that receives it.
void CMsSettingDlg::Create() {
    // The profile list shows through the square left out at the top-left corner.
    QRegion shape(rect());
    shape -= QRegion(0, 0, 280, 310);
    // The mask also cuts off mouse input, so clicks in the square reach the widget behind it.
    setMask(shape);
    // The selected skin's picture, or the one of the fixed folder.
    if (gVar.ms.nShowLOD != 0) {
        m_imgLiftOff = LoadSkinImage("height_nr.png");
        if (m_imgLiftOff.isNull()) m_imgLiftOff = LoadFixedSkinImage("height_nr.png");
    }

    const QImage background = PageBackground();
    // Without a picture m_pPicture stays null, and the button list is created with that null
    // pointer.
    if (!CKeyMarkDlg::LoadPicture().isNull()) {
        m_pPicture = new CKeyMarkDlg(this);
        m_pPicture->Create(background, QPoint(gVar.ptMsMarkDlg.x, gVar.ptMsMarkDlg.y), Dialogs());
        m_pPicture->show();
    }
    m_pKeys = new CKeyMsDlg(this);
    m_pKeys->setGeometry(CKeyMsDlg::kGeometry);
    m_pKeys->SetBackground(BackgroundImage(),
                           CKeyMsDlg::kGeometry.translated(BackgroundArea().topLeft()));
    m_pKeys->SetServices(Services());
    // The store is handed over here once; setting another one on the container later does not
    // reach the list.
    m_pKeys->SetMacroStore(m_macros);
    m_pKeys->Create(m_pPicture);
    m_pKeys->show();
    m_pDpi = new CDpiDlg(this);
    PlacePanel(m_pDpi, BackgroundImage());
    m_pDpi->Create();
    m_pSys = new CSysDlg(this);
    PlacePanel(m_pSys, BackgroundImage());
    m_pSys->Create();
    if (CLedDlg* lighting = MakeLightingPage(this)) {
        // The panel gets its place, background and services before its Create. The signal is
        // connected after that, so changes made while it builds itself do not start a preview.
        SetLightingPanel(lighting);
        lighting->Create();
        connect(lighting, &CLedDlg::previewChanged, this, &CMsSettingDlg::UpdatePreview);
    }
    if (gVar.ms.nShowLOD != 0) {
        m_pLod = new CLODDlg(this);
        PlacePanel(m_pLod, m_imgLiftOff.isNull() ? BackgroundImage() : m_imgLiftOff);
        m_pLod->Create();
    }
}

void CMsSettingDlg::PlacePanel(CPageDlg* panel, const QImage& background) {
    panel->setGeometry(kLowerBand);
    // The band is moved from container coordinates to those of the background image. If the
    // container's area began at (100, 50) in the image, the band's corner (4, 474) would read from
    // (104, 524).
    panel->SetBackground(background, kLowerBand.translated(BackgroundArea().topLeft()));
    panel->SetServices(Services());
    // An explicitly hidden child stays hidden when its parent is shown, so a panel appears only
    // through its own show call.
    panel->hide();
}

void CMsSettingDlg::SetLightingPanel(CPageDlg* panel) {
    m_pLighting = panel;
    if (!panel) return;
    panel->setParent(this);
    PlacePanel(panel, BackgroundImage());
    // A panel set while page 1 is already on screen must be shown here, as no ShowSubPage call may
    // follow.
    if (m_subPage == kLighting && isVisible()) panel->show();
}

// Gives null for an unknown page and also for a page whose panel was not made, so callers test the
// result.
CPageDlg* CMsSettingDlg::Panel(int page) const {
    switch (page) {
        case kLighting:
            return m_pLighting;
        case kDpi:
            return m_pDpi;
        case kSystem:
            return m_pSys;
        case kLiftOff:
            return m_pLod;
        default:
            return nullptr;
    }
}

void CMsSettingDlg::ShowSubPage(int page) {
    if (page < kLighting || page > kLiftOff) return;
    // Worked out before m_subPage changes. With a lift-off image, going from page 2 to 4 needs a
    // repaint of the container, while going from 2 to 3 does not.
    const bool backgroundChanges =
        !m_imgLiftOff.isNull() && ((page == kLiftOff) != (m_subPage == kLiftOff));
    show();
    if (m_pPicture) m_pPicture->setVisible(page != kLiftOff);
    if (m_pKeys) m_pKeys->setVisible(page != kLiftOff);
    // The panels share one rectangle, so the others are hidden before the wanted one is shown.
    for (int p = kLighting; p <= kLiftOff; ++p)
        if (CPageDlg* panel = Panel(p); panel && p != page) panel->hide();
    if (CPageDlg* panel = Panel(page)) panel->show();
    // Set even when the page has no panel; paintEvent chooses the background by this value.
    m_subPage = page;
    if (backgroundChanges) update();
}

void CMsSettingDlg::MarkDeviceLevel(int level) {
    if (m_pDpi) m_pDpi->MarkDeviceLevel(level);
}

void CMsSettingDlg::SelectLevel(int level) {
    if (m_pDpi) m_pDpi->SelectLevel(level);
}

// The button list places the marks itself, so the picture is called directly only when there is no
// list.
void CMsSettingDlg::SetupForSensor() {
    if (m_pDpi) m_pDpi->SetupForSensor();
    if (m_pKeys)
        m_pKeys->SetupForSensor();  // it places the marks too
    else if (m_pPicture)
        m_pPicture->SetupMarks();
}

void CMsSettingDlg::ShowKeySet(int set) {
    if (m_pKeys) m_pKeys->ShowKeySet(set);
}

void CMsSettingDlg::RebuildKeyList() {
    if (m_pKeys) m_pKeys->SetupForSensor();
}

int CMsSettingDlg::KeySetShown() const {
    return m_pKeys ? m_pKeys->KeySetShown() : 0;
}

int CMsSettingDlg::DeviceDpiLevel() const {
    return m_pDpi ? m_pDpi->DeviceLevel() : -1;
}

int CMsSettingDlg::SelectedDpiLevel() const {
    return m_pDpi ? m_pDpi->SelectedLevel() : -1;
}

bool CMsSettingDlg::HasLiftOffLevels() const {
    return m_pLod && !m_pLod->IsBarForm();
}

int CMsSettingDlg::LiftOffDistance(int level) const {
    // An unknown level, or a panel without level boxes, gives 0 instead of reaching Box with a bad
    // index.
    if (!HasLiftOffLevels() || level < 0 || level >= CLODDlg::kBoxes) return 0;
    return m_pLod->Box(level).DecimalValue();
}

void CMsSettingDlg::MarkDeviceLiftOff(int level) {
    if (m_pLod) m_pLod->MarkDeviceLevel(level);
}

void CMsSettingDlg::ShowReportRate(int32_t rateCode) {
    static constexpr int32_t kCodes[] = {0x125, 0x250, 0x500, 0x1000};
    if (!m_pSys) return;
    // Rates are numbered from 1 in the order of the table: 0x500 is the third entry and gives
    // ShowDeviceRate(3). A code not in the table leaves the panel as it is.
    for (int k = 1; k <= 4; ++k)
        if (kCodes[k - 1] == rateCode) m_pSys->ShowDeviceRate(k);
}

void CMsSettingDlg::StoreToProfile(ProfileRecord* profile) {
    if (m_pDpi) m_pDpi->StoreToProfile(profile);
    if (m_pSys) m_pSys->StoreToProfile(profile);
    if (m_pLod) m_pLod->StoreToProfile(profile);
}

void CMsSettingDlg::RefreshFromProfile(ProfileRecord* profile) {
    if (!profile) return;
    if (m_pKeys) m_pKeys->RefreshFromProfile(profile);
    if (m_pLighting) m_pLighting->RefreshFromProfile(profile);
    if (m_pDpi) m_pDpi->RefreshFromProfile(profile);
    if (m_pSys) m_pSys->RefreshFromProfile(profile);
    if (m_pLod) m_pLod->RefreshFromProfile(profile);
}

void CMsSettingDlg::ReloadTexts() {
    // The casts give the list one element type, since the members point to different classes.
    for (CPageDlg* panel :
         {static_cast<CPageDlg*>(m_pKeys), m_pLighting, static_cast<CPageDlg*>(m_pDpi),
          static_cast<CPageDlg*>(m_pSys), static_cast<CPageDlg*>(m_pLod)})
        if (panel) panel->ReloadTexts();
    update();
}

void CMsSettingDlg::SetBusy(bool busy) {
    CPageDlg::SetBusy(busy);
    if (m_pPicture) m_pPicture->SetBusy(busy);
}

void CMsSettingDlg::paintEvent(QPaintEvent* event) {
    if (m_subPage != kLiftOff || m_imgLiftOff.isNull()) return CPageDlg::paintEvent(event);
    QPainter p(this);
    // The area is the source rectangle within the image, drawn at the container's corner.
    // PlacePanel uses the same offset, so the panel's piece joins the container's without a seam.
    p.drawImage(QPoint(0, 0), m_imgLiftOff, BackgroundArea());
}

void CMsSettingDlg::UpdatePreview() {
    // Only the standard page drives the preview, and only once it has shown a profile.
    const auto* page = dynamic_cast<const CLedMsDlg_DaceStd*>(m_pLighting);
    if (!page || !m_pPicture || !page->Refreshed()) return;
    // The configured inputs are the base; the page's current values then replace five of them, so
    // the preview follows what the controls show now.
    PreviewInputs in = ConfiguredPreviewInputs();
    in.effect = page->CurrentEffect();
    in.swatches = page->VisibleColours();
    in.speed = page->Speed();
    in.brightness = page->Brightness();
    in.direction = page->SecondDirection() ? DirectionButton::Second : DirectionButton::First;
    // No description means there is nothing to animate for these inputs, so a running preview is
    // stopped.
    if (const std::optional<PreviewDesc> desc = BuildStandardPreview(in))
        m_pPicture->StartPreview(*desc);
    else
        m_pPicture->StopPreview();
}
