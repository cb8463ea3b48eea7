/*
 * Acts as a drop-down button that holds several lists of entries and shows the selected entry as
 * its caption. A left release on the button opens the current list as a menu; the menu's choice
 * arrives in OnMenuChoice, which selects the entry and then emits the signals. Selecting from code
 * takes the same path through SelectByIndex but emits nothing.
 */
#include "ui/controls/ComboBtn.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include "core/GlobalVar.h"
#include "core/TextUtil.h"
#include "ui/controls/SkinMenu.h"

CComboBtn::CComboBtn(QWidget* parent) : CPngBtn(parent) {}

void CComboBtn::AppendEntry(int list, int32_t id, const std::string& text) {
    if (list < 0 || list >= kListCount) return;
    m_lists[size_t(list)].push_back(ComboEntry{id, CutToBuffer(text, 40)});
}

// Touches only the entries: caption and selection stay as they were until the next select call.
void CComboBtn::ClearList(int list) {
    if (list >= 0 && list < kListCount) m_lists[size_t(list)].clear();
}

void CComboBtn::SetCurrentList(int list) {
    if (list >= 0 && list < kListCount) m_currentList = list;
}

// A negative index clears selection, caption and tooltip; an index past the end changes nothing.
void CComboBtn::SelectByIndex(int index) {
    if (index < 0) {
        m_selected = -1;
        m_selectedId = -1;
        SetCaption("", m_captionLeft);
        if (gVar.nBtnTips) SetTooltip("");
        return;
    }
    const CMyList<ComboEntry>& list = m_lists[size_t(m_currentList)];
    if (index >= int(list.size())) return;
    const ComboEntry& entry = *std::next(list.begin(), index);
    SetCaption(entry.text, m_captionLeft);
    m_selected = index;
    m_selectedId = entry.id;
    if (gVar.nBtnTips) SetTooltip(entry.text);
}

// Searches only the entries the menu can show; if an id occurs twice, the first one wins.
bool CComboBtn::SelectById(int32_t id) {
    int index = 0;
    for (const ComboEntry& entry : m_lists[size_t(m_currentList)]) {
        if (index >= kMaxShown) break;
        if (entry.id == id) {
            SelectByIndex(index);
            return true;
        }
        ++index;
    }
    return false;
}

SkinMenu* CComboBtn::OpenPopup() {
    std::vector<MenuItem> items;
    int n = 0;
    for (const ComboEntry& entry : m_lists[size_t(m_currentList)]) {
        if (n >= kMaxShown) break;
        AddMenuItem(items, kMenuTopLevel, size_t(n), uint32_t(entry.id), entry.text);
        ++n;
    }
    if (n == 0) return nullptr;
    const QRect button(mapToGlobal(QPoint(0, 0)), size());
    const int menuHeight = kMenuItemHeight * n;
    // The menu opens 2 px in from the button's left edge; the default width, 4 px less than the
    // button, leaves the same on the right.
    QPoint at(button.left() + 2, button.bottom() + 1);
    if (m_placement == 1) {
        at.setY(button.top() - menuHeight / 2);
    } else {
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const int usable = screen ? screen->availableGeometry().bottom() + 1 : 1 << 20;
        // For a button from y 700 to 730, a menu of 100 px and a usable area ending at 800, 830 is
        // too low, so the menu opens above at y 600.
        if (button.bottom() + 1 + menuHeight > usable) at.setY(button.top() - menuHeight);
    }
    const int width = m_menuWidth > 0 ? m_menuWidth : this->width() - 4;
    SkinMenu* menu =
        OpenSkinMenu(gAppFont, n, this, width, at, ConfiguredMenuColours(), m_currentList, items);
    if (menu) connect(menu, &SkinMenu::chosen, this, &CComboBtn::OnMenuChoice);
    return menu;
}

void CComboBtn::OnMenuChoice(int id, int) {
    DestroyPoplix();
    if (!SelectById(id)) return;
    // Both signals follow the selection, so a receiver already reads the new entry; an unknown id
    // sends neither.
    emit chosen(id);
    emit clicked(false);
}

void CComboBtn::mousePressEvent(QMouseEvent* event) {
    CPngBtn::mousePressEvent(event);
}

void CComboBtn::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The down state is read before it is reset. The base handler is not called, so clicked is
    // left to OnMenuChoice and means a choice was made.
    const bool inside = isDown() && rect().contains(event->position().toPoint());
    setDown(false);
    if (inside) OpenPopup();
}

// Swallows the second press of a double click: the button does not go down, so the release after
// it opens no second menu.
void CComboBtn::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}
