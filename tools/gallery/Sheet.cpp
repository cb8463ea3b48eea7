/*
 * Collects the pictures of one family, writes each to its own file as it is added, and keeps them
 * all so that Save can lay them out in a grid. Save draws what has been added so far, so it
 * belongs after the last Add.
 */
#include "Sheet.h"

#include <QPainter>
#include <algorithm>

Sheet::Sheet(QString outDir, QString family, int columns)
    : m_outDir(std::move(outDir)), m_family(std::move(family)), m_columns(columns) {}

void Sheet::Add(const QString& name, const QImage& image) {
    m_tiles.push_back({name, image});
    image.save(m_outDir + "/" + m_family + "_" + name + ".png", "PNG");
}

bool Sheet::Save() const {
    // A family without tiles counts as success and writes nothing; it also keeps the column count
    // below from becoming 0.
    if (m_tiles.empty()) return true;
    constexpr int kPad = 16, kLabel = 18;
    int cellW = 0, cellH = 0;
    for (const Tile& t : m_tiles) {
        cellW = std::max(cellW, t.image.width());
        cellH = std::max(cellH, t.image.height());
    }
    // Small pictures still get 120 pixels, which leaves room for their labels.
    cellW = std::max(cellW, 120) + kPad;
    cellH += kPad + kLabel;
    const int columns = std::min<int>(m_columns, int(m_tiles.size()));
    // Rounds up: 7 tiles in 6 columns give (7 + 5) / 6 = 2 rows.
    const int rows = (int(m_tiles.size()) + columns - 1) / columns;
    QImage sheet(columns * cellW + kPad, rows * cellH + kPad + 28, QImage::Format_ARGB32);
    sheet.fill(QColor(0x0e, 0x10, 0x14));
    QPainter p(&sheet);
    QFont title;
    title.setPixelSize(15);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0xe6, 0xeb, 0xf2));
    p.drawText(QRect(kPad, 6, sheet.width(), 20), Qt::AlignLeft | Qt::AlignVCenter, m_family);
    QFont label;
    label.setPixelSize(11);
    p.setFont(label);
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        const int x = kPad + int(i % size_t(columns)) * cellW;
        const int y = 28 + kPad + int(i / size_t(columns)) * cellH;
        p.setPen(QColor(0x86, 0x90, 0xa2));
        p.drawText(QRect(x, y, cellW - kPad, kLabel), Qt::AlignLeft | Qt::AlignVCenter,
                   m_tiles[i].name);
        p.drawImage(QPoint(x, y + kLabel), m_tiles[i].image);
    }
    return sheet.save(m_outDir + "/sheet_" + m_family + ".png", "PNG");
}
