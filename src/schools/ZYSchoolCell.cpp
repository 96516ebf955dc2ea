/*
 * Draws a school's row and works out how tall it must be. Lists ask cellHeightWithSchool() for the
 * height, which is cached by the two names, and setSchool() then fills a cell and stores the name
 * heights that layoutSubviews() places the labels with. Measuring and layout use the same font,
 * width and gaps, so a change to one has to be made in the other. A plain cell with a fixed text
 * stands in when a list has no schools.
 */
#include "schools/ZYSchoolCell.h"

#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/RemoteImageView.h"
#include "kit/ui/RowHeightCache.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Text.h"
#include "schools/search/ZYSchoolLogo.h"
#include "schools/search/ZYSchoolOrder.h"

using namespace kit::ui;

namespace {

double nameHeight(const QString& text)
{
    // A missing name takes no height, though the gaps around it stay.
    if (text.isEmpty())
        return 0;
    return sizeWithFontConstrainedToSize(text, Font::systemFontOfSize(ZYSchoolCell::kNameFontSize),
                                         QSizeF(ZYSchoolCell::kNameWidth, 0), LineBreakMode::WordWrap)
        .height();
}

Label* makeLabel(double size, const QColor& color, const QString& name)
{
    auto* l = new Label(QRectF());
    l->setObjectName(name);
    l->setFont(Font::systemFontOfSize(size));
    l->setTextColor(color);
    l->setBackgroundColor(Qt::transparent);
    return l;
}

// The separator keeps different pairs apart: "AB" with "C" and "A" with "BC" would otherwise share
// one key and one height.
QString heightKey(const ZYSchool& s) { return s.E_Name + QChar(0x1f) + s.S_Name; }

} // namespace

ZYSchoolCell::ZYSchoolCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    m_icon = new RemoteImageView(QRectF(18, 22, 68, 28));
    m_icon->setObjectName(QStringLiteral("sIconView"));
    m_icon->setContentMode(ContentMode::ScaleAspectFit);
    m_icon->setImage(QString::fromLatin1(ZYSchoolLogo::kPlaceholder));

    const QColor darkGray = QColor::fromRgbF(0.333f, 0.333f, 0.333f);
    const QColor lightGray = QColor::fromRgbF(0.667f, 0.667f, 0.667f);
    m_english = makeLabel(kNameFontSize, darkGray, QStringLiteral("sEnglishNameLabel"));
    m_english->setNumberOfLines(0);
    m_english->setLineBreakMode(LineBreakMode::WordWrap);
    m_chinese = makeLabel(kNameFontSize, valueColor(), QStringLiteral("sChineseNameLabel"));
    m_chinese->setNumberOfLines(0);
    m_chinese->setLineBreakMode(LineBreakMode::WordWrap);
    m_rankingTitle = makeLabel(12, lightGray, QStringLiteral("sRankingLabel"));
    m_rankingTitle->setText(QStringLiteral("排名:"));
    m_ranking = makeLabel(12, valueColor(), QStringLiteral("sRankingValueLabel"));
    m_areaTitle = makeLabel(12, lightGray, QStringLiteral("sAreaLabel"));
    m_areaTitle->setText(QStringLiteral("所在州:"));
    m_area = makeLabel(12, valueColor(), QStringLiteral("sAreaValueLabel"));

    for (View* v : {static_cast<View*>(m_icon), static_cast<View*>(m_english), static_cast<View*>(m_chinese),
                    static_cast<View*>(m_rankingTitle), static_cast<View*>(m_ranking),
                    static_cast<View*>(m_areaTitle), static_cast<View*>(m_area)})
        contentView()->addSubview(v);
    // Comes after the labels exist, because sizing the cell can trigger a layout.
    setFrame(QRectF(0, 0, 320, kNoContentHeight));
}

ZYSchoolCell::~ZYSchoolCell() = default;

RowHeightCache& ZYSchoolCell::heightCache()
{
    static RowHeightCache cache;
    return cache;
}

double ZYSchoolCell::measureHeight(const ZYSchool& school)
{
    // With name heights 40 and 20 this gives 10 + 40 + 6 + 20 + 6 + 14 + 10 = 106.
    return 10 + nameHeight(school.E_Name) + 6 + nameHeight(school.S_Name) + 6 + 14 + 10;
}

double ZYSchoolCell::cellHeightWithSchool(const ZYSchool& school)
{
    // Just the names enter the key, as the rank and state line is always 14 points high; anything
    // else that came to affect the height would have to join it.
    return heightCache().height(heightKey(school), [&school] { return measureHeight(school); });
}

void ZYSchoolCell::setSchool(const ZYSchool& school)
{
    // Compared before m_school is overwritten. A reload with the same school and logo keeps the
    // picture already shown instead of requesting it again; a cell still without its remote image
    // asks once more.
    const bool sameLogo = m_school.IndexID == school.IndexID && m_school.Logo == school.Logo && m_icon->isShowingRemoteImage();
    m_school = school;
    m_english->setText(school.E_Name);
    m_chinese->setText(school.S_Name);
    m_ranking->setText(ZYSchoolOrder::rankText(school.USnews_Pm));
    m_area->setText(school.state);
    // Measured here once, so that repeated layout passes need no text measuring.
    m_englishHeight = nameHeight(school.E_Name);
    m_chineseHeight = nameHeight(school.S_Name);
    if (!sameLogo)
        m_icon->setImageURL(ZYSchoolLogo::logoURL(school), QString::fromLatin1(ZYSchoolLogo::kPlaceholder));
    setNeedsLayout();
}

void ZYSchoolCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // m_area is the last label created, so once it is set the others are too.
    if (!m_area)
        return; // sized while being built
    const double e = m_englishHeight;
    const double c = m_chineseHeight;
    m_icon->setFrame(QRectF(18, 22, 68, 28));
    m_english->setFrame(QRectF(100, 10, kNameWidth, e));
    m_chinese->setFrame(QRectF(100, 16 + e, kNameWidth, c));
    // Top margin 10 plus the two 6-point gaps make 22. For name heights 40 and 20 the line starts
    // at 82 and ends at 96, leaving the 10-point bottom margin of a 106-point row.
    const double y = 22 + e + c;
    // Each column starts where the one before ends: 100 + 32 = 132, 132 + 24 = 156, 156 + 42 =
    // 198.
    m_rankingTitle->setFrame(QRectF(100, y, 32, 14));
    m_ranking->setFrame(QRectF(132, y, 24, 14));
    m_areaTitle->setFrame(QRectF(156, y, 42, 14));
    m_area->setFrame(QRectF(198, y, 120, 14));
}

TableViewCell* ZYSchoolCell::dequeueNoContentCell(TableView* table)
{
    const QString identifier = QString::fromLatin1(kNoContentIdentifier);
    // With no table there is nothing to reuse, and a new cell is made.
    TableViewCell* cell = table ? table->dequeueReusableCellWithIdentifier(identifier) : nullptr;
    if (!cell) {
        // Font and text are set at creation alone; they are the same for every list, so a reused
        // cell is returned as it is.
        cell = new TableViewCell(TableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        Label* l = cell->textLabel();
        l->setFont(Font::systemFontOfSize(16));
        l->setNumberOfLines(0);
        l->setTextAlignment(TextAlignment::Center);
        l->setText(QStringLiteral("没有匹配内容，建议减少筛选条件"));
    }
    return cell;
}
