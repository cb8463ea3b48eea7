#pragma once
// CDpiGridDlg: one level box of the DPI page (x over y, or x alone) and, in decimal mode, of
// the lift-off page ("%0.1f" of tenths). The selected box shows the "_dn" picture and white
// text; the level the device reports is written in clrDpiMark, which wins over the selection.
#include <QImage>
#include <QWidget>

#include "ui/controls/UiMapInfo.h"

class CDpiGridDlg : public QWidget, public UiMapInfo {
    Q_OBJECT
public:
    explicit CDpiGridDlg(QWidget* parent = nullptr);

    // Loads the four pictures of the skin folder.
    void LoadImages();
    void SetBackgroundPiece(const QImage& piece);
    // Two rows (x over y) or one; the box takes its picture's height.
    void SetXYLayout(bool xy);
    bool XYLayout() const { return m_xyLayout; }
    void SetDecimalMode(bool on) { m_decimal = on; }

    void SetSelected(bool on);
    bool IsSelected() const { return m_selected; }
    void SetDeviceMark(bool on);
    bool HasDeviceMark() const { return m_deviceMark; }
    void SetValues(int x, int y);
    int X() const { return m_x; }
    int Y() const { return m_y; }
    void SetDecimalValue(int tenths);
    int DecimalValue() const { return m_decimalValue; }
    void SetIndex(int index) { m_index = index; }
    int Index() const { return m_index; }

    // The text the box shows (rows joined by '/').
    QString Text() const;
    std::optional<QJsonValue> UiValue() const override;
    std::optional<bool> UiChecked() const override { return m_selected; }

signals:
    // Left button down on the box: whether it was not selected, and its index.
    void pressed(bool wasNotSelected, int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage m_nr, m_dn, m_xyNr, m_xyDn;
    QImage m_background;
    bool m_selected = false;
    bool m_deviceMark = false;
    bool m_xyLayout = false;
    bool m_decimal = false;
    int m_x = 0;
    int m_y = 0;
    int m_decimalValue = 0;
    int m_index = 0;
};
