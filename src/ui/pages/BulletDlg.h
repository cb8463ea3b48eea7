#pragma once
// CBulletDlg: the trajectory page (page 6), the manager of the recoil macros. It is the macro
// editor (CMacroDlg) with the recoil policy (MacroPagePolicy.h): the recoil list and the "BMac"
// folder with ".mcb" files, new macros from the generator (CNewBulletDlg), movement rows with
// signed X and Y amounts, hold times shown with their key, recoil import and export, and at
// most 2000 macros ("The number of bullet is up to the maximum"). Like the macro page it
// signals macroRenamed, after which the button captions that name recoil macros are read again.
#include "ui/pages/MacroDlg.h"

class CBulletDlg : public CMacroDlg {
    Q_OBJECT
public:
    explicit CBulletDlg(QWidget* parent = nullptr) : CMacroDlg(parent, MakeRecoilMacroPolicy()) {}
};
