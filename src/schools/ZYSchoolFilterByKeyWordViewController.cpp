/*
 * Builds a transparent panel with a title and one search field, and passes each keywordChanged
 * signal straight to the search criteria holder. The holder is kept by reference, so it must
 * outlive this screen. The field exists only after loadView has run; reset and viewWillDisappear
 * therefore test for it, while searchField has the view made first.
 */
#include "schools/ZYSchoolFilterByKeyWordViewController.h"

#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "schools/ZYSchoolSearchField.h"
#include "schools/search/ZYSchoolSearchDataSource.h"

using namespace kit::ui;

ZYSchoolFilterByKeyWordViewController::ZYSchoolFilterByKeyWordViewController(ZYSchoolSearchDataSource& dataSource,
                                                                             QObject* parent)
    : ViewController(parent), m_dataSource(dataSource)
{
}

ZYSchoolFilterByKeyWordViewController::~ZYSchoolFilterByKeyWordViewController() = default;

void ZYSchoolFilterByKeyWordViewController::loadView()
{
    auto* root = new View(QRectF(0, 0, 240, 416));
    root->setObjectName(QStringLiteral("keywordPanel"));
    root->setBackgroundColor(Qt::transparent);
    root->setAutoresizingMask(FlexibleSize);

    auto* title = new Label(QRectF(14, 14, 212, 20));
    title->setObjectName(QStringLiteral("keywordTitle"));
    title->setFont(Font::systemFontOfSize(16));
    title->setTextColor(Qt::black);
    title->setBackgroundColor(Qt::transparent);
    title->setText(QStringLiteral("按学校名称查找"));
    root->addSubview(title);

    // The inset is taken off twice so that the field keeps the same margin left and right within
    // the 240 wide root.
    m_field = new ZYSchoolSearchField(QRectF(ZYSchoolSearchField::kInset, 42, root->bounds().width() - 2 * ZYSchoolSearchField::kInset,
                                             ZYSchoolSearchField::kHeight));
    connect(m_field, &ZYSchoolSearchField::keywordChanged, this,
            [this](const QString& keyword) { m_dataSource.setKeyWord(keyword); });
    root->addSubview(m_field);
    setView(root);
}

ZYSchoolSearchField* ZYSchoolFilterByKeyWordViewController::searchField()
{
    // Called for its effect: it has loadView build the panel, which sets m_field.
    view();
    return m_field;
}

void ZYSchoolFilterByKeyWordViewController::reset()
{
    // Before the panel is built there is no field to empty.
    if (!m_field)
        return;
    m_field->clear();
}

void ZYSchoolFilterByKeyWordViewController::viewWillDisappear(bool)
{
    if (m_field)
        m_field->endEditing();
}
