#pragma once
// CKbSettingDlg: the keyboard container, page 1 while the keyboard is the current device. Its
// pages plug in here; the main window hands it keys while it captures one.
#include "ui/pages/PageDlg.h"

class CKbSettingDlg : public CPageDlg {
    Q_OBJECT
public:
    explicit CKbSettingDlg(QWidget* parent = nullptr) : CPageDlg(parent) {}
    virtual bool IsCapturingKey() const { return false; }
    // A captured key-down; right-hand keys are marked (163, 165, 161, 253).
    virtual void CaptureKey(int /*virtualKey*/) {}
};
