#pragma once
// CLedDlg: the lighting panel of the mouse container. Three pages share this interface; the
// container makes the one the product's MsFw asks for (MakeLightingPage): the standard page
// (MsFw up to 255), the two-zone page (bits 8 to 15 equal to 3) or the signature page. Every
// edit stores at once and, with ApplyNow, sends the general block of the mode (0x02).
#include <memory>

#include "ui/pages/PageDlg.h"

class CLedDlg : public CPageDlg {
    Q_OBJECT
public:
    using CPageDlg::CPageDlg;
    // Builds the controls over the page's background (set before).
    virtual void Create() = 0;
    // The effect menus are filled again from the catalogue (language change).
    virtual void ReloadEffectNames() = 0;
    void ReloadTexts() override {
        ReloadEffectNames();
        RedescribeButtons();
        update();
    }

protected:
    // Resets the lighting of the current mode through the mouse device object; false when there
    // is no profile or device (nothing changed).
    bool ResetLightingOfMode();

signals:
    // What the lighting preview shows changed (effect, speed, brightness, direction, colours).
    void previewChanged();
};

// The lighting page of the configured product.
CLedDlg* MakeLightingPage(QWidget* parent);

// Brightness levels 1 to 4 as the pages show them ("%x %%" of 37, 80, 117, 256: 25 % to 100 %).
QString BrightnessText(int level);
