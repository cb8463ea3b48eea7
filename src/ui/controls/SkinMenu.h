#pragma once
// The skinned popup menu. One menu is open at a time; entries may have sub-entries shown in a
// side menu under their parent; the choice is reported with the entry's identifier and the tag
// the opener gave. Mouse and keyboard (arrows, Enter, Escape) both work.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Geometry.h"
#include "ui/controls/UiMapInfo.h"

// One entry: the index of its parent entry (kMenuTopLevel for none), its identifier, its text
// (40 characters with the terminator; longer texts are cut to 39).
constexpr uint32_t kMenuTopLevel = 255;
struct MenuItem {
    uint32_t parent = kMenuTopLevel;
    uint32_t id = 0;
    std::string text;
};

// Fills the entry at index (the list grows when needed).
void AddMenuItem(std::vector<MenuItem>& items, uint32_t parent, size_t index, uint32_t id,
                 std::string_view text);

// Prepares the menu pictures of the skin folder; done once at start-up (and after a skin
// change). Menus opened before use the pictures of the active skin at that moment.
void LoadMenuLibrary();

class SkinMenu;

struct MenuColours {
    Colour normal = 0xC8C8C8;
    Colour hover = 0xFFFFFF;
    Colour pressed = 0xC89C43;
};

// Opens a menu of count entries with its top-left corner at screenPoint; width in pixels.
// Closes any menu that is open. Returns the menu (connect to its chosen signal), or null when
// nothing opens (no entries).
SkinMenu* OpenSkinMenu(const QFont* font, int count, QWidget* owner, int width, QPoint screenPoint,
                       const MenuColours& colours, int tag, const std::vector<MenuItem>& items);
// The text colours of the configuration (Menu_txt_clr_nr, _ov, _dn).
MenuColours ConfiguredMenuColours();
// Closes the open menu, if any; always safe.
void DestroyPoplix();
// The open menu (the top-level one), or null.
SkinMenu* OpenMenu();

constexpr int kMenuItemHeight = 20;

class SkinMenu : public QWidget, public UiMapInfo {
    Q_OBJECT
public:
    // The UI map shows the rows' texts, one line each.
    std::optional<QString> UiCaption() const override;

    // Row entries are indices into items; parentRow is the owning row of a side menu.
    SkinMenu(SkinMenu* parentMenu, QWidget* owner, const std::vector<MenuItem>& items,
             std::vector<int> rows, int width, const MenuColours& colours, int tag,
             const QFont& font);
    ~SkinMenu() override;

    int Tag() const { return m_tag; }
    int RowCount() const { return int(m_rows.size()); }
    int HotRow() const { return m_hot; }
    QString RowText(int row) const;
    bool RowHasChildren(int row) const;
    SkinMenu* SideMenu() const { return m_side; }
    QRect RowRect(int row) const {
        return QRect(0, row * kMenuItemHeight, width(), kMenuItemHeight);
    }

signals:
    // The user chose the entry with this identifier in the menu opened with this tag.
    void chosen(int id, int tag);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Room beside a row's text: on the left, on the right, and on the right of a row with a
    // side menu (its arrow).
    static constexpr int kTextLeft = 10, kTextRight = 6, kTextRightSub = 20;
    int WidestRow() const;
    int RowAt(QPoint pos) const;
    void SetHot(int row);
    void OpenSide(int row, bool selectFirst);
    void CloseSide();
    void Choose(int row);
    SkinMenu* Root();

    SkinMenu* m_parentMenu;
    QPointer<QWidget> m_owner;
    std::vector<MenuItem> m_items;
    std::vector<int> m_rows;
    MenuColours m_colours;
    int m_tag;
    QFont m_font;
    int m_hot = -1;
    bool m_pressed = false;
    QPointer<SkinMenu> m_side;
    int m_sideRow = -1;
};
