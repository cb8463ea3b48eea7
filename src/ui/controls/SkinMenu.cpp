/*
 * Runs a popup menu whose entries sit in one flat list and name their parent by index.
 * OpenSkinMenu picks the top-level rows and creates the root window; hovering, a click or a key on
 * a row with sub-entries opens a side menu, which is another SkinMenu over the same list with
 * different rows. The root is held in a guarded pointer shared by this code, and a side menu hangs
 * from its parent's m_side, so closing works downwards from either. A choice made at any depth is
 * emitted by the root with the root's tag, and then the whole chain is closed.
 */
#include "ui/controls/SkinMenu.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <array>

#include "core/GlobalVar.h"
#include "core/TextUtil.h"
#include "ui/controls/TextFit.h"
#include "ui/skin/SkinImage.h"

namespace {

// Normal, hover, pressed for plain entries, then the same for entries with sub-entries.
struct MenuPictures {
    // Indexed as 4 for a row with sub-entries, plus the state 0 to 2: such a row when pressed
    // draws images[6].
    std::array<QImage, 8> images;
    // Set even when a picture could not be loaded, so opening a menu does not try again; rows
    // without a picture get a flat fill.
    bool loaded = false;
};

MenuPictures& Pictures() {
    static MenuPictures pictures;
    return pictures;
}

// Holds the root, not a side menu. The QPointer turns null when the widget is destroyed, so a menu
// that Qt closes and deletes leaves no dangling pointer.
QPointer<SkinMenu>& Current() {
    static QPointer<SkinMenu> current;
    return current;
}

constexpr int kTextChars = 40;
// The frame colour the menus are drawn with.
constexpr Colour kFrameColour = 0x505050;

// A picture stretched to the row: the edges keep their pixels, the middle is stretched.
void DrawRow(QPainter& p, const QImage& image, const QRect& row) {
    if (image.isNull()) return;
    // An edge takes at most a third of the picture, so the two edges of a narrow one cannot
    // overlap: 30 pixels give 10 + 10 + 10, 90 pixels give 16 + 58 + 16.
    const int edge = std::min(16, image.width() / 3);
    const int h = image.height();
    p.drawImage(QRect(row.left(), row.top(), edge, row.height()), image, QRect(0, 0, edge, h));
    p.drawImage(QRect(row.left() + edge, row.top(), row.width() - 2 * edge, row.height()), image,
                QRect(edge, 0, image.width() - 2 * edge, h));
    // QRect::right() is the last pixel inside, hence the + 1: in a row 100 wide starting at 0, an
    // edge of 16 begins at 99 - 16 + 1 = 84.
    p.drawImage(QRect(row.right() - edge + 1, row.top(), edge, row.height()), image,
                QRect(image.width() - edge, 0, edge, h));
}

}  // namespace

// Slots skipped by the growth hold default entries, which count as top-level rows with an empty
// text; an entry already at the index is replaced.
void AddMenuItem(std::vector<MenuItem>& items, uint32_t parent, size_t index, uint32_t id,
                 std::string_view text) {
    if (items.size() <= index) items.resize(index + 1);
    items[index] = MenuItem{parent, id, CutToBuffer(text, kTextChars)};
}

void LoadMenuLibrary() {
    const char* names[8] = {"menu_nr.bmp",    "menu_ov.bmp",    "menu_ov.bmp",    "menu_nr.bmp",
                            "menusub_nr.bmp", "menusub_ov.bmp", "menusub_ov.bmp", "menusub_nr.bmp"};
    MenuPictures& pictures = Pictures();
    for (int i = 0; i < 8; ++i) pictures.images[i] = LoadSkinImage(names[i]);
    pictures.loaded = true;
}

MenuColours ConfiguredMenuColours() {
    return MenuColours{gVar.clrMenuTxtNr, gVar.clrMenuTxtOv, gVar.clrMenuTxtDn};
}

SkinMenu* OpenMenu() {
    return Current().data();
}

// Also called from the menu's own event handlers, so the object must outlive the call: deleteLater
// defers the deletion. The pointer is cleared first, so OpenMenu reports none at once.
void DestroyPoplix() {
    if (SkinMenu* menu = Current().data()) {
        Current().clear();
        menu->hide();
        menu->deleteLater();
    }
}

SkinMenu* OpenSkinMenu(const QFont* font, int count, QWidget* owner, int width, QPoint screenPoint,
                       const MenuColours& colours, int tag, const std::vector<MenuItem>& items) {
    // Comes before the checks, so the old menu closes even when null is returned.
    DestroyPoplix();
    if (!Pictures().loaded) LoadMenuLibrary();
    const int n = std::min<int>(count, int(items.size()));
    if (n <= 0 || width <= 0) return nullptr;
    const std::vector<MenuItem> used(items.begin(), items.begin() + n);
    std::vector<int> rows;
    // A parent index outside the used entries makes the entry top-level, so it stays reachable:
    // with n = 3, a parent of 7 counts as none.
    for (int i = 0; i < n; ++i)
        if (used[i].parent == kMenuTopLevel || used[i].parent >= uint32_t(n)) rows.push_back(i);
    // Happens when the entries name only each other as parents, such as 0 under 1 and 1 under 0.
    if (rows.empty()) return nullptr;
    QFont menuFont;
    if (font) {
        menuFont = *font;
    } else {
        menuFont.setPixelSize(13);
    }
    auto* menu = new SkinMenu(nullptr, owner, used, rows, width, colours, tag, menuFont);
    menu->move(screenPoint);
    Current() = menu;
    menu->show();
    menu->setFocus();
    return menu;
}

// The window gets no Qt parent; m_parentMenu is a plain link, and the lifetime is managed through
// m_side and deleteLater.
SkinMenu::SkinMenu(SkinMenu* parentMenu, QWidget* owner, const std::vector<MenuItem>& items,
                   std::vector<int> rows, int width, const MenuColours& colours, int tag,
                   const QFont& font)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      m_parentMenu(parentMenu),
      m_owner(owner),
      m_items(items),
      m_rows(std::move(rows)),
      m_colours(colours),
      m_tag(tag),
      m_font(font) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Without tracking, moves arrive only while a button is held, and the hot row would not follow
    // the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The menu grows to its widest text, so no entry is cut in any language.
    resize(std::max(width, WidestRow()), int(m_rows.size()) * kMenuItemHeight);
}

// Uses the margins that paintEvent takes off a row, so both must change together. A plain text 100
// pixels wide asks for 100 + 10 + 6 + 1 = 117.
int SkinMenu::WidestRow() const {
    const QFontMetrics metrics(m_font);
    int widest = 0;
    for (int row = 0; row < RowCount(); ++row) {
        const int margins = kTextLeft + (RowHasChildren(row) ? kTextRightSub : kTextRight);
        widest = std::max(widest, metrics.horizontalAdvance(RowText(row)) + margins + 1);
    }
    return widest;
}

// The side menu is no Qt child, so it would outlive this one; its own destructor passes the
// deletion further down.
SkinMenu::~SkinMenu() {
    if (m_side) m_side->deleteLater();
}

QString SkinMenu::RowText(int row) const {
    if (row < 0 || row >= RowCount()) return {};
    return QString::fromStdString(m_items[m_rows[row]].text);
}

std::optional<QString> SkinMenu::UiCaption() const {
    QStringList rows;
    for (int row = 0; row < RowCount(); ++row) rows << RowText(row);
    return rows.join('\n');
}

// A row is a position in this menu; m_rows turns it into an index into m_items, which is what the
// parent fields hold.
bool SkinMenu::RowHasChildren(int row) const {
    if (row < 0 || row >= RowCount()) return false;
    const uint32_t index = uint32_t(m_rows[row]);
    for (const MenuItem& item : m_items)
        if (item.parent == index) return true;
    return false;
}

SkinMenu* SkinMenu::Root() {
    SkinMenu* menu = this;
    while (menu->m_parentMenu) menu = menu->m_parentMenu;
    return menu;
}

// Returns -1 outside the rows. The rectangle test has to come first, since a y of -5 divided by 20
// would give row 0.
int SkinMenu::RowAt(QPoint pos) const {
    if (!rect().contains(pos)) return -1;
    const int row = pos.y() / kMenuItemHeight;
    return row < RowCount() ? row : -1;
}

void SkinMenu::SetHot(int row) {
    if (row == m_hot) return;
    m_hot = row;
    update();
}

void SkinMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(m_font);
    const MenuPictures& pictures = Pictures();
    for (int row = 0; row < RowCount(); ++row) {
        const bool sub = RowHasChildren(row);
        // The row that owns the open side menu stays lit while the pointer is over that side menu.
        const bool hot = row == m_hot || (m_side && row == m_sideRow);
        const int state = hot ? (m_pressed ? 2 : 1) : 0;
        const QRect r = RowRect(row);
        const QImage& picture = pictures.images[(sub ? 4 : 0) + state];
        if (picture.isNull())
            p.fillRect(r, hot ? QColor(0x30, 0x36, 0x42) : QColor(0x14, 0x17, 0x1d));
        else
            DrawRow(p, picture, r);
        const Colour colour =
            state == 2 ? m_colours.pressed : (state == 1 ? m_colours.hover : m_colours.normal);
        p.setPen(ToQColor(colour));
        const QRect textRect = r.adjusted(kTextLeft, 0, sub ? -kTextRightSub : -kTextRight, 0);
        const FittedText fitted = FitTextToWidth(m_font, RowText(row), textRect.width(), this);
        p.setFont(fitted.font);
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, fitted.text);
        p.setFont(m_font);
    }
    p.setPen(ToQColor(kFrameColour));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void SkinMenu::OpenSide(int row, bool selectFirst) {
    // Mouse moves within the owning row end here, so the side menu is not rebuilt at each of them.
    if (m_side && m_sideRow == row) {
        if (selectFirst) m_side->SetHot(0);
        return;
    }
    CloseSide();
    if (!RowHasChildren(row)) return;
    std::vector<int> rows;
    for (int i = 0; i < int(m_items.size()); ++i)
        if (m_items[i].parent == uint32_t(m_rows[row])) rows.push_back(i);
    // Gets the complete entry list because parent indices refer to it; this is also what lets
    // deeper levels open the same way.
    m_side = new SkinMenu(this, m_owner, m_items, rows, width(), m_colours, m_tag, m_font);
    m_sideRow = row;
    // Overlaps this menu by 2 pixels and lines up with the owning row: row 3 starts at y = 60.
    m_side->move(mapToGlobal(QPoint(width() - 2, row * kMenuItemHeight)));
    m_side->show();
    if (selectFirst) {
        m_side->SetHot(0);
        m_side->setFocus();
    }
    update();
}

// Closes the deepest level first, and does no harm when nothing is open.
void SkinMenu::CloseSide() {
    if (m_side) {
        m_side->CloseSide();
        m_side->hide();
        m_side->deleteLater();
        m_side.clear();
    }
    m_sideRow = -1;
    update();
}

void SkinMenu::Choose(int row) {
    if (row < 0 || row >= RowCount()) return;
    if (RowHasChildren(row)) {
        OpenSide(row, true);
        return;
    }
    const int id = int(m_items[m_rows[row]].id);
    SkinMenu* root = Root();
    const int tag = root->m_tag;
    QPointer<SkinMenu> guard(root);
    emit root->chosen(id, tag);
    // A receiver of the signal may have closed this menu or opened another. The guard tells
    // whether the root still exists, the comparison whether it is still the open one, so a new
    // menu is left alone.
    if (guard && Current() == guard) DestroyPoplix();
}

void SkinMenu::mouseMoveEvent(QMouseEvent* event) {
    const int row = RowAt(event->position().toPoint());
    // Outside the rows nothing changes, which keeps the side menu open while the pointer travels
    // to it.
    if (row >= 0) {
        SetHot(row);
        if (RowHasChildren(row))
            OpenSide(row, false);
        else if (m_side)
            CloseSide();
    }
}

// A popup window grabs the mouse, so presses beside it arrive here too, with a position outside
// rect().
void SkinMenu::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (!rect().contains(pos)) {
        // A press outside every menu dismisses them all without a choice.
        QWidget* under = QApplication::widgetAt(event->globalPosition().toPoint());
        if (m_parentMenu && under == m_parentMenu)
            m_parentMenu->CloseSide();
        else
            DestroyPoplix();
        return;
    }
    m_pressed = true;
    update();
}

void SkinMenu::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPressed = m_pressed;
    m_pressed = false;
    const int row = RowAt(event->position().toPoint());
    if (row >= 0 && (wasPressed || event->button() == Qt::LeftButton)) {
        // The row under the release counts, not the one under the press, so the user can press,
        // drag and let go.
        if (event->button() == Qt::LeftButton) Choose(row);
    }
    update();
}

void SkinMenu::leaveEvent(QEvent*) {
    if (!m_side) SetHot(-1);
}

void SkinMenu::keyPressEvent(QKeyEvent* event) {
    const int n = RowCount();
    switch (event->key()) {
        case Qt::Key_Down:
            // From no hot row Down goes to the first; from the last it wraps, with 4 rows from 3
            // to 0. The division needs n >= 1, which holds because no menu is created without
            // rows.
            SetHot(m_hot < 0 ? 0 : (m_hot + 1) % n);
            break;
        case Qt::Key_Up:
            SetHot(m_hot <= 0 ? n - 1 : m_hot - 1);
            break;
        case Qt::Key_Home:
            SetHot(0);
            break;
        case Qt::Key_End:
            SetHot(n - 1);
            break;
        case Qt::Key_Right:
            if (RowHasChildren(m_hot)) OpenSide(m_hot, true);
            break;
        case Qt::Key_Left:
            if (m_parentMenu) {
                SkinMenu* parent = m_parentMenu;
                // This hides the current menu but only schedules its deletion, so the handler can
                // finish; the focus then goes back so that the arrows work in the parent.
                parent->CloseSide();
                parent->setFocus();
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            Choose(m_hot);
            break;
        case Qt::Key_Escape:
            if (m_parentMenu) {
                SkinMenu* parent = m_parentMenu;
                parent->CloseSide();
                parent->setFocus();
            } else {
                DestroyPoplix();
            }
            break;
        default:
            break;
    }
    event->accept();
}
