#pragma once
// The profile list of the main window: one row per profile with the profile icon and the name,
// owner-drawn in the configured list colours. A click on a row that is not selected reports it;
// a click on the selected row reports nothing.
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Geometry.h"

class CProfileList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControlId = 256;

    explicit CProfileList(QWidget* parent = nullptr);

    void SetItemHeight(int height) { m_itemHeight = height; }
    void SetColours(Colour background, Colour item, Colour text, Colour selectedText);
    void SetIcon(const QImage& icon, int width, int height);

    // Rows carry the profile identifier (the item record's value).
    int InsertItem(const std::string& text, uint32_t profileId);
    void DeleteItem(int row);
    void DeleteAllItems();
    void SetItemText(int row, const std::string& text);
    void SelectItem(int row);

    int Count() const { return int(m_items.size()); }
    int Selected() const { return m_selected; }
    std::string ItemText(int row) const;
    uint32_t ItemProfileId(int row) const;
    int FindProfile(uint32_t profileId) const;
    QRect ItemRect(int row) const;

signals:
    // A row other than the selected one was clicked (it is selected now).
    void itemClicked(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QColor SelectionColour() const;
    struct Item {
        std::string text;
        uint32_t profileId = 0;
    };
    std::vector<Item> m_items;
    int m_selected = -1;
    int m_itemHeight = 20;
    QImage m_icon;
    QSize m_iconSize;
    Colour m_clrBkg = 0, m_clrItem = 0x303030, m_clrText = 0xC8C8C8, m_clrTextSel = 0xFFFFFF;
};
