#pragma once
// CBulletDlg: the trajectory page (page 6) of the recoil macros. The game aid plugs in here.
#include <cstdint>
#include <functional>

#include "ui/pages/PageDlg.h"

class CBulletDlg : public CPageDlg {
    Q_OBJECT
public:
    using InUseCheck = std::function<int(uint32_t macroId)>;

    explicit CBulletDlg(QWidget* parent = nullptr) : CPageDlg(parent) {}
    void SetInUseCheck(InUseCheck check) { m_inUse = std::move(check); }
    const InUseCheck& InUse() const { return m_inUse; }
    void SetButtonPage(QWidget* page) { m_buttonPage = page; }

private:
    InUseCheck m_inUse;
    QWidget* m_buttonPage = nullptr;
};
