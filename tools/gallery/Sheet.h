#pragma once
// A contact sheet: labelled tiles on the skin's dark ground, saved as one PNG per control family;
// every tile is also saved on its own.
#include <QImage>
#include <QString>
#include <vector>

class Sheet {
public:
    Sheet(QString outDir, QString family, int columns);
    // Adds a tile (and writes it as "<family>_<name>.png").
    void Add(const QString& name, const QImage& image);
    // Writes "sheet_<family>.png".
    bool Save() const;

private:
    struct Tile {
        QString name;
        QImage image;
    };
    QString m_outDir;
    QString m_family;
    int m_columns;
    std::vector<Tile> m_tiles;
};
