/*
 * Draws and runs a scrollable tree without a Qt model. The structure is in m_nodes, a map from
 * handle to parent, children, text and open state; the icon, values and kind of an item are in
 * m_records, joined by the same handle, so both must be kept in step. Rows are not stored:
 * VisibleRows walks the open nodes, and painting, hit tests and scrolling derive their positions
 * from it. A change of structure or open state therefore needs UpdateScroll and a repaint. Mouse
 * and Delete key reports go out through Post, after the event handler has returned.
 */
#include "ui/controls/TreeCtrlEx.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>
#include <cmath>

#include "ui/skin/SkinImage.h"

namespace {

// The top byte is the alpha, so a colour written as 0x00RRGGBB is fully transparent; callers that
// need an opaque one set that byte first.
QColor Argb(uint32_t argb) {
    return QColor(int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF),
                  int(argb >> 24));
}

// Relative luminance and contrast ratio of two opaque colours (1 = none, 21 = black on white).
double Luminance(const QColor& c) {
    // Undoes the sRGB curve before the channels are weighted: a mid grey of 128 gives about 0.22,
    // not 0.5.
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The order of the two colours does not matter, and the 0.05 keeps black from causing a division
// by zero.
double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The scroll bar in the tree's own colours: its track the background, its handle the selection.
QString ScrollBarStyle(uint32_t backgroundArgb, uint32_t selectionArgb) {
    const QColor track = Argb(backgroundArgb | 0xFF000000u);
    const QColor handle = Argb(selectionArgb | 0xFF000000u);
    return QString(
               "QScrollBar:vertical { background: %1; width: 8px; margin: 0; }"
               "QScrollBar::handle:vertical { background: %2; border-radius: 3px; "
               "min-height: 20px; }"
               "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
        .arg(track.name(), handle.name());
}

}  // namespace

CTreeCtrlEx::CTreeCtrlEx(QWidget* parent) : QAbstractScrollArea(parent) {
    // The root node has to exist before any row is counted: VisibleRows reads it with at(), which
    // throws for a missing key.
    m_nodes[kTreeRoot] = Node{};
    m_font.setPixelSize(15);
    m_font.setWeight(QFont::DemiBold);
    m_selFont = m_font;
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setStyleSheet(ScrollBarStyle(m_bgColour, m_selColour));
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    hide();
}

CTreeCtrlEx::~CTreeCtrlEx() = default;

bool CTreeCtrlEx::CreateTree(const QImage& background, const std::string& expandedPath,
                             const std::string& collapsedPath, const QRect& rect,
                             const QRect& bgSource, QWidget* parent, int controlId,
                             const QFont* font) {
    // setParent hides the widget; the show() at the end brings it back.
    if (parent && parentWidget() != parent) setParent(parent);
    setGeometry(rect);
    m_controlId = controlId;
    SetItemHeight(20);
    m_background =
        CutImagePiece(background, bgSource.x(), bgSource.y(), bgSource.width(), bgSource.height());
    m_iconW = 18;
    // Read after SetItemHeight, so the icon is not taller than the row just set.
    m_iconH = std::min(18, m_itemHeight);
    m_tooltipLength = 20;
    m_reserveIcon = false;
    // The pictures are loaded as a pair; if either path is empty, the present ones stay.
    if (!expandedPath.empty() && !collapsedPath.empty()) {
        m_expanded = LoadImageFile(expandedPath);
        m_collapsed = LoadImageFile(collapsedPath);
    }
    if (font) {
        m_font = *font;
        m_selFont = *font;
    }
    m_created = true;
    show();
    return true;
}

void CTreeCtrlEx::SetColours(uint32_t backgroundArgb, uint32_t selectionArgb, Colour text,
                             Colour selectedText) {
    m_bgColour = backgroundArgb;
    m_selColour = selectionArgb;
    m_textColour = text;
    m_selTextColour = selectedText;
    const QColor fill = Argb(selectionArgb | 0xFF000000u);
    const double selectedContrast = Contrast(ToQColor(selectedText), fill);
    // The caller's colour gives way only when it is too close to the selection fill and the normal
    // text colour does better. If both are poor and the normal one is no better, the caller's
    // colour stays.
    if (selectedContrast < kMinTextContrast && Contrast(ToQColor(text), fill) > selectedContrast)
        m_selTextColour = text;
    verticalScrollBar()->setStyleSheet(ScrollBarStyle(m_bgColour, m_selColour));
    viewport()->update();
}

void CTreeCtrlEx::SetItemHeight(int height) {
    // At least 1, because ItemAt and paintEvent divide by the height.
    m_itemHeight = std::max(1, height);
    UpdateScroll();
}

// Deleting items, even all of them, does not turn the counter back, so a handle kept by a caller
// does not come to name a newer item.
TreeItem CTreeCtrlEx::NewHandle() {
    return m_next++;
}

// Creates the node only; the caller has to add the matching record. The parent must exist, since
// operator[] would otherwise create it, and a position past the end appends.
TreeItem CTreeCtrlEx::Insert(TreeItem parent, size_t at, const std::string& text) {
    const TreeItem handle = NewHandle();
    Node node;
    node.parent = parent;
    node.text = text;
    m_nodes[handle] = node;
    auto& siblings = m_nodes[parent].children;
    siblings.insert(siblings.begin() + std::min(at, siblings.size()), handle);
    return handle;
}

// A top-level item has depth 0 and its child 1; an unknown handle gives 0 as well.
int CTreeCtrlEx::Depth(TreeItem item) const {
    int depth = 0;
    auto it = m_nodes.find(item);
    while (it != m_nodes.end() && it->second.parent != kTreeRoot && it->second.parent != 0) {
        ++depth;
        it = m_nodes.find(it->second.parent);
    }
    return depth;
}

TreeItem CTreeCtrlEx::ParentOf(TreeItem item) const {
    auto it = m_nodes.find(item);
    return it == m_nodes.end() ? 0 : it->second.parent;
}

TreeItem CTreeCtrlEx::AddItem(bool group, TreeItem parent, bool select, const QImage& icon,
                              bool ownsIcon, const std::string& text, int32_t value, int32_t value2,
                              int32_t textIndent) {
    // Callers may pass 0 for the top level.
    if (parent == 0) parent = kTreeRoot;
    if (!m_nodes.count(parent)) return 0;
    if (parent != kTreeRoot) {
        const TreeItemRecord* owner = FindRecord(parent);
        // Only a group, kind 2, can take children. The depth limit binds new groups but not plain
        // items: with m_groupLimit at 3, a group fits under a parent of depth 1 but not of depth
        // 2.
        if (!owner || owner->kind != 2) return 0;
        // The parent's ancestors must leave room for one more level.
        if (group && Depth(parent) + 1 >= m_groupLimit) return 0;
    }
    const TreeItem item = Insert(parent, m_nodes[parent].children.size(), text);
    m_records.push_back(
        TreeItemRecord{item, icon, 0, ownsIcon, value, value2, group ? 2 : 1, textIndent, false});
    if (select) {
        // The parent is opened before the selection, because SelectItem can scroll only to an item
        // that has a visible row.
        if (parent != kTreeRoot) Expand(TreeExpand::Expand, parent);
        SelectItem(item);
    }
    UpdateScroll();
    viewport()->update();
    return item;
}

TreeItem CTreeCtrlEx::AddItemWithIconFile(bool group, TreeItem parent, bool select,
                                          const std::string& iconPath, const std::string& text,
                                          int32_t value, int32_t value2, int32_t textIndent) {
    const QImage icon = LoadImageFile(iconPath);
    return AddItem(group, parent, select, icon, !icon.isNull(), text, value, value2, textIndent);
}

// Adds a plain item, kind 1, beside the given one and under the same parent; returns 0 for an
// unknown or special handle.
TreeItem CTreeCtrlEx::InsertItemAfter(TreeItem item, bool select, bool before, const QImage& icon,
                                      const std::string& text, int32_t value, int32_t value2) {
    if (item == 0 || item == kTreeRoot || item == kTreeFirst || item == kTreeLast) return 0;
    auto it = m_nodes.find(item);
    if (it == m_nodes.end()) return 0;
    const TreeItem parent = it->second.parent;
    const auto& siblings = m_nodes[parent].children;
    // Worked out before Insert, which changes this very list. With children A, B, C and item B the
    // index is 1: before gives A, new, B, C, otherwise A, B, new, C.
    const size_t index =
        size_t(std::find(siblings.begin(), siblings.end(), item) - siblings.begin());
    const TreeItem added = Insert(parent, before ? index : index + 1, text);
    m_records.push_back(TreeItemRecord{added, icon, 0, false, value, value2, 1, 0, false});
    if (select) SelectItem(added);
    UpdateScroll();
    viewport()->update();
    return added;
}

// Removes a whole branch from both stores without refreshing the view; DeleteItem does that once
// at the end.
void CTreeCtrlEx::Erase(TreeItem item) {
    auto it = m_nodes.find(item);
    if (it == m_nodes.end()) return;
    // Walks a copy, because each nested call takes its item out of the original list.
    for (TreeItem child : std::vector<TreeItem>(it->second.children)) Erase(child);
    auto& siblings = m_nodes[it->second.parent].children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
    m_records.remove_if([item](const TreeItemRecord& r) { return r.item == item; });
    // The selection and the hover must not keep the handle of an item that is gone.
    if (m_selected == item) m_selected = 0;
    if (m_hover == item) m_hover = 0;
    m_nodes.erase(item);
}

void CTreeCtrlEx::DeleteItem(TreeItem item) {
    // The root carries the top-level list and has to stay.
    if (item == kTreeRoot) return;
    Erase(item);
    UpdateScroll();
    viewport()->update();
}

void CTreeCtrlEx::DeleteAll() {
    m_records.clear();
    m_nodes.clear();
    // Put back before UpdateScroll, which needs the root to count the rows.
    m_nodes[kTreeRoot] = Node{};
    m_selected = 0;
    m_hover = 0;
    UpdateScroll();
    viewport()->update();
}

void CTreeCtrlEx::SetItem(TreeItem item, const std::string& text, int32_t value) {
    auto it = m_nodes.find(item);
    if (it == m_nodes.end()) return;
    it->second.text = text;
    if (TreeItemRecord* record = FindRecord(item)) record->value = value;
    viewport()->update();
}

void CTreeCtrlEx::Expand(TreeExpand action, TreeItem item) {
    auto it = m_nodes.find(item);
    if (it == m_nodes.end() || item == kTreeRoot) return;
    bool& expanded = it->second.expanded;
    expanded = action == TreeExpand::Expand     ? true
               : action == TreeExpand::Collapse ? false
                                                : !expanded;
    // The open state is kept twice: the node's decides which rows show, the record's is the copy
    // that callers see.
    if (TreeItemRecord* record = FindRecord(item)) record->expanded = expanded;
    UpdateScroll();
    viewport()->update();
}

// Returns the first nonzero result of the visitor, which ends the walk, or 0 when it ran to the
// end or the item is unknown. A recursive walk visits the descendants of a child before the child
// itself.
int CTreeCtrlEx::ForEachChild(TreeItem item, const ChildVisitor& visit, bool recursive) {
    if (item == 0) item = kTreeRoot;
    auto it = m_nodes.find(item);
    if (it == m_nodes.end()) return 0;
    // The copy here and the fresh lookup below let the visitor delete items during the walk; a
    // child that has gone meanwhile is skipped.
    for (TreeItem child : std::vector<TreeItem>(it->second.children)) {
        if (recursive) {
            if (const int stop = ForEachChild(child, visit, true)) return stop;
        }
        auto node = m_nodes.find(child);
        if (node == m_nodes.end()) continue;
        if (const int stop = visit(child, FindRecord(child), node->second.text.substr(0, 1024)))
            return stop;
    }
    return 0;
}

// A linear search that gives null for the root and for unknown handles. Records live in a linked
// list, so the pointer stays good while other items come and go, until its own item is deleted.
TreeItemRecord* CTreeCtrlEx::FindRecord(TreeItem item) {
    for (TreeItemRecord& record : m_records)
        if (record.item == item) return &record;
    return nullptr;
}

const TreeItemRecord* CTreeCtrlEx::FindRecord(TreeItem item) const {
    for (const TreeItemRecord& record : m_records)
        if (record.item == item) return &record;
    return nullptr;
}

// Searches in the order of creation, not in tree order, so with duplicate values the item added
// first wins.
TreeItem CTreeCtrlEx::ItemByValue(int32_t value) const {
    for (const TreeItemRecord& record : m_records)
        if (record.value == value) return record.item;
    return 0;
}

// Returns null and leaves the selection as it is when no record has the value.
TreeItemRecord* CTreeCtrlEx::SelectByValue(int32_t value) {
    for (TreeItemRecord& record : m_records) {
        if (record.value != value) continue;
        const TreeItem parent = ParentOf(record.item);
        if (parent != kTreeRoot) Expand(TreeExpand::Expand, parent);
        SelectItem(record.item);
        return &record;
    }
    return nullptr;
}

void CTreeCtrlEx::SelectItem(TreeItem item) {
    // The root or an unknown handle clears the selection.
    m_selected = m_nodes.count(item) && item != kTreeRoot ? item : 0;
    if (m_selected) {
        const QRect row = ItemRect(m_selected);
        // Scrolls only when the row is not fully in view, and then puts it just below the top
        // padding. With padding 4, rows of 20 and no scroll, row 10 has its top at 204; the new
        // value is 0 + 204 - 4 = 200, which moves the top to 4.
        if (row.isValid() && (row.top() < 0 || row.bottom() > viewport()->height()))
            verticalScrollBar()->setValue(verticalScrollBar()->value() + row.top() - m_padding);
    }
    viewport()->update();
}

std::string CTreeCtrlEx::ItemText(TreeItem item) const {
    auto it = m_nodes.find(item);
    return it == m_nodes.end() ? std::string() : it->second.text;
}

// Lists the items in screen order, depth first, leaving out what lies under a closed node. It is
// rebuilt at each call, so a loop should fetch it once.
std::vector<TreeItem> CTreeCtrlEx::VisibleRows() const {
    std::vector<TreeItem> rows;
    std::function<void(TreeItem)> walk = [&](TreeItem parent) {
        for (TreeItem child : m_nodes.at(parent).children) {
            rows.push_back(child);
            if (m_nodes.at(child).expanded) walk(child);
        }
    };
    walk(kTreeRoot);
    return rows;
}

// In viewport coordinates with the scroll included, so the rectangle may lie outside the view; it
// is empty for an item under a closed parent.
QRect CTreeCtrlEx::ItemRect(TreeItem item) const {
    const std::vector<TreeItem> rows = VisibleRows();
    const auto it = std::find(rows.begin(), rows.end(), item);
    if (it == rows.end()) return {};
    return QRect(0, RowTop(int(it - rows.begin())), viewport()->width(), m_itemHeight);
}

int CTreeCtrlEx::ItemX(TreeItem item) const {
    return (Depth(item) + 1) * kIndent;
}

QRect CTreeCtrlEx::ExpanderRect(TreeItem item) const {
    const QRect row = ItemRect(item);
    if (!row.isValid()) return {};
    return QRect(ItemX(item) - kIndent, row.top(), kIndent, row.height());
}

// The shared geometry behind paintEvent, IconRect and TextRect, so hit areas and tooltips agree
// with what is drawn. It has three forms: a group with its expander, a plain item with an icon or
// a column reserved for one, and a plain item with text only.
CTreeCtrlEx::RowLayout CTreeCtrlEx::Layout(TreeItem item, int top, int width) const {
    RowLayout l;
    l.row = QRect(0, top, width, m_itemHeight);
    const TreeItemRecord* record = FindRecord(item);
    const bool group = record && record->kind == 2;
    const bool hasIcon = record && !record->icon.isNull();
    const int indent = record ? record->textIndent : 0;
    const int x = ItemX(item) + m_padding;
    // A set icon width wins; with 0 the icon's own width is used.
    const int iconW = m_iconW > 0 ? m_iconW : (hasIcon ? record->icon.width() : 0);
    // The text ends 5 pixels (and the padding) before the right edge.
    const int textRight = width - 6 - m_padding;
    if (group) {
        l.expander = QRect(x - kIndent, top, kIndent, m_itemHeight);
        if (hasIcon) l.icon = QRect(x + m_spacing, top, iconW, m_itemHeight);
        const int after = hasIcon ? l.icon.right() + 1 + m_spacing : x + 2 * m_spacing;
        l.text = QRect(QPoint(after + indent, top), QPoint(textRight, l.row.bottom()));
    } else if (hasIcon || m_reserveIcon) {
        // A plain item has no expander, so its icon starts in that column. With m_reserveIcon the
        // cell is kept for items without an icon too.
        const QRect cell(x - kIndent, top, std::max(iconW, kIndent), m_itemHeight);
        if (hasIcon) l.icon = cell;
        l.text = QRect(QPoint(cell.right() + 1 + m_spacing + m_padding / 2 + indent, top),
                       QPoint(textRight, l.row.bottom()));
    } else {
        l.text =
            QRect(QPoint(x - kIndent + indent + m_spacing, top), QPoint(textRight, l.row.bottom()));
    }
    return l;
}

QRect CTreeCtrlEx::IconRect(TreeItem item) const {
    const QRect row = ItemRect(item);
    if (!row.isValid()) return {};
    const RowLayout l = Layout(item, row.top(), row.width());
    const TreeItemRecord* record = FindRecord(item);
    if (!record || record->icon.isNull() || !l.icon.isValid()) return {};
    QSize size = (m_iconW > 0 && m_iconH > 0) ? QSize(m_iconW, m_iconH) : record->icon.size();
    // The icon is limited to its cell and centred there; paintEvent repeats this calculation, so
    // the two must change together.
    QRect target(QPoint(0, 0), size.boundedTo(l.icon.size()));
    target.moveCenter(l.icon.center());
    return target;
}

QRect CTreeCtrlEx::TextRect(TreeItem item) const {
    const QRect row = ItemRect(item);
    return row.isValid() ? Layout(item, row.top(), row.width()).text : QRect();
}

bool CTreeCtrlEx::TextElided(TreeItem item) const {
    const QRect text = TextRect(item);
    if (!text.isValid()) return false;
    return QFontMetrics(FontOf(item)).horizontalAdvance(QString::fromStdString(ItemText(item))) >
           text.width();
}

int CTreeCtrlEx::RowTop(int index) const {
    return m_padding + index * m_itemHeight - verticalScrollBar()->value();
}

// The reverse of RowTop, with x ignored. With padding 4, rows of 20 and a scroll of 30, y = 50
// gives (50 - 4 + 30) / 20 = row 3, which covers 34 to 53.
TreeItem CTreeCtrlEx::ItemAt(QPoint pos) const {
    const int y = pos.y() - m_padding + verticalScrollBar()->value();
    // The padding above the first row belongs to no item; without this test a small negative value
    // would round to row 0.
    if (pos.y() < 0 || y < 0) return 0;
    const std::vector<TreeItem> rows = VisibleRows();
    const int index = y / m_itemHeight;
    return index < int(rows.size()) ? rows[size_t(index)] : 0;
}

// Has to run after each change of the visible rows, the row height or the viewport. Ten rows of 20
// with padding 4 make 208 pixels, so a viewport of 150 can scroll by 58.
void CTreeCtrlEx::UpdateScroll() {
    // The padding stays free above the first row and below the last.
    const int content = int(VisibleRows().size()) * m_itemHeight + 2 * m_padding;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, content - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(m_itemHeight);
}

void CTreeCtrlEx::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScroll();
}

// The background stays in place while the rows move, so everything is painted anew instead of
// shifting pixels.
void CTreeCtrlEx::scrollContentsBy(int, int) {
    viewport()->update();
}

void CTreeCtrlEx::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Selecting the same item again scrolls its row back into view.
    SelectItem(m_selected);
}

// Emits the signal from the event loop, so a receiver may delete items or open a dialog without
// returning into a running mouse handler. With this as the context, a pending call is dropped if
// the tree is destroyed. The item may be gone by the time the signal arrives.
void CTreeCtrlEx::Post(void (CTreeCtrlEx::*signal)(int, TreeItem), TreeItem item) {
    const int id = m_controlId;
    QMetaObject::invokeMethod(
        this, [this, signal, id, item] { (this->*signal)(id, item); }, Qt::QueuedConnection);
}

void CTreeCtrlEx::HandleMouse(QMouseEvent* event) {
    const QEvent::Type type = event->type();
    const bool leftPress = type == QEvent::MouseButtonPress && event->button() == Qt::LeftButton;
    const bool doubleClick =
        type == QEvent::MouseButtonDblClick && event->button() == Qt::LeftButton;
    const bool rightRelease =
        type == QEvent::MouseButtonRelease && event->button() == Qt::RightButton;
    if (!(leftPress || doubleClick || rightRelease) || !m_clicksEnabled) return;
    const QPoint pos = event->position().toPoint();
    const TreeItem hit = ItemAt(pos);
    // A click on empty ground is dropped, unless m_clicksOnEmpty is set: then it clears the
    // selection and is reported with item 0.
    if (!hit && !m_clicksOnEmpty) return;
    // Must be read before SelectItem overwrites the old selection.
    const bool repeat = hit != 0 && hit == m_selected;
    SelectItem(hit);
    if (leftPress) {
        if (hit) {
            setFocus(Qt::MouseFocusReason);
            const TreeItemRecord* record = FindRecord(hit);
            // The area left of the item's own x belongs to the expander, so a press there opens or
            // closes a group.
            if (record && record->kind == 2 && pos.x() < ItemX(hit))
                Expand(TreeExpand::Toggle, hit);
        }
        // With m_keepSelection a press on the item that is already selected is not reported.
        if (!(repeat && m_keepSelection)) Post(&CTreeCtrlEx::itemPressed, hit);
    } else if (doubleClick) {
        if (hit) Expand(TreeExpand::Toggle, hit);
        Post(&CTreeCtrlEx::itemDoubleClicked, hit);
    } else {
        Post(&CTreeCtrlEx::rightReleased, hit);
    }
}

void CTreeCtrlEx::TrackHover(QPoint pos) {
    const TreeItem item = ItemAt(pos);
    // Moves within one row end here, so the tooltip is worked out only when the item changes.
    if (item == m_hover) return;
    m_hover = item;
    QToolTip::hideText();
    // A long text, and any text its row cuts, shows whole in the tooltip.
    const QString text = QString::fromStdString(ItemText(item));
    const bool tip = item && (text.size() > m_tooltipLength || TextElided(item));
    viewport()->setToolTip(tip ? text : QString());
    if (m_hoverPainting) viewport()->update();
}

bool CTreeCtrlEx::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            HandleMouse(static_cast<QMouseEvent*>(event));
            // The event counts as handled, so the base class does not process it as well.
            return true;
        case QEvent::MouseMove:
            TrackHover(static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        case QEvent::Leave:
            m_hover = 0;
            if (m_hoverPainting) viewport()->update();
            return true;
        case QEvent::Wheel: {
            const bool handled = QAbstractScrollArea::viewportEvent(event);
            viewport()->update();
            return handled;
        }
        default:
            return QAbstractScrollArea::viewportEvent(event);
    }
}

// Swallows the keys, so the arrows neither scroll the tree nor reach the parent widget.
void CTreeCtrlEx::keyPressEvent(QKeyEvent* event) {
    event->accept();
}

void CTreeCtrlEx::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeat also sends releases; skipping them gives one report per key stroke. The item
    // sent is 0, so the receiver has to look up the selection itself.
    if (event->key() == Qt::Key_Delete && !event->isAutoRepeat())
        Post(&CTreeCtrlEx::deleteReleased, 0);
    event->accept();
}

void CTreeCtrlEx::FillRow(QPainter& p, const QRect& row, const QColor& colour) const {
    if (m_padding == 0) {
        p.fillRect(row, colour);
        return;
    }
    // With padding the band keeps half of it from the sides and has rounded ends.
    const int inset = m_padding / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(row.adjusted(inset, 0, -inset, 0)), 3, 3);
    p.restore();
}

// Tells whether the icon's mean colour has enough contrast with the fill. One opaque pixel of red
// 200 beside a fully transparent one gives 200, not 100, because clear pixels carry no weight.
bool CTreeCtrlEx::StandsOut(const QImage& icon, const QColor& fill) {
    // The icon's visible colour: its pixels weighted by their alpha.
    const QImage argb = icon.convertToFormat(QImage::Format_ARGB32);
    double r = 0, g = 0, b = 0, weight = 0;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const double a = qAlpha(line[x]) / 255.0;
            r += qRed(line[x]) * a;
            g += qGreen(line[x]) * a;
            b += qBlue(line[x]) * a;
            weight += a;
        }
    }
    // An empty or fully transparent icon has no colour to compare and needs no ground.
    if (weight == 0) return true;
    const QColor mean(int(r / weight), int(g / weight), int(b / weight));
    return Contrast(mean, fill) >= kMinIconContrast;
}

void CTreeCtrlEx::PaintIconGround(QPainter& p, const QRect& area) const {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(area), 3, 3);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(shape);
    if (!m_background.isNull()) {
        // The whole background is drawn at the same scale as in paintEvent and clipped to the
        // patch, so the patch joins its surroundings without a seam. The veil has to match as
        // well.
        p.drawImage(viewport()->rect(), m_background);
        if (m_veil) p.fillRect(area, QColor(0x1E, 0x1E, 0x1E, m_veil));
    } else {
        p.fillRect(area, Argb(m_bgColour));
    }
    p.restore();
}

void CTreeCtrlEx::paintEvent(QPaintEvent*) {
    // The rows are composed off screen and copied in one go at the end.
    QImage buffer(viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&buffer);
    if (!m_background.isNull()) {
        p.drawImage(buffer.rect(), m_background);
        if (m_veil) p.fillRect(buffer.rect(), QColor(0x1E, 0x1E, 0x1E, m_veil));
    } else {
        buffer.fill(Argb(m_bgColour));
    }
    const std::vector<TreeItem> rows = VisibleRows();
    // Skips the rows above the view: a scroll of 50 with padding 4 and rows of 20 gives 46 / 20 =
    // 2, and row 1 ends at -7.
    const int first = std::max(0, (verticalScrollBar()->value() - m_padding) / m_itemHeight);
    for (int i = first; i < int(rows.size()); ++i) {
        const TreeItem item = rows[size_t(i)];
        const int top = RowTop(i);
        // The rows below this one lie even lower, so the loop can stop.
        if (top >= buffer.height()) break;
        const RowLayout l = Layout(item, top, buffer.width());
        const QRect& row = l.row;
        const TreeItemRecord* record = FindRecord(item);
        const bool group = record && record->kind == 2;
        const bool selected = item == m_selected;
        if (selected)
            FillRow(p, row, Argb(m_selColour));
        else if (m_hoverPainting && item == m_hover)
            FillRow(p, row, Argb(m_hoverColour));
        if (group) {
            const QImage& picture = m_nodes.at(item).expanded ? m_expanded : m_collapsed;
            if (!picture.isNull())
                p.drawImage(
                    l.expander.center() - QPoint(picture.width() / 2 - 1, picture.height() / 2 - 1),
                    picture);
        }
        // Layout sets this rectangle only for a record with an icon, so record is not null in this
        // block.
        if (l.icon.isValid()) {
            QSize size =
                (m_iconW > 0 && m_iconH > 0) ? QSize(m_iconW, m_iconH) : record->icon.size();
            QRect target(QPoint(0, 0), size.boundedTo(l.icon.size()));
            target.moveCenter(l.icon.center());
            // On the selected row the icon keeps the tree's own ground around it, so an icon
            // drawn in the selection's colour stays visible.
            if (selected && !StandsOut(record->icon, Argb(m_selColour)))
                PaintIconGround(p, target.adjusted(-2, -2, 2, 2));
            p.drawImage(target, record->icon);
        }
        const QRect& text = l.text;
        const QRect& icon = l.icon;
        p.setFont(selected ? m_selFont : m_font);
        p.setPen(ToQColor(selected ? m_selTextColour : m_textColour));
        const QString label = QString::fromStdString(m_nodes.at(item).text);
        // The label is already shortened to the width of its rectangle; leaving the clip off lets
        // glyph parts that overhang show whole.
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                   p.fontMetrics().elidedText(label, Qt::ElideRight, std::max(0, text.width())));
        if (m_debugFrames) {
            p.setBrush(Qt::NoBrush);
            p.setPen(Qt::red);
            p.drawRect(row.adjusted(0, 0, -1, -1));
            p.setPen(Qt::green);
            p.drawRect(text.adjusted(0, 0, -1, -1));
            p.setPen(Qt::blue);
            if (icon.isValid()) p.drawRect(icon.adjusted(0, 0, -1, -1));
        }
    }
    // Painting on the buffer must be finished before it is drawn to the viewport.
    p.end();
    QPainter screen(viewport());
    screen.drawImage(0, 0, buffer);
    // A colour of 0 means no frame. The frame is drawn over the rows and does not scroll with
    // them.
    if (m_frameColour != 0) {
        screen.setPen(ToQColor(m_frameColour));
        screen.setBrush(Qt::NoBrush);
        screen.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
    }
}
