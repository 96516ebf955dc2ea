/*
 * Lays out a text box over a hint label and uses the text to narrow a list of schools. Typing and
 * setKeyword() both lead to keywordChanged(), on which an embedding screen can refresh its list,
 * for instance through filter(). Matches come from the index of the shared
 * ZYSchoolSearchDataSource, which the constructor asks to prepare.
 */
#include "schools/ZYSchoolSearchField.h"

#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "schools/search/ZYSchoolSearchDataSource.h"
#include "schools/search/ZYSchoolSearchIndex.h"

#include <algorithm>

using namespace kit::ui;

ZYSchoolSearchField::ZYSchoolSearchField(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    setBackgroundColor(Qt::transparent);
    // The index is built while the user reaches for the field, not at the first keystroke.
    ZYSchoolSearchDataSource::prepareSearchIndex();
    m_field = new TextField(QRectF());
    m_field->setObjectName(QStringLiteral("schoolSearchTextField"));
    m_field->setBorderStyle(TextField::BorderStyle::RoundedRect);
    m_field->setFont(Font::systemFontOfSize(15));
    m_field->setPlaceholder(QStringLiteral("学校名称、简称或拼音"));
    m_field->setReturnKeyType(TextField::ReturnKeyType::Done);
    m_field->setClearButtonMode(TextField::ClearButtonMode::WhileEditing);
    m_field->addAccessoryBarWithItem(QStringLiteral("完成"));
    connect(m_field, &TextField::editingChanged, this, [this] { emit keywordChanged(keyword()); });
    connect(m_field, &TextField::editingDidEndOnExit, this, [this] { endEditing(); });
    addSubview(m_field);

    m_hint = new Label(QRectF());
    m_hint->setObjectName(QStringLiteral("schoolSearchHint"));
    m_hint->setFont(Font::systemFontOfSize(11));
    m_hint->setTextColor(QColor(0x88, 0x88, 0x88));
    m_hint->setBackgroundColor(Qt::transparent);
    m_hint->setNumberOfLines(1);
    m_hint->setText(QStringLiteral("如：哈佛、Harvard、MIT、hafo、hf"));
    addSubview(m_hint);
    layoutSubviews();
}

ZYSchoolSearchField::~ZYSchoolSearchField() = default;

void ZYSchoolSearchField::layoutSubviews()
{
    // m_hint is created after m_field, so once it is set both exist. A layout that comes earlier
    // is skipped, and the constructor's closing call makes up for it.
    if (!m_hint)
        return;
    const QRectF b = bounds();
    m_field->setFrame(QRectF(0, 0, b.width(), kFieldHeight));
    m_hint->setFrame(QRectF(2, kFieldHeight + 6, b.width() - 4, 16));
}

QString ZYSchoolSearchField::keyword() const { return m_field->text(); }

void ZYSchoolSearchField::setKeyword(const QString& keyword)
{
    // A null and an empty QString compare equal, so clear() on an empty field emits nothing and
    // just ends editing.
    if (keyword == m_field->text())
        return;
    m_field->setText(keyword);
    emit keywordChanged(this->keyword());
}

void ZYSchoolSearchField::clear()
{
    setKeyword(QString());
    endEditing();
}

void ZYSchoolSearchField::endEditing() { m_field->resignFirstResponder(); }

ZYSchoolListRows ZYSchoolSearchField::filter(const ZYSchoolListRows& schools) const
{
    // Trimmed for the search only: keywordChanged() carries the text with its spaces.
    const QString k = keyword().trimmed();
    if (k.isEmpty())
        return schools;
    ZYSchoolSearchDataSource& ds = ZYSchoolSearchDataSource::dataSource();
    const QHash<qint32, int> qualities = ds.searchIndex().qualities(k);
    ZYSchoolListRows out = schools.emptied();
    for (const ZYSchool* s : schools.rows())
        if (qualities.contains(s->IndexID))
            out.rows().append(s);
    // Lower quality goes first and ties keep the given order: qualities 2, 0, 2 give second,
    // first, third. Each row kept has an entry, so value() never falls back to 0 here.
    std::stable_sort(out.rows().begin(), out.rows().end(), [&](const ZYSchool* a, const ZYSchool* b) {
        return qualities.value(a->IndexID) < qualities.value(b->IndexID);
    });
    return out;
}
