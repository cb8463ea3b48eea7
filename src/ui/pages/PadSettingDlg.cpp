/*
 * Builds a container of two child widgets, a picture and a lighting page, and hands profile,
 * language and busy calls on to them. Create makes the children from the size, background and
 * services the container has at that moment, so those come first. Until it has run, the forwarding
 * calls find null pointers and reach no child.
 */
#include "ui/pages/PadSettingDlg.h"

#include "core/GlobalVar.h"
#include "ui/main/MainDialogs.h"
#include "ui/pages/LedPadDlgStd.h"
#include "ui/pages/PadMarkDlg.h"

CPadSettingDlg::CPadSettingDlg(QWidget* parent) : CPageDlg(parent) {
    setObjectName("padContainer");
    setProperty("uiPage", "pad");
}

void CPadSettingDlg::Create() {
    // The lighting page marks a finished Create, because the picture can still be null after one.
    if (m_pLighting) return;
    QRegion shape(rect());
    shape -= QRegion(0, 0, 280, 310);
    // The mask is worked out from the present size, and the part cut out gets neither painting nor
    // mouse clicks.
    setMask(shape);

    const QImage background = PageBackground();
    const QImage picture = CPadMarkDlg::LoadPicture();
    if (picture.isNull()) {
        if (Dialogs()) Dialogs()->MessageBox(this, "Missing pad_nr.png", "Warning");
    } else {
        m_pPicture = new CPadMarkDlg(this);
        m_pPicture->Create(picture, background, QPoint(gVar.pad.ptPadDlg.x, gVar.pad.ptPadDlg.y),
                           Dialogs());
        m_pPicture->show();
    }
    m_pLighting = new CLedPadDlg_Std(this);
    m_pLighting->setGeometry(kLightingRect);
    // The child shares the same large image, so its area is given in image coordinates: with this
    // page at (10, 20), the child's corner (4, 474) becomes (14, 494).
    m_pLighting->SetBackground(BackgroundImage(),
                               kLightingRect.translated(BackgroundArea().topLeft()));
    m_pLighting->SetServices(Services());
    m_pLighting->SetPicture(m_pPicture);
    m_pLighting->Create();
    m_pLighting->show();
}

void CPadSettingDlg::RefreshFromProfile(ProfileRecord* profile) {
    if (m_pLighting) m_pLighting->RefreshFromProfile(profile);
}

void CPadSettingDlg::StoreToProfile(ProfileRecord* profile) {
    if (m_pLighting) m_pLighting->StoreToProfile(profile);
}

void CPadSettingDlg::ReloadTexts() {
    if (m_pLighting) m_pLighting->ReloadTexts();
    update();
}

void CPadSettingDlg::SetBusy(bool busy) {
    CPageDlg::SetBusy(busy);
    if (m_pPicture) m_pPicture->SetBusy(busy);
}
