#pragma once
// CColorPanelDlg: the modal colour dialog. A palette of 40 colours, a rainbow bar, a preview
// square and R/G/B number boxes; OK ends it with the colour of the boxes.
#include <QDialog>
#include <QImage>
#include <array>
#include <optional>

#include "core/Geometry.h"
#include "ui/controls/PngBtn.h"

class CChannelBox;
class MainDialogs;

class CColorPanelDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kWindowRole = "VorlynMsgTopWindow";
    static constexpr int kWidth = 385;
    static constexpr int kHeight = 265;
    static constexpr const char* kTooLarge = "The maximum RGB value is 255.";
    // The palette in rows of eight, 0xRRGGBB.
    static constexpr std::array<uint32_t, 40> kPalette{
        0xFFFFFF, 0xFFC0C0, 0xFFE0C0, 0xFFFFC0, 0xC0FFC0, 0xC0FFFF, 0xC0C0FF, 0xFFC0FF,
        0xE0E0E0, 0xFF8080, 0xFFE080, 0xFFFF80, 0x80FF80, 0x80FFFF, 0x8080FF, 0xFF80FF,
        0xC0C0C0, 0xFF0000, 0xFFC000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF69B4,
        0x808080, 0xC00000, 0xFF8000, 0xC0C000, 0x00C000, 0x00C0C0, 0x0000C0, 0xC000C0,
        0x404040, 0x800000, 0x804000, 0x808000, 0x008000, 0x008080, 0x000080, 0x800080};

    // dialogs: where the "too large" warning goes (null: the program's own message box).
    CColorPanelDlg(QWidget* owner, Colour start, MainDialogs* dialogs);
    ~CColorPanelDlg() override;

    // Places the dialog's top-left corner (screen coordinates) instead of centring it over the
    // owner's window (over the screen without an owner).
    void SetPosition(QPoint topLeft) { m_position = topLeft; }
    // The colour shown (preview and boxes); after OK, the colour chosen.
    Colour GetColour() const { return m_colour; }
    // The colour chosen with OK; nothing when the dialog was cancelled.
    static std::optional<Colour> Pick(QWidget* owner, Colour start, MainDialogs* dialogs);

    CChannelBox* Box(int channel) { return m_boxes[size_t(channel)]; }
    CPngBtn& OkButton() { return m_ok; }
    CPngBtn& ExitButton() { return m_exit; }
    static QRect PaletteRect(int index);
    static QRect RainbowRect();
    static QRect PreviewRect();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildButtons();
    void BuildBoxes();
    void BuildSpots();
    void RenderCanvas();
    void ShowColour(Colour c);
    void PickAt(QPoint at);
    void OnBoxEdited(int channel);
    void OnOk();
    void WarnTooLarge();
    std::optional<Colour> BoxColour() const;

    Colour m_colour;
    MainDialogs* m_dialogs;
    std::optional<QPoint> m_position;
    QImage m_background;
    QImage m_canvas;
    CPngBtn m_exit;
    CPngBtn m_ok;
    std::array<CChannelBox*, 3> m_boxes{};
    QWidget* m_preview = nullptr;
};
