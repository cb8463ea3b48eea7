#pragma once
// CComboBtn: a drop-down button. Pressing it opens a skinned menu with up to 20 entries of the
// current list; choosing one makes its text the caption and tells the owner with clicked()
// (and chosen(id)). Four alternative entry lists can be held.
#include <array>
#include <string>

#include "ui/controls/MyList.h"
#include "ui/controls/PngBtn.h"

struct ComboEntry {
    int32_t id = 0;
    std::string text;  // 40 characters with the terminator; longer texts are cut to 39
};

class SkinMenu;

class CComboBtn : public CPngBtn {
    Q_OBJECT
public:
    static constexpr int kListCount = 4;
    static constexpr int kMaxShown = 20;

    explicit CComboBtn(QWidget* parent = nullptr);

    void AppendEntry(int list, int32_t id, const std::string& text);
    void ClearList(int list);
    CMyList<ComboEntry>& List(int list) { return m_lists[size_t(list)]; }
    void SetCurrentList(int list);
    int CurrentList() const { return m_currentList; }
    void SetCaptionLeft(int offset) { m_captionLeft = offset; }
    void SetMenuWidth(int width) { m_menuWidth = width; }
    void SetMenuPlacement(int placement) { m_placement = placement; }

    void SelectByIndex(int index);
    bool SelectById(int32_t id);
    int SelectedIndex() const { return m_selected; }
    int32_t SelectedId() const { return m_selectedId; }

    // Opens the menu as a left-button release does; returns it (null when the list is empty).
    SkinMenu* OpenPopup();

signals:
    void chosen(int id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void OnMenuChoice(int id, int tag);

    std::array<CMyList<ComboEntry>, kListCount> m_lists;
    int m_selected = -1;
    int m_currentList = 0;
    int m_captionLeft = 0;
    int m_menuWidth = 0;
    int m_placement = 0;
    int32_t m_selectedId = -1;
};
