#pragma once
// CQueryDlg: asks for one or two whole numbers, each with the caller's label.
#include <QLineEdit>
#include <array>
#include <string>
#include <vector>

#include "ui/controls/SkinDialog.h"

class CQueryDlg : public CSkinDialog {
    Q_OBJECT
public:
    CQueryDlg(QWidget* owner, std::vector<std::string> labels, int count,
              std::array<int32_t, 2> values);

    const std::array<int32_t, 2>& Values() const { return m_values; }
    QLineEdit* Edit(int i) { return m_edits[size_t(i)]; }
    CPngBtn& OkButton() { return m_ok; }
    CPngBtn& CancelButton() { return m_cancel; }

protected:
    void Build() override;
    bool ClosesMenusOnDrag() const override { return true; }
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<std::string> m_labels;
    int m_count;
    std::array<int32_t, 2> m_values;
    std::array<QLineEdit*, 2> m_edits{};
    CPngBtn m_ok;
    CPngBtn m_cancel;
};

// 1 and the new values on OK, 2 on Cancel (the values are then 0).
int RunQuery(QWidget* owner, const std::vector<std::string>& labels, int count, int32_t* values);
