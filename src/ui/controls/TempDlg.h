#pragma once
// CTempDlg: the macro editor's small dialog: an action chosen from a list plus a count.
#include <QLineEdit>

#include "ui/controls/ComboBtn.h"
#include "ui/controls/SkinDialog.h"

class CTempDlg : public CSkinDialog {
    Q_OBJECT
public:
    // kind 6: scroll up / scroll down; kind 7: the four pointer movements.
    CTempDlg(QWidget* owner, int kind);

    int32_t Action() const { return m_action; }
    int32_t Count() const { return m_count; }
    CComboBtn& ActionButton() { return m_actions; }
    QLineEdit* CountEdit() { return m_countEdit; }
    CPngBtn& OkButton() { return m_ok; }

protected:
    void Build() override;
    bool ClosesMenusOnDrag() const override { return true; }
    void paintEvent(QPaintEvent* event) override;

private:
    void OnOk();

    int m_kind;
    int32_t m_action = 0;
    int32_t m_count = 1;
    CComboBtn m_actions;
    QLineEdit* m_countEdit = nullptr;
    CPngBtn m_ok;
};
