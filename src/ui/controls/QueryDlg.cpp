#include "ui/controls/QueryDlg.h"

#include <QPainter>
#include <QRegularExpressionValidator>

#include "core/GlobalVar.h"
#include "ui/controls/TextFit.h"

namespace {

void StyleNumberEdit(QLineEdit* edit, const QFont& font) {
    edit->setFont(font);
    // The pattern also accepts an empty text and a lone "-", so accepted input need not be a
    // number; the OK handler stores 0 for those.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9]*"), edit));
    edit->setStyleSheet(
        "QLineEdit { background: #0b0d11; color: #c8c8c8; border: 1px solid "
        "#2b313d; padding: 0 4px; }");
}

}  // namespace

// The count is clamped because it indexes two-element arrays: a count of 5 gives two fields, 0
// gives one.
CQueryDlg::CQueryDlg(QWidget* owner, std::vector<std::string> labels, int count,
                     std::array<int32_t, 2> values)
    : CSkinDialog(owner),
      m_labels(std::move(labels)),
      m_count(std::clamp(count, 1, 2)),
      m_values(values),
      m_ok(this),
      m_cancel(this) {}

void CQueryDlg::Build() {
    const int w = width(), h = height();
    MakeTextButton(m_ok, w - 288, h - 47, Text("tc_ok", "OK"));
    MakeTextButton(m_cancel, w - 154, h - 47, Text("tc_cancel", "Cancel"));
    const QRect one((w - 420) / 2, 130, 420, 24);
    const QRect two[2] = {QRect(QPoint(40, 140), QPoint(219, 163)),
                          QRect(QPoint(250, 140), QPoint(459, 163))};
    for (int i = 0; i < m_count; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(i == 0 ? "edit547" : "edit548");
        edit->setGeometry(m_count == 1 ? one : two[i]);
        StyleNumberEdit(edit, m_dialogFont);
        edit->setText(QString::number(m_values[size_t(i)]));
        m_edits[size_t(i)] = edit;
    }
    connect(&m_ok, &CPngBtn::clicked, this, [this] {
        for (int i = 0; i < m_count; ++i) {
            bool ok = false;
            const int value = m_edits[size_t(i)]->text().toInt(&ok, 10);
            m_values[size_t(i)] = ok ? value : 0;
        }
        Confirm();
    });
    auto cancel = [this] {
        m_values = {0, 0};
        done(kCancel);
    };
    connect(&m_cancel, &CPngBtn::clicked, this, cancel);
    disconnect(&CloseButton(), nullptr, this, nullptr);
    connect(&CloseButton(), &CPngBtn::clicked, this, cancel);
}

void CQueryDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBackground(p);
    PaintTitle(p);
    p.setFont(gAppFont ? *gAppFont : m_dialogFont);
    p.setPen(ToQColor(gVar.clrTxt == 0 ? 0xC8C8C8 : gVar.clrTxt));
    for (int i = 0; i < m_count && i < int(m_labels.size()); ++i) {
        if (!m_edits[size_t(i)]) continue;
        const QRect e = m_edits[size_t(i)]->geometry();
        const QFont font = p.font();
        const FittedText label =
            FitTextToWidth(font, QString::fromStdString(m_labels[size_t(i)]), e.width(), this);
        p.setFont(label.font);
        p.drawText(QRect(e.left(), e.top() - 26, e.width(), 22),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label.text);
        p.setFont(font);
    }
}

int RunQuery(QWidget* owner, const std::vector<std::string>& labels, int count, int32_t* values) {
    // The second number is read and written just for a count above 1, so a caller asking for one
    // number may pass a single int.
    std::array<int32_t, 2> start{values[0], count > 1 ? values[1] : 0};
    CQueryDlg dlg(owner, labels, count, start);
    const int result = dlg.exec();
    if (result != CSkinDialog::kOk) return 2;
    values[0] = dlg.Values()[0];
    if (count > 1) values[1] = dlg.Values()[1];
    return 1;
}
