#include "ui/pages/KeyMarkDlg.h"

#include <QPainter>

#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "ui/main/MainDialogs.h"
#include "ui/skin/SkinImage.h"

namespace {

// The picture over the piece of the background under it.
QImage OverBackground(const QImage& background, const QImage& picture, const QPoint& at) {
    if (picture.isNull() || background.isNull()) return picture;
    return ComposeImages(background, picture, 0, 0, picture.width(), picture.height(), at.x(),
                         at.y(), picture.width(), picture.height());
}

}  // namespace

CKeyMarkDlg::CKeyMarkDlg(QWidget* parent) : QWidget(parent) {
    setObjectName("mousePicture");
    setAccessibleName("Mouse picture");
    // Presses go to the container, which moves the window.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    for (size_t i = 0; i < m_marks.size(); ++i) {
        m_marks[i].setParent(this);
        m_marks[i].setObjectName(QString("mark%1").arg(i + 1));
        m_marks[i].setAttribute(Qt::WA_TransparentForMouseEvents);
        m_marks[i].hide();
    }
}

QImage CKeyMarkDlg::LoadPicture() {
    return LoadMouseImage("mouse_nr.png");
}

void CKeyMarkDlg::Create(const QImage& background, const QPoint& at, MainDialogs* dialogs) {
    const QImage normal = LoadPicture();
    m_imgNormal = OverBackground(background, normal, at);
    m_imgDown = OverBackground(background, LoadMouseImage("mouse_dn.png"), at);
    m_rgbNormal = BaseRgb(m_imgNormal);
    setGeometry(QRect(at, m_imgNormal.size()));

    MaskResult mask = LoadLightMask("ms_mk", normal, gVar.ms.nShowEffect != 0);
    // A mask of another size only costs the preview: the marks and the pages stay.
    if (!mask.message.empty() && dialogs) dialogs->ShowMessage(parentWidget(), mask.message);
    if (mask.status == MaskStatus::Loaded) m_mask = std::move(mask.mask);
    SetupMarks();
}

void CKeyMarkDlg::SetupMarks() {
    const SensorCfg* sensor = CurrentSensorCfg();
    m_buttonCount = sensor ? std::clamp(sensor->nKM, 0, kMarks) : 0;
    const QImage& down = m_imgDown.isNull() ? m_imgNormal : m_imgDown;
    for (int i = 0; i < kMarks; ++i) {
        CPngBtn& mark = m_marks[size_t(i)];
        const Rect r = sensor ? sensor->aMark[size_t(i)] : Rect{};
        const QRect rect = ToQRect(r).intersected(m_imgNormal.rect());
        if (i >= m_buttonCount || rect.isEmpty() || m_imgNormal.isNull()) {
            mark.hide();
            continue;
        }
        if (!mark.IsCreated())
            mark.CreatePngBtnFromImages(this, m_imgNormal, m_imgNormal, down, rect, rect,
                                        CPngBtn::kCheck);
        else
            mark.SetImages(rect, m_imgNormal, m_imgNormal, down);
        mark.setGeometry(rect);
        mark.SetCheck(i == m_highlighted);
        mark.show();
    }
}

void CKeyMarkDlg::HighlightMark(int index) {
    m_highlighted = index >= 0 && index < m_buttonCount ? index : -1;
    for (int i = 0; i < kMarks; ++i) m_marks[size_t(i)].SetCheck(i == m_highlighted);
}

void CKeyMarkDlg::paintEvent(QPaintEvent*) {
    if (m_imgNormal.isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, m_imgNormal);
}
