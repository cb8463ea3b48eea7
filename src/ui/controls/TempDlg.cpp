/*
 * Offers a list of actions beside a digits-only count field and hands the result back through
 * Action() and Count(). Build creates and connects the controls: a pick in the list changes
 * m_action at once, while m_count changes in OnOk after the limit check, or becomes 0 when the
 * close button is used. The kind given to the constructor decides which of two lists is shown.
 */
#include "ui/controls/TempDlg.h"

#include <QPainter>
#include <QRegularExpressionValidator>

#include "core/GlobalVar.h"
#include "ui/controls/MsgDlg.h"

namespace {
constexpr int kMaxCount = 127;
}

CTempDlg::CTempDlg(QWidget* owner, int kind)
    : CSkinDialog(owner), m_kind(kind), m_actions(this), m_ok(this) {}

void CTempDlg::Build() {
    const int w = width(), h = height();
    // A QRect made from two points includes both, so this one is 284 - 80 + 1 = 205 wide and 24
    // high, and the menu width below is 201.
    const QRect comboRect(QPoint(80, 145), QPoint(284, 168));
    m_actions.CreatePngBtnEx(this, "keymenu_nr.png", "keymenu_ov.png", "keymenu_ov.png", comboRect,
                             CPngBtn::kPush, false, false, "");
    m_actions.SetMenuWidth(comboRect.width() - 4);
    m_actions.SetCaptionLeft(8);
    m_actions.AppendEntry(0, 245, Text("tc_scrollup", "Scroll up"));
    m_actions.AppendEntry(0, 246, Text("tc_scrolldown", "Scroll down"));
    m_actions.AppendEntry(1, 249, Text("tc_macro_msg25", "Move left"));
    m_actions.AppendEntry(1, 250, Text("tc_macro_msg26", "Move right"));
    m_actions.AppendEntry(1, 247, Text("tc_macro_msg27", "Move up"));
    m_actions.AppendEntry(1, 248, Text("tc_macro_msg28", "Move down"));
    m_actions.SetCurrentList(m_kind == 7 ? 1 : 0);
    m_actions.SelectByIndex(0);
    // The connection below does not exist yet, so the first identifier is fetched by hand;
    // otherwise Action() would stay 0 until the user picks something.
    m_action = m_actions.SelectedId();
    connect(&m_actions, &CComboBtn::chosen, this, [this](int id) {
        m_action = id;
        m_countEdit->show();
        update();
    });

    m_countEdit = new QLineEdit(this);
    m_countEdit->setObjectName("edit513");
    m_countEdit->setGeometry(QRect(QPoint(315, 145), QPoint(374, 168)));
    m_countEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_countEdit));
    m_countEdit->setStyleSheet(
        "QLineEdit { background: #000000; color: #c8c8c8; border: 1px solid "
        "#2b313d; padding: 0 4px; }");
    m_countEdit->setText("1");

    MakeTextButton(m_ok, w - 154, h - 37, Text("tc_ok", "OK"));
    connect(&m_ok, &CPngBtn::clicked, this, &CTempDlg::OnOk);
    // Drops the connections already made from the close button to this dialog, so that only the
    // handler below, which also resets the count, runs.
    disconnect(&CloseButton(), nullptr, this, nullptr);
    connect(&CloseButton(), &CPngBtn::clicked, this, [this] {
        m_count = 0;
        done(kCancel);
    });
}

void CTempDlg::OnOk() {
    bool ok = false;
    const int value = m_countEdit->text().toInt(&ok, 10);
    // The validator lets the field be empty; that does not convert and counts as 0.
    const int count = ok ? value : 0;
    if (count > kMaxCount) {
        ShowMessage("Invalid value. 0~127", this);
        // The dialog stays open and m_count keeps its earlier value: 127 passes, 128 ends here.
        return;
    }
    m_count = count;
    Confirm();
}

void CTempDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBackground(p);
    PaintTitle(p);
    p.setFont(gAppFont ? *gAppFont : m_dialogFont);
    p.setPen(ToQColor(gVar.clrTxt == 0 ? 0xC8C8C8 : gVar.clrTxt));
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    p.drawText(QRect(80, 118, 205, 22), flags,
               QString::fromStdString(Text("tc_direct", "Direction")));
    p.drawText(QRect(315, 118, 150, 22), flags,
               QString::fromStdString(Text("tc_macro_msg30", "Count")));
    p.drawText(QRect(382, 145, 100, 24), flags,
               QString::fromStdString(Text("tc_macro_msg31", "times")));
}
