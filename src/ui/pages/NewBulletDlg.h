#pragma once
// CNewBulletDlg: the recoil macro generator of the trajectory page. The user gives a name, the
// number of steps, the hold time of the button, the delay after each step, the vertical
// movement per step and whether the button stays held throughout; the page makes the macro
// from it (MakeRecoilMacroFrom, profile/RecoilEdit.h).
//
// While typing, the name is cut before the first character names may not hold (with the hint
// tc_tips2) and the step count is kept at most 56, or 85 with the check box on. OK with an
// empty name keeps the dialog open.
#include <QLineEdit>
#include <array>
#include <string>

#include "profile/RecoilEdit.h"
#include "ui/controls/SkinDialog.h"

class CNewBulletDlg : public CSkinDialog {
    Q_OBJECT
public:
    enum Field { kName, kSteps, kHold, kDelay, kVertical, kFieldCount };

    explicit CNewBulletDlg(QWidget* owner);

    // After OK: the name as typed (cut as above) and the numbers as typed (0 for an empty box).
    const std::string& Name() const { return m_name; }
    const RecoilRecipe& Recipe() const { return m_recipe; }

    QLineEdit* Edit(Field field) const { return m_edits[size_t(field)]; }
    CPngBtn& HoldThroughBox() { return m_holdThrough; }
    CPngBtn& OkButton() { return m_ok; }
    CPngBtn& CancelButton() { return m_cancel; }
    CPngBtn& HintLine() { return m_hint; }

protected:
    void Build() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildEdits();
    void OnNameEdited(const QString& text);
    void LimitSteps();
    void OnOk();

    std::array<QLineEdit*, kFieldCount> m_edits{};
    std::array<QRect, kFieldCount> m_labelRects{};
    QRect m_checkLabel, m_noteRect;
    CPngBtn m_holdThrough;
    CPngBtn m_ok;
    CPngBtn m_cancel;
    CPngBtn m_hint;
    std::string m_name;
    RecoilRecipe m_recipe;
};
