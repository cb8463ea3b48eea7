#pragma once
// The button page's function menu as a skinned menu, and where it opens. The rules behind the
// page are in profile/KeyAssign.h.
#include <QPoint>
#include <QRect>
#include <vector>

#include "profile/KeyAssign.h"
#include "ui/controls/SkinMenu.h"

namespace keyassign {

struct FunctionMenu {
    std::vector<MenuItem> items;  // top-level entries, each submenu header followed by its own
    int topLevel = 0;             // rows of the top level (submenu headers included)
};

// The function menu for the inputs (FunctionMenuEntries), texts from the catalogue.
FunctionMenu BuildFunctionMenu(const MenuInputs& in);

// Where the menu of a button opens: directly below the button, or ending at its top when its
// rows would pass the bottom of the screen area (coordinates of the screen).
QPoint MenuPosition(const QRect& buttonOnScreen, int rows, int rowHeight, int screenBottom);

}  // namespace keyassign
