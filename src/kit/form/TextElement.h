/*
 * Declares a form row that owns its text, font and colour and supplies its own height and cell.
 */
#pragma once
#include "kit/form/Element.h"

#include <QColor>
#include <QFont>

namespace kit::form {

// A paragraph of text across the row, as tall as the text needs.
class TextElement : public Element {
    Q_OBJECT
public:
    // Space on all four sides of the text; measuring and placing both use it, so they must change
    // together.
    static constexpr double kMargin = 10;

    explicit TextElement(const QString& text, QObject* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QFont font() const { return m_font; }
    // Only stores the font; unlike setText, it does not call refreshCell. setColor behaves the
    // same.
    void setFont(const QFont& font) { m_font = font; }
    QColor color() const { return m_color; }
    void setColor(const QColor& color) { m_color = color; }

    double heightForTableView(ui::TableView* tableView) const override;

protected:
    ui::TableViewCell* makeCell(const QString& reuseIdentifier) override;
    void configureCell(ui::TableViewCell* cell) override;

private:
    double textWidth(ui::TableView* tableView) const;
    QString m_text;
    QFont m_font;
    QColor m_color;
};

} // namespace kit::form
