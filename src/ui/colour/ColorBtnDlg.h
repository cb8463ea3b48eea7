#pragma once
// CColorBtnDlg: a colour swatch. It shows one colour, reports clicks to its owner and, when
// its click mode asks for it, opens one of the two modal colour pickers. While a picker is open
// the top-level window hears that the program is busy (BusyGuard).
// Both signals are delivered after the current event (posted), as the owner's other
// notifications are.
#include <QImage>
#include <QWidget>

#include "core/Geometry.h"
#include "ui/controls/UiMapInfo.h"

class MainDialogs;

class CColorBtnDlg : public QWidget, public UiMapInfo {
    Q_OBJECT
public:
    // The UI map shows the colour as "#RRGGBB" and the selection as checked.
    std::optional<QJsonValue> UiValue() const override;
    std::optional<bool> UiChecked() const override { return IsSelected(); }
    // ReportOnly: clicks only report; SingleClick: a left press opens a picker; DoubleClick: a
    // double click opens a picker.
    enum class ClickMode { ReportOnly = 0, SingleClick = 1, DoubleClick = 2 };
    static constexpr Colour kDefaultColour = 0x0000FF00;
    static constexpr Colour kDefaultBackground = 0x00121212;
    static constexpr Colour kDefaultFrame = 0x00969696;
    static constexpr Colour kCrossColour = 0x000000FF;
    // Margin around the colour in inset style.
    static constexpr int kInset = 3;

    explicit CColorBtnDlg(QWidget* parent = nullptr);

    void SetColour(Colour c);
    Colour GetColour() const { return m_colour; }
    void SetBackgroundColour(Colour c);
    void SetFrameColour(Colour c);
    void SetClickMode(ClickMode m) { m_clickMode = m; }
    ClickMode GetClickMode() const { return m_clickMode; }
    // Drawn with the frame; the owner decides what is selected.
    void SetSelected(bool on);
    bool IsSelected() const { return m_selected; }
    // Inset style: the background colour, then the colour 3 px inside it. Otherwise the colour
    // fills the whole swatch.
    void SetInset(bool on);
    // In inset style, a red diagonal instead of the colour.
    void SetCrossed(bool on);
    // true: the picker is the colour dialog (CColorPanelDlg); false: the short colour list
    // (CPickClrDlg).
    void SetUseColourDialog(bool on) { m_useColourDialog = on; }
    void SetIndex(int i) { m_index = i; }
    int Index() const { return m_index; }
    // Where the colour dialog's messages go (null: the program's own message box).
    void SetDialogs(MainDialogs* dialogs) { m_dialogs = dialogs; }

    // The swatch as it paints itself.
    QImage Render() const;

signals:
    // Left button released on the swatch; wasNotSelected: it was not selected at that moment.
    void released(bool wasNotSelected, int index);
    // A picker opened by the swatch ended with OK; the swatch already shows the colour.
    void colourPicked(Colour colour, int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OpenPicker();
    void Changed();

    Colour m_colour = kDefaultColour;
    Colour m_background = kDefaultBackground;
    Colour m_frame = kDefaultFrame;
    ClickMode m_clickMode = ClickMode::DoubleClick;
    bool m_selected = false;
    bool m_inset = true;
    bool m_crossed = false;
    bool m_useColourDialog = true;
    int m_index = 0;
    MainDialogs* m_dialogs = nullptr;
};
