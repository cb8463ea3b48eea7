#pragma once
// CTreeCtrlEx: the owner-painted tree of the profile list and the macro lists. It paints every
// row itself (background piece, selection, expander pictures, icons, texts), keeps one record per
// item and tells its owner about clicks with signals (all delivered after the event, as posted):
//   itemPressed       left press on an item (or on empty space when allowed)
//   itemDoubleClicked double click on an item (which also expands or collapses it)
//   rightReleased     right-button release
//   deleteReleased    release of the Delete key while the tree has the focus (item 0)
#include <QAbstractScrollArea>
#include <QFont>
#include <QImage>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "ui/controls/MyList.h"

using TreeItem = uint32_t;  // 0 = none
constexpr TreeItem kTreeRoot = 0xFFFF0000u;
constexpr TreeItem kTreeFirst = 0xFFFF0001u;
constexpr TreeItem kTreeLast = 0xFFFF0002u;

struct TreeItemRecord {
    TreeItem item = 0;
    QImage icon;
    int32_t reserved = 0;
    bool ownsIcon = false;
    int32_t value = 0;  // the owner's key (a profile or macro identifier)
    int32_t value2 = 0;
    int32_t kind = 1;  // 1 leaf, 2 group
    int32_t textIndent = 0;
    bool expanded = false;
};

enum class TreeExpand { Collapse, Expand, Toggle };

class CTreeCtrlEx : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kIndent = 19;

    explicit CTreeCtrlEx(QWidget* parent = nullptr);
    ~CTreeCtrlEx() override;

    bool CreateTree(const QImage& background, const std::string& expandedPath,
                    const std::string& collapsedPath, const QRect& rect, const QRect& bgSource,
                    QWidget* parent, int controlId, const QFont* font);

    TreeItem AddItem(bool group, TreeItem parent, bool select, const QImage& icon, bool ownsIcon,
                     const std::string& text, int32_t value, int32_t value2, int32_t textIndent);
    TreeItem AddItemWithIconFile(bool group, TreeItem parent, bool select,
                                 const std::string& iconPath, const std::string& text,
                                 int32_t value, int32_t value2, int32_t textIndent);
    TreeItem InsertItemAfter(TreeItem item, bool select, bool before, const QImage& icon,
                             const std::string& text, int32_t value, int32_t value2);
    void DeleteItem(TreeItem item);
    void DeleteAll();
    void SetItem(TreeItem item, const std::string& text, int32_t value);
    void Expand(TreeExpand action, TreeItem item);
    // Calls back for each child (its own children first when recursive); stops at a non-zero
    // return, which it passes on.
    using ChildVisitor = std::function<int(TreeItem, TreeItemRecord*, const std::string&)>;
    int ForEachChild(TreeItem item, const ChildVisitor& visit, bool recursive);
    TreeItemRecord* SelectByValue(int32_t value);
    TreeItemRecord* FindRecord(TreeItem item);
    const TreeItemRecord* FindRecord(TreeItem item) const;
    // The first item whose record holds the value (0 when none), without selecting it.
    TreeItem ItemByValue(int32_t value) const;

    TreeItem Selected() const { return m_selected; }
    void SelectItem(TreeItem item);
    std::string ItemText(TreeItem item) const;
    TreeItem ParentOf(TreeItem item) const;
    int Depth(TreeItem item) const;
    int Count() const { return int(m_records.size()); }
    // The row of a visible item in viewport coordinates (empty when not shown).
    QRect ItemRect(TreeItem item) const;
    QRect ExpanderRect(TreeItem item) const;
    TreeItem HoverItem() const { return m_hover; }
    QString HoverTooltip() const { return viewport()->toolTip(); }
    // Where a shown row draws its icon and its text (viewport coordinates; empty when the item
    // is not shown or draws no icon).
    QRect IconRect(TreeItem item) const;
    QRect TextRect(TreeItem item) const;
    // Whether the item's text is cut with an ellipsis in its row.
    bool TextElided(TreeItem item) const;

    // Appearance and behaviour switches.
    // The selected row's text takes the text colour instead of the selected text colour when
    // only that one reads on the selection (kMinTextContrast).
    void SetColours(uint32_t backgroundArgb, uint32_t selectionArgb, Colour text,
                    Colour selectedText);
    static constexpr double kMinTextContrast = 3.0;
    // An icon whose colour has less contrast than this with the selection keeps the tree's
    // ground behind it on the selected row.
    static constexpr double kMinIconContrast = 1.8;
    static bool StandsOut(const QImage& icon, const QColor& fill);
    Colour SelectedTextColour() const { return m_selTextColour; }
    void SetHoverColour(uint32_t argb) { m_hoverColour = argb; }
    void SetHoverPainting(bool on) { m_hoverPainting = on; }
    void SetClicksEnabled(bool on) { m_clicksEnabled = on; }
    void SetClicksOnEmpty(bool on) { m_clicksOnEmpty = on; }
    void SetKeepSelectionOnRepeat(bool on) { m_keepSelection = on; }
    void SetItemHeight(int height);
    void SetIconSize(int width, int height) {
        m_iconW = width;
        m_iconH = height;
    }
    void SetGroupLimit(int limit) { m_groupLimit = limit; }
    void SetFrameColour(Colour colour) { m_frameColour = colour; }
    void SetVeilAlpha(int alpha) { m_veil = alpha; }
    void SetDebugFrames(bool on) { m_debugFrames = on; }
    void SetTooltipLength(int length) { m_tooltipLength = length; }
    void SetReserveIconSpace(bool on) { m_reserveIcon = on; }
    // Room between the rows' content and the tree's left and right edges.
    void SetPadding(int pixels) {
        m_padding = std::max(0, pixels);
        viewport()->update();
    }
    int ControlId() const { return m_controlId; }

signals:
    void itemPressed(int controlId, TreeItem item);
    void itemDoubleClicked(int controlId, TreeItem item);
    void rightReleased(int controlId, TreeItem item);
    void deleteReleased(int controlId, TreeItem item);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    struct Node {
        TreeItem parent = 0;
        std::vector<TreeItem> children;
        std::string text;
        bool expanded = false;
    };

    TreeItem NewHandle();
    TreeItem Insert(TreeItem parent, size_t at, const std::string& text);
    void Erase(TreeItem item);
    std::vector<TreeItem> VisibleRows() const;
    struct RowLayout {
        QRect row, expander, icon, text;
    };
    RowLayout Layout(TreeItem item, int top, int width) const;
    const QFont& FontOf(TreeItem item) const { return item == m_selected ? m_selFont : m_font; }
    TreeItem ItemAt(QPoint pos) const;
    int ItemX(TreeItem item) const;
    void UpdateScroll();
    void Post(void (CTreeCtrlEx::*signal)(int, TreeItem), TreeItem item);
    void HandleMouse(QMouseEvent* event);
    void TrackHover(QPoint pos);
    void PaintIconGround(QPainter& p, const QRect& area) const;
    void FillRow(QPainter& p, const QRect& row, const QColor& colour) const;
    int RowTop(int index) const;

    std::map<TreeItem, Node> m_nodes;
    CMyList<TreeItemRecord> m_records;
    TreeItem m_next = 1;
    TreeItem m_selected = 0;
    TreeItem m_hover = 0;
    bool m_clicksEnabled = true;
    QImage m_background;
    uint32_t m_bgColour = 0xFF000000;
    uint32_t m_selColour = 0x96FFFFFF;
    uint32_t m_hoverColour = 0xFF000000;
    int m_itemHeight = 20;
    Colour m_selTextColour = 0x000000;
    Colour m_textColour = 0xC8C8C8;
    bool m_reserveIcon = true;
    int m_tooltipLength = 20;
    int m_iconW = 0;
    int m_iconH = 0;
    bool m_hoverPainting = false;
    int m_groupLimit = 5;
    QImage m_expanded;
    QImage m_collapsed;
    bool m_debugFrames = false;
    bool m_keepSelection = true;
    int m_spacing = 2;
    int m_padding = 0;
    Colour m_frameColour = 0x646464;
    bool m_clicksOnEmpty = true;
    QFont m_font;
    QFont m_selFont;
    int m_veil = 0;
    int m_controlId = 0;
    bool m_created = false;
};
