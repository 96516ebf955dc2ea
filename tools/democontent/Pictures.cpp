// Logos and campus pictures drawn with QPainter. Every choice comes from a hash of the school's
// name and the picture number, so the pictures are the same on every build.
#include "DemoContent.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace plenx::democontent {

namespace {

// FNV-1a over the UTF-8 bytes. The salt is mixed into the starting value, so one name gives a
// different hash for each salt, and salt 0 leaves the usual start. Empty text returns that
// starting value.
quint32 fnv(const QString& text, quint32 salt = 0)
{
    quint32 h = 2166136261u ^ salt;
    for (char c : text.toUtf8()) {
        // The cast keeps the byte in 0 to 255. Where char is signed, a byte such as 0xE5 would
        // otherwise extend its sign into the upper 24 bits and change the hash.
        h ^= quint8(c);
        h *= 16777619u;
    }
    return h;
}

// Xorshift generator that turns one seed into a repeatable series. Each call moves the state on,
// so adding or removing a draw shifts the values that later draws receive.
class Pick {
public:
    // A state of 0 would stay 0 through the shifts and xors, so a zero seed becomes 1. From 1, the
    // first next() returns 270369.
    explicit Pick(quint32 seed) : m_state(seed ? seed : 1) {}
    quint32 next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // Returns 0 to n - 1. n must be positive, as 0 would divide by zero.
    int below(int n) { return int(next() % quint32(n)); }
    double unit() { return double(next() % 10000) / 10000.0; }

private:
    quint32 m_state;
};

// The school's letter wins, then the English name, then the name. With all three empty the result
// is empty and the logo shows a bare shield.
QString initialOf(const School& s)
{
    if (!s.letter.isEmpty())
        return s.letter.left(1).toUpper();
    return s.englishName.isEmpty() ? s.name.left(1) : s.englishName.left(1).toUpper();
}

QFont font(const QString& family, int pixels, bool bold)
{
    QFont f(family);
    // A pixel size ties the text to the fixed image coordinates; a point size would vary with the
    // device resolution.
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// base is the foot of the trunk, and y grows downwards, so negative offsets rise. With size 100
// the trunk is 50 high and the crown reaches 95 + 28 = 123 above the foot. The trunk is drawn
// first so that the crown covers its upper end.
void drawTree(QPainter& p, QPointF base, double size, const QColor& leaves)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(92, 64, 46));
    p.drawRect(QRectF(base.x() - size * 0.06, base.y() - size * 0.5, size * 0.12, size * 0.5));
    const QPointF centres[] = {{0, -0.75}, {-0.25, -0.6}, {0.25, -0.6}, {0, -0.95}};
    for (const QPointF& c : centres) {
        QRadialGradient g(base + c * size + QPointF(-size * 0.08, -size * 0.08), size * 0.35);
        g.setColorAt(0, leaves.lighter(130));
        g.setColorAt(1, leaves.darker(120));
        p.setBrush(g);
        p.drawEllipse(base + c * size, size * 0.3, size * 0.28);
    }
}

// body is the wall rectangle; the roof rises above it. pick is shared with the caller: a dome or
// tower building takes 27 window draws and a pediment one 17, so the style also affects what the
// caller draws afterwards.
void drawBuilding(QPainter& p, QRectF body, const QColor& wall, const QColor& windowColour, int style, Pick& pick)
{
    p.setPen(Qt::NoPen);
    QLinearGradient shade(body.topLeft(), body.topRight());
    shade.setColorAt(0, wall.lighter(112));
    shade.setColorAt(1, wall.darker(115));
    p.setBrush(shade);
    p.drawRect(body);

    // Roof: a dome, a clock tower or a pediment with columns.
    const QPointF top(body.center().x(), body.top());
    if (style == 0) {
        p.setBrush(wall.darker(125));
        p.drawRect(QRectF(top.x() - body.width() * 0.12, body.top() - body.height() * 0.25, body.width() * 0.24,
                          body.height() * 0.25));
        QLinearGradient dome(top.x() - 40, 0, top.x() + 40, 0);
        dome.setColorAt(0, QColor(150, 170, 160));
        dome.setColorAt(1, QColor(80, 110, 100));
        p.setBrush(dome);
        // Angles count in sixteenths of a degree, so this is the upper half of the ellipse. The
        // ellipse's centre lies a quarter of the body height above the wall, level with the top of
        // the block under it.
        p.drawChord(QRectF(top.x() - body.width() * 0.14, body.top() - body.height() * 0.5, body.width() * 0.28,
                           body.height() * 0.5),
                    0, 180 * 16);
    } else if (style == 1) {
        const QRectF tower(top.x() - body.width() * 0.08, body.top() - body.height() * 0.9, body.width() * 0.16,
                           body.height() * 0.9);
        p.setBrush(wall.darker(110));
        p.drawRect(tower);
        QPainterPath spire;
        spire.moveTo(tower.left(), tower.top());
        spire.lineTo(tower.center().x(), tower.top() - tower.width() * 1.4);
        spire.lineTo(tower.right(), tower.top());
        p.setBrush(QColor(70, 75, 90));
        p.drawPath(spire);
        p.setBrush(QColor(245, 240, 225));
        p.drawEllipse(QPointF(tower.center().x(), tower.top() + tower.width() * 0.7), tower.width() * 0.3,
                      tower.width() * 0.3);
    } else {
        QPainterPath pediment;
        pediment.moveTo(body.left() + body.width() * 0.2, body.top());
        pediment.lineTo(top.x(), body.top() - body.height() * 0.22);
        pediment.lineTo(body.right() - body.width() * 0.2, body.top());
        p.setBrush(wall.lighter(120));
        p.drawPath(pediment);
        p.setBrush(QColor(240, 236, 226));
        for (int i = 0; i < 6; ++i) {
            // Columns start at 0.24 to 0.74 of the width and the last ends at 0.775, inside the
            // pediment's span of 0.2 to 0.8.
            const double x = body.left() + body.width() * (0.24 + i * 0.1);
            p.drawRect(QRectF(x, body.top() + 4, body.width() * 0.035, body.height() * 0.62));
        }
    }

    // Windows in rows; a few lit.
    const int rows = 3, cols = 9;
    // The rows share 70% of the height, so the last window ends at about 0.69 of it, above the
    // door, which starts at 0.72.
    const double cw = body.width() / cols, rh = body.height() * 0.7 / rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Cells 2 to 6 span 0.22 to 0.78 of the width, just around the columns. They are
            // skipped before pick is used, so they take no draw.
            if (style == 2 && c >= 2 && c <= 6 && r < 2)
                continue; // behind the columns
            const QRectF w(body.left() + c * cw + cw * 0.28, body.top() + body.height() * 0.08 + r * rh, cw * 0.44, rh * 0.6);
            p.setBrush(pick.below(5) == 0 ? windowColour.lighter(140) : windowColour);
            p.drawRect(w);
        }
    }
    // Entrance.
    p.setBrush(wall.darker(170));
    const QRectF door(top.x() - cw * 0.6, body.bottom() - body.height() * 0.28, cw * 1.2, body.height() * 0.28);
    // The rectangle starts 30% down, where the ellipse drawn next is at its widest, so the two
    // join into a round arch.
    p.drawRect(door.adjusted(0, door.height() * 0.3, 0, 0));
    p.drawEllipse(QRectF(door.left(), door.top(), door.width(), door.height() * 0.6));
}

} // namespace

QImage renderLogo(const School& school)
{
    const int size = 120;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; this clears the area that the shield leaves uncovered.
    image.fill(Qt::transparent);
    const quint32 h = fnv(school.englishName.isEmpty() ? school.name : school.englishName);
    // Hue spans 0 to 359, saturation 150 to 229 and value 120 to 189, dark enough for a white
    // initial. A hash of 1000 gives 280, 151 and 120.
    const QColor base = QColor::fromHsv(int(h % 360), 150 + int((h >> 9) % 80), 120 + int((h >> 17) % 70));

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A shield: the traditional form of a college crest.
    QPainterPath shield;
    // The outline mirrors about x = 60 and leaves a margin for its 4-pixel pen, which reaches 2
    // pixels beyond the path.
    shield.moveTo(14, 12);
    shield.lineTo(106, 12);
    shield.lineTo(106, 58);
    shield.cubicTo(106, 88, 84, 104, 60, 114);
    shield.cubicTo(36, 104, 14, 88, 14, 58);
    shield.closeSubpath();
    QLinearGradient fill(0, 12, 0, 114);
    fill.setColorAt(0, base.lighter(125));
    fill.setColorAt(1, base.darker(130));
    p.setBrush(fill);
    p.setPen(QPen(base.darker(170), 4));
    p.drawPath(shield);
    p.setPen(QPen(QColor(255, 255, 255, 150), 2));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(22, 30), QPointF(98, 30));

    p.setPen(Qt::white);
    p.setFont(font(QStringLiteral("Noto Serif CJK SC"), 54, true));
    p.drawText(QRectF(14, 30, 92, 70), Qt::AlignCenter, initialOf(school));
    p.end();
    return image;
}

// Paints from back to front, so each step covers part of the one before. number counts from 1:
// pictures 1 and 5 share the day scene but differ in their draws, while 0 would give scene -1 and
// index outside the colour tables.
QImage renderPhoto(const School& school, int number)
{
    const int w = 640, hgt = 427;
    QImage image(w, hgt, QImage::Format_RGB32);
    Pick pick(fnv(school.name, quint32(number) * 7919u));
    const int scene = (number - 1) % 4; // day, sunset, autumn, dusk

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    struct Sky {
        QColor top, horizon, sun;
    };
    const Sky skies[] = {
        {QColor(70, 130, 210), QColor(190, 220, 245), QColor(255, 250, 225)},
        {QColor(60, 70, 140), QColor(250, 160, 110), QColor(255, 210, 130)},
        {QColor(110, 160, 215), QColor(235, 225, 200), QColor(255, 245, 215)},
        {QColor(25, 30, 70), QColor(120, 90, 150), QColor(240, 235, 210)},
    };
    const Sky sky = skies[scene];
    const double horizon = hgt * (0.58 + pick.unit() * 0.06);
    QLinearGradient skyFill(0, 0, 0, horizon);
    skyFill.setColorAt(0, sky.top);
    skyFill.setColorAt(1, sky.horizon);
    // The extra pixel overlaps the lawn, so no undefined pixels show through at the fractional
    // horizon.
    p.fillRect(QRectF(0, 0, w, horizon + 1), skyFill);

    const QPointF sun(80 + pick.below(480), 50 + pick.below(60));
    QRadialGradient glow(sun, 70);
    glow.setColorAt(0, sky.sun);
    glow.setColorAt(0.3, QColor(sky.sun.red(), sky.sun.green(), sky.sun.blue(), 160));
    // The glow fades to nothing at radius 70, the radius of the ellipse, so no rim is visible.
    glow.setColorAt(1, QColor(sky.sun.red(), sky.sun.green(), sky.sun.blue(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sun, 70, 70);

    // Soft clouds.
    p.setBrush(QColor(255, 255, 255, scene == 3 ? 30 : 90));
    for (int i = 0; i < 4; ++i) {
        const QPointF c(pick.below(w), 30 + pick.below(int(horizon * 0.5)));
        // Puffs sit at -33, -11, 11 and 33, closer than their radius of 28, so the translucent
        // white thickens where they overlap.
        for (int j = 0; j < 4; ++j)
            p.drawEllipse(c + QPointF(j * 22 - 33, (j % 2) * 6), 28, 12);
    }

    // Distant hills.
    QPainterPath hills;
    hills.moveTo(0, horizon);
    // 640 is a multiple of 40, so the last point lands exactly on the right edge.
    for (int x = 0; x <= w; x += 40)
        hills.lineTo(x, horizon - 20 - pick.below(35));
    hills.lineTo(w, horizon);
    hills.closeSubpath();
    p.setBrush(sky.horizon.darker(140));
    p.drawPath(hills);

    // Lawn and a path to the building.
    const QColor grassColours[] = {QColor(90, 160, 80), QColor(110, 140, 70), QColor(150, 140, 70), QColor(40, 70, 50)};
    QLinearGradient lawn(0, horizon, 0, hgt);
    lawn.setColorAt(0, grassColours[scene].lighter(115));
    lawn.setColorAt(1, grassColours[scene].darker(130));
    p.fillRect(QRectF(0, horizon, w, hgt - horizon), lawn);

    const QColor walls[] = {QColor(165, 75, 60), QColor(200, 180, 140), QColor(150, 150, 155), QColor(185, 120, 85)};
    const QColor wall = walls[pick.below(4)];
    const double bw = 300 + pick.below(80), bh = 110 + pick.below(30);
    // The shift is -60 to 59. Even the widest body, 379, keeps its left side at 70.5 or more,
    // which leaves room for trees.
    const double bx = (w - bw) / 2 + (pick.below(120) - 60);
    // The base sits 12 pixels below the horizon, so the building stands on the lawn.
    const QRectF body(bx, horizon - bh + 12, bw, bh);
    QPainterPath path;
    path.moveTo(body.center().x() - 18, body.bottom());
    path.lineTo(body.center().x() + 18, body.bottom());
    path.lineTo(body.center().x() + 140, hgt);
    path.lineTo(body.center().x() - 140, hgt);
    path.closeSubpath();
    p.setBrush(QColor(215, 205, 185, scene == 3 ? 120 : 220));
    p.drawPath(path);

    const QColor windowColour = scene == 3 ? QColor(250, 215, 120) : QColor(60, 80, 110);
    drawBuilding(p, body, scene == 3 ? wall.darker(150) : wall, windowColour, pick.below(3), pick);

    const QColor leaves[] = {QColor(60, 130, 60), QColor(70, 120, 55), QColor(205, 110, 40), QColor(30, 60, 40)};
    for (int i = 0; i < 5; ++i) {
        const bool left = i % 2 == 0;
        // The lower limit of 40 keeps the argument of below() positive. With body.left() at 110, x
        // runs from 20 to 99, clear of the wall.
        const double x = left ? 20 + pick.below(int(std::max(40.0, body.left() - 30))) : body.right() + 10 + pick.below(int(std::max(40.0, w - body.right() - 30)));
        // The draw happens in autumn alone, because && stops early in other scenes.
        const QColor c = scene == 2 && pick.below(2) ? QColor(220, 160, 50) : leaves[scene];
        drawTree(p, QPointF(x, horizon + 30 + pick.below(60)), 70 + pick.below(50), c);
    }

    // The school's name on a translucent band.
    const QRectF band(0, hgt - 70, w, 70);
    QLinearGradient bandFill(band.topLeft(), band.bottomLeft());
    bandFill.setColorAt(0, QColor(0, 0, 0, 60));
    bandFill.setColorAt(1, QColor(0, 0, 0, 170));
    p.fillRect(band, bandFill);
    // The pen has been off since the glow, and text drawn without a pen would not appear.
    p.setPen(Qt::white);
    p.setFont(font(QStringLiteral("Noto Sans CJK SC"), 24, true));
    p.drawText(band.adjusted(20, 8, -20, -30), Qt::AlignLeft | Qt::AlignVCenter, school.name);
    p.setFont(font(QStringLiteral("Noto Sans CJK SC"), 14, false));
    p.setPen(QColor(230, 230, 230));
    // The metrics need the 14-pixel font set already. w - 40 matches the 20-pixel margins of the
    // text box.
    const QString english = QFontMetrics(p.font()).elidedText(school.englishName, Qt::ElideRight, w - 40);
    p.drawText(band.adjusted(20, 38, -20, -6), Qt::AlignLeft | Qt::AlignVCenter, english);
    p.end();
    return image;
}

} // namespace plenx::democontent
