/*
 * Keeps a vector of rows, each with a text and a profile id, and paints them downwards at one
 * fixed row height. Changes to rows, texts, colours or selection schedule a repaint, and
 * paintEvent() then reads the whole state afresh. A row number is a plain vector index, so
 * deletion and selection have to keep m_selected at -1 or at a valid index. A left press is turned
 * into a row through the same row height that ItemRect() uses.
 */
#include "ui/main/ProfileList.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/GlobalVar.h"
#include "ui/skin/SkinImage.h"

CProfileList::CProfileList(QWidget* parent) : QWidget(parent) {}

void CProfileList::SetColours(Colour background, Colour item, Colour text, Colour selectedText) {
    m_clrBkg = background;
    m_clrItem = item;
    m_clrText = text;
    m_clrTextSel = selectedText;
    update();
}

void CProfileList::SetIcon(const QImage& icon, int width, int height) {
    m_icon = icon;
    m_iconSize = QSize(width, height);
}

int CProfileList::InsertItem(const std::string& text, uint32_t profileId) {
    m_items.push_back({text, profileId});
    update();
    return int(m_items.size()) - 1;
}

void CProfileList::DeleteItem(int row) {
    if (row < 0 || row >= Count()) return;
    m_items.erase(m_items.begin() + row);
    // Rows behind the erased one move up by one. With row 3 selected, deleting row 1 makes the
    // selection 2, deleting row 3 leaves none (-1), and deleting row 5 changes nothing.
    if (m_selected == row)
        m_selected = -1;
    else if (m_selected > row)
        --m_selected;
    update();
}

void CProfileList::DeleteAllItems() {
    m_items.clear();
    m_selected = -1;
    update();
}

void CProfileList::SetItemText(int row, const std::string& text) {
    if (row < 0 || row >= Count()) return;
    m_items[size_t(row)].text = text;
    update();
}

// A row out of range clears the selection. No signal is emitted here, so a selection made by the
// program does not look like a click.
void CProfileList::SelectItem(int row) {
    m_selected = (row >= 0 && row < Count()) ? row : -1;
    update();
}

std::string CProfileList::ItemText(int row) const {
    return row >= 0 && row < Count() ? m_items[size_t(row)].text : std::string();
}

uint32_t CProfileList::ItemProfileId(int row) const {
    return row >= 0 && row < Count() ? m_items[size_t(row)].profileId : 0;
}

// With duplicate identifiers the lowest row is returned.
int CProfileList::FindProfile(uint32_t profileId) const {
    for (int i = 0; i < Count(); ++i)
        if (m_items[size_t(i)].profileId == profileId) return i;
    return -1;
}

// The row is not checked against the count. At a height of 20, row 3 covers y 60 to 79.
QRect CProfileList::ItemRect(int row) const {
    return QRect(0, row * m_itemHeight, width(), m_itemHeight);
}

QColor CProfileList::SelectionColour() const {
    // A selection colour equal to the background would hide the selected row (and its text,
    // when that is the background colour too): the pressed-button colour marks it then.
    return ToQColor(m_clrItem == m_clrBkg ? gVar.clrBtnTxtDn : m_clrItem);
}

void CProfileList::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(m_clrBkg));
    for (int i = 0; i < Count(); ++i) {
        const QRect r = ItemRect(i);
        // Rows are laid out downwards, so the first one below the widget ends the loop for the
        // rest too.
        if (r.top() > height()) break;
        if (i == m_selected) p.fillRect(r, SelectionColour());
        int textLeft = 4;
        if (!m_icon.isNull()) {
            // The icon is centred in the row: 16 pixels high in a row of 20, it starts 2 pixels
            // below the row's top.
            const QRect iconRect(4, r.top() + (r.height() - m_iconSize.height()) / 2,
                                 m_iconSize.width(), m_iconSize.height());
            p.drawImage(iconRect, m_icon);
            // QRect::right() is the last pixel inside: an icon 16 wide at x 4 ends at 19, so the
            // text starts at 25.
            textLeft = iconRect.right() + 6;
        }
        p.setPen(ToQColor(i == m_selected ? m_clrTextSel : m_clrText));
        const QRect textRect(textLeft, r.top(), r.width() - textLeft - 2, r.height());
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(QString::fromStdString(m_items[size_t(i)].text),
                                              Qt::ElideRight, textRect.width()));
    }
}

void CProfileList::mousePressEvent(QMouseEvent* event) {
    // The height test also protects the division below from zero.
    if (event->button() != Qt::LeftButton || m_itemHeight <= 0) return;
    const int row = int(event->position().y()) / m_itemHeight;
    if (row < 0 || row >= Count() || row == m_selected) return;
    // Selected first, so that a slot of itemClicked() already reads the new row from Selected().
    SelectItem(row);
    emit itemClicked(row);
}
