#include "ui/pages/MsSettingDlg.h"

#include "core/GlobalVar.h"

CMsSettingDlg::CMsSettingDlg(QWidget* parent) : CPageDlg(parent) {}

void CMsSettingDlg::ShowSubPage(int page) {
    m_subPage = page;
    show();
}

bool CMsSettingDlg::HasLiftOffLevels() const {
    return gVar.ms.nShowLOD != 0 && gVar.ms.nLODBar == 0;
}

int CMsSettingDlg::LiftOffDistance(int level) const {
    if (level < 0 || level >= int(gVar.ms.aLODVal.size())) return 0;
    return gVar.ms.aLODVal[size_t(level)];
}

void CMsSettingDlg::StoreToProfile(ProfileRecord*) {
    ++m_stores;
}

void CMsSettingDlg::RefreshFromProfile(ProfileRecord*) {
    ++m_refreshes;
}
