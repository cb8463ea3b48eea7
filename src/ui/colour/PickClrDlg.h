#pragma once
// CPickClrDlg: the short colour list. One swatch per colour of the mouse description's
// "PickColor" list; OK returns the colour of the selected swatch.
#include <optional>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "ui/controls/SkinDialog.h"

class CColorBtnDlg;

class CPickClrDlg : public CSkinDialog {
    Q_OBJECT
public:
    static constexpr Colour kStartColour = 0x000000FF;
    static constexpr int kSwatchWidth = 28;
    static constexpr int kSwatchTop = 90;
    static constexpr int kSwatchBottom = 118;

    CPickClrDlg(QWidget* owner, const std::string& title, const std::string& message = {});

    // The colour chosen with OK (the start colour until then).
    Colour GetColour() const { return m_colour; }
    // Runs the dialog: the colour chosen with OK; nothing when it was cancelled, when its
    // background picture is missing, or when the list offers no colour.
    static std::optional<Colour> Pick(QWidget* owner, const std::string& title,
                                      const std::string& message = {});

    // Pixels between two swatches for a list of count colours.
    static int SwatchSpacing(int count);
    int SwatchCount() const { return int(m_swatches.size()); }
    CColorBtnDlg& Swatch(int i) { return *m_swatches[size_t(i)]; }
    int Selected() const { return m_selected; }
    CPngBtn& OkButton() { return m_ok; }

protected:
    void Build() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildSwatches();
    void Select(int index);
    void OnOk();

    std::string m_message;
    Colour m_colour = kStartColour;
    std::vector<CColorBtnDlg*> m_swatches;
    int m_selected = -1;
    CPngBtn m_ok;
    CPngBtn m_cancel;
};
