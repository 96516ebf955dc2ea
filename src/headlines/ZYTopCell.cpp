#include "headlines/ZYTopCell.h"

#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/Text.h"

#include <QDateTime>
#include <QPainter>

using namespace kit::ui;

namespace {

// The introduction's lines start at the top of its frame: a one-line introduction centred in
// the two-line frame would run into the date, which shares the second line.
class TopAlignedLabel : public Label {
public:
    using Label::Label;

protected:
    void draw(QPainter& painter) override
    {
        const QList<TextLine> lines = TextLayout::lines(attributedText(), font(), bounds().width(), numberOfLines(),
                                                        lineBreakMode(), bounds().height());
        const double spare = bounds().height() - TextLayout::size(lines).height();
        if (spare <= 0) {
            Label::draw(painter);
            return;
        }
        painter.save();
        painter.translate(0, -spare / 2);
        Label::draw(painter);
        painter.restore();
    }
};

} // namespace

ZYTopCell::ZYTopCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    m_titleLabel = new Label(kTitleFrame);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(Font::systemFontOfSize(16));
    m_titleLabel->setNumberOfLines(1);
    m_titleLabel->setLineBreakMode(LineBreakMode::TruncateTail);
    m_titleLabel->setTextColor(unreadTitleColor());
    m_titleLabel->setBackgroundColor(Qt::transparent);

    m_introLabel = new TopAlignedLabel(kIntroFrame);
    m_introLabel->setObjectName(QStringLiteral("introLabel"));
    m_introLabel->setFont(Font::systemFontOfSize(12));
    m_introLabel->setNumberOfLines(0);
    m_introLabel->setLineBreakMode(LineBreakMode::CharacterWrap);
    m_introLabel->setTextColor(readTitleColor());
    m_introLabel->setBackgroundColor(Qt::transparent);

    m_publishDateLabel = new Label(kPublishDateFrame);
    m_publishDateLabel->setObjectName(QStringLiteral("publishDateLabel"));
    m_publishDateLabel->setFont(Font::systemFontOfSize(12));
    m_publishDateLabel->setTextColor(QColor(0, 0, 255));
    m_publishDateLabel->setTextAlignment(TextAlignment::Right);
    m_publishDateLabel->setBackgroundColor(Qt::transparent);

    // The frames reach x = 296, past the content view that the disclosure indicator narrows here:
    // the labels lie on the cell itself (same origin) so the date is not clipped. The date lies
    // over the introduction's second line, as laid out: added last, it is in front.
    addSubview(m_titleLabel);
    addSubview(m_introLabel);
    addSubview(m_publishDateLabel);
    setFrame(QRectF(0, 0, 320, kHeight));
}

ZYTopCell::~ZYTopCell() = default;

bool ZYTopCell::sameTop(const ZYTop& a, const ZYTop& b)
{
    return a.indexID == b.indexID && a.publishDate == b.publishDate && a.title == b.title && a.intro == b.intro
        && a.content == b.content && a.url == b.url && a.schoolIDs == b.schoolIDs;
}

void ZYTopCell::setTop(const ZYTop& top)
{
    if (m_hasTop && sameTop(m_top, top))
        return;
    m_top = top;
    m_hasTop = true;
    m_titleLabel->setText(titleText(top.title));
    m_introLabel->setText(introText(top.intro, m_introLabel->font()));
    m_publishDateLabel->setText(publishDateText(top.publishDate));
    setNeedsLayout();
}

void ZYTopCell::setRead(bool read)
{
    m_read = read;
    setNeedsLayout();
    layoutIfNeeded();
    update();
}

void ZYTopCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (!m_titleLabel)
        return; // sized while being built
    m_titleLabel->setFrame(kTitleFrame);
    m_introLabel->setFrame(kIntroFrame);
    m_publishDateLabel->setFrame(kPublishDateFrame);
    m_titleLabel->setTextColor(m_read ? readTitleColor() : unreadTitleColor());
}

QString ZYTopCell::titleText(const QString& title)
{
    if (title.size() < kTitleLength + 1)
        return title;
    return title.left(kTitleLength);
}

QString ZYTopCell::introText(const QString& intro, const QFont& font)
{
    if (intro.isEmpty())
        return QStringLiteral("该头条没有简介");
    return stringReducedToWidthWithFont(intro, kIntroWidth, font);
}

QString ZYTopCell::stringReducedToWidthWithFont(const QString& text, double width, const QFont& font)
{
    if (sizeWithFont(text, font).width() <= width)
        return text;
    // Whole characters only: a surrogate pair is measured and kept together.
    QString reduced;
    for (int i = 0; i < text.size();) {
        const int n = (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        const QString candidate = reduced + text.mid(i, n);
        if (sizeWithFont(candidate, font).width() > width)
            break;
        reduced = candidate;
        i += n;
    }
    return reduced + QStringLiteral("...");
}

QString ZYTopCell::publishDateText(qint32 publishDate)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(publishDate, Qt::UTC).toLocalTime();
    return local.date().toString(QStringLiteral("yyyy-MM-dd"));
}
