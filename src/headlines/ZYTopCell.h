#pragma once
#include "data/ZYTop.h"
#include "kit/ui/TableViewCell.h"

#include <QFont>
#include <QRectF>
#include <QString>

namespace kit::ui {
class Label;
}

// The 64-point headline row of every headline list: the title (grey once read), a short
// introduction and the publish date in the device's time zone.
class ZYTopCell : public kit::ui::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kHeight = 64;
    static constexpr double kIntroWidth = 480;
    static constexpr int kTitleLength = 18;
    // 18 CJK characters of the 16-point face take 288 points: the title is two points wider than
    // the introduction so that a cut title shows whole (it ends above the disclosure indicator).
    static constexpr QRectF kTitleFrame{10, 5, 288, 20};
    static constexpr QRectF kIntroFrame{10, 28, 286, 30};
    static constexpr QRectF kPublishDateFrame{226, 45, 70, 14};

    ZYTopCell(kit::ui::TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);
    ~ZYTopCell() override;

    const ZYTop& top() const { return m_top; }
    bool hasTop() const { return m_hasTop; }
    // Does nothing when given the headline the cell already shows.
    void setTop(const ZYTop& top);
    bool isRead() const { return m_read; }
    void setRead(bool read);

    kit::ui::Label* titleLabel() const { return m_titleLabel; }
    kit::ui::Label* introLabel() const { return m_introLabel; }
    kit::ui::Label* publishDateLabel() const { return m_publishDateLabel; }

    // Titles of 19 characters (UTF-16 code units) or more are cut to their first 18, without ellipsis.
    static QString titleText(const QString& title);
    // "该头条没有简介" for an empty introduction, else stringReducedToWidthWithFont at 480 points.
    static QString introText(const QString& intro, const QFont& font);
    // The text whole when its one-line width fits; else the longest prefix that fits, plus "...".
    static QString stringReducedToWidthWithFont(const QString& text, double width, const QFont& font);
    // The publish date in the device's local time zone as yyyy-MM-dd.
    static QString publishDateText(qint32 publishDate);

    static QColor unreadTitleColor() { return QColor(0, 0, 0); }
    static QColor readTitleColor() { return QColor(170, 170, 170); }

    static bool sameTop(const ZYTop& a, const ZYTop& b);

protected:
    void layoutSubviews() override;

private:
    ZYTop m_top;
    bool m_hasTop = false;
    bool m_read = false;
    kit::ui::Label* m_titleLabel = nullptr;
    kit::ui::Label* m_introLabel = nullptr;
    kit::ui::Label* m_publishDateLabel = nullptr;
};
