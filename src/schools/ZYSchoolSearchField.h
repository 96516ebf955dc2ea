#pragma once
#include "data/ZYSchool.h"
#include "data/ZYSchoolListRows.h"
#include "kit/ui/View.h"

#include <QList>
#include <QString>

namespace kit::ui {
class Label;
class TextField;
} // namespace kit::ui

// A school search box any screen can embed: a rounded field for a Chinese or English name, a
// short name ("MIT", "宾大") or pinyin ("hafo", "hf"), with a "完成" bar over the keyboard and a
// hint line under it. keywordChanged() comes at every change of the text; filter() narrows a
// list of schools to those the keyword finds, best matches first.
class ZYSchoolSearchField : public kit::ui::View {
    Q_OBJECT
public:
    static constexpr double kFieldHeight = 31;
    static constexpr double kHeight = 56; // field and hint
    // The margin the field keeps from its container's edges, wherever it is embedded.
    static constexpr double kInset = 12;

    explicit ZYSchoolSearchField(const QRectF& frame = QRectF(0, 0, 240, kHeight), QWidget* parent = nullptr);
    ~ZYSchoolSearchField() override;

    kit::ui::TextField* textField() const { return m_field; }
    kit::ui::Label* hintLabel() const { return m_hint; }
    QString keyword() const;
    void setKeyword(const QString& keyword);
    void clear();
    void endEditing();

    // The schools of `schools` the keyword finds: whole name or alias first, then prefix, then
    // inside, in the given order among equals; all of them when the keyword is blank.
    ZYSchoolListRows filter(const ZYSchoolListRows& schools) const;

signals:
    void keywordChanged(const QString& keyword);

protected:
    void layoutSubviews() override;

private:
    kit::ui::TextField* m_field = nullptr;
    kit::ui::Label* m_hint = nullptr;
};
