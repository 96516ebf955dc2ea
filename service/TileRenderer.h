#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

namespace kit::geo {
class StateOutlines;
}

namespace plenx::service {

// Slippy-map tiles (256 x 256 PNG, Web-Mercator z/x/y) drawn from the state outlines in the data
// folder (map/us-states.outlines), so the app's tiled map works against the local service alone.
// Safe to call from the server's threads.
class TileRenderer {
public:
    static constexpr int kMaxZoom = 19;

    explicit TileRenderer(const QString& dataDir);
    ~TileRenderer();

    bool hasOutlines() const { return m_outlines != nullptr; }
    // Empty for a tile outside the grid of its zoom.
    QByteArray renderPng(int z, int x, int y) const;

private:
    std::shared_ptr<const kit::geo::StateOutlines> m_outlines;
};

} // namespace plenx::service
