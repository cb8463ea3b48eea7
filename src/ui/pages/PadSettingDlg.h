#pragma once
// CPadSettingDlg: the pad container, page 1 while the pad is the current device.
#include "ui/pages/PageDlg.h"

class CPadSettingDlg : public CPageDlg {
    Q_OBJECT
public:
    explicit CPadSettingDlg(QWidget* parent = nullptr) : CPageDlg(parent) {}
};
