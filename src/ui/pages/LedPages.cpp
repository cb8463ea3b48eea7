#include "core/GlobalVar.h"
#include "ui/pages/LedDlg.h"
#include "ui/pages/LedMsDlgStd.h"

CLedDlg* MakeLightingPage(QWidget* parent) {
    if (gVar.nMsFw >= 0 && gVar.nMsFw <= 255) return new CLedMsDlg_DaceStd(parent);
    // The two-zone and signature pages of the other firmware variants are not built yet.
    return nullptr;
}
