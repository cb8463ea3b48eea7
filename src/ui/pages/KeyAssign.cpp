/*
 * Turns the list of function entries into menu items linked to their submenu header by index, and
 * works out where the menu opens.
 */
#include "ui/pages/KeyAssign.h"

#include <map>
#include <string>

#include "text/Catalogue.h"

namespace keyassign {

FunctionMenu BuildFunctionMenu(const MenuInputs& in) {
    FunctionMenu menu;
    auto add = [&menu](uint32_t parent, uint32_t id, const std::string& text) {
        AddMenuItem(menu.items, parent, menu.items.size(), id, text);
        if (parent == kMenuTopLevel) ++menu.topLevel;
    };
    std::map<std::string, uint32_t> headers;  // submenu text id -> the header's index
    for (const MenuEntry& e : FunctionMenuEntries(in)) {
        const std::string text = e.textId.empty() ? e.text : Tc(e.textId);
        if (e.submenu.empty()) {
            add(kMenuTopLevel, e.code, text);
            continue;
        }
        // The first entry of a submenu creates its header, and later ones reuse it. The index is
        // read before add() appends the header, so it is the header's own position.
        auto header = headers.find(e.submenu);
        if (header == headers.end()) {
            header = headers.emplace(e.submenu, uint32_t(menu.items.size())).first;
            add(kMenuTopLevel, 0, Tc(e.submenu));
        }
        add(header->second, e.code, text);
    }
    return menu;
}

QPoint MenuPosition(const QRect& button, int rows, int rowHeight, int screenBottom) {
    const int height = rows * rowHeight;
    const int below = button.bottom() + 1;
    // With below 700, 10 rows of 24 and a screen bottom of 900, 940 passes it and the menu opens
    // upwards; an exact fit stays below.
    if (below + height > screenBottom) return QPoint(button.left(), button.top() - height);
    return QPoint(button.left(), below);
}

}  // namespace keyassign
