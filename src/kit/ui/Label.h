#pragma once
#include "kit/ui/Text.h"
#include "kit/ui/View.h"

namespace kit::ui {

// A text: one line by default, truncated at the tail; any number of lines with numberOfLines 0.
// The text block is centred vertically, as on the phone. Clear background unless set.
class Label : public View {
    Q_OBJECT
public:
    explicit Label(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    AttributedString attributedText() const { return m_text; }
    void setAttributedText(const AttributedString& text);

    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QColor textColor() const { return m_color; }
    void setTextColor(const QColor& color);
    QColor highlightedTextColor() const { return m_highlightedColor; }
    void setHighlightedTextColor(const QColor& color);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    int numberOfLines() const { return m_lines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_mode; }
    void setLineBreakMode(LineBreakMode mode);
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor& color);
    QSizeF shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(const QSizeF& offset);
    bool isEnabledLook() const { return m_enabledLook; }
    void setEnabledLook(bool enabled); // a disabled label is drawn greyed

    QSizeF sizeThatFits(const QSizeF& size) const override;

    // The lines as drawn in the current bounds (ellipsis included), for tests and the tour.
    QStringList displayedLines() const;
    bool isTruncated() const;
    // Whether the whole text shows inside the bounds: nothing cut with an ellipsis, no line
    // dropped, none drawn past an edge.
    bool showsWholeText() const { return wholeTextProblem().isEmpty(); }
    // Empty when the whole text shows; otherwise how it does not ("ellipsis", "lines dropped",
    // "past the right edge", "past the top or bottom edge").
    QString wholeTextProblem() const;
    QList<CutText> cutTexts() const override;

protected:
    void draw(QPainter& painter) override;
    void layoutSubviews() override { m_cacheValid = false; }

private:
    const QList<TextLine>& currentLines() const;
    void changed();
    AttributedString m_text;
    QFont m_font;
    QColor m_color;
    QColor m_highlightedColor;
    bool m_highlighted = false;
    TextAlignment m_alignment = TextAlignment::Left;
    int m_lines = 1;
    LineBreakMode m_mode = LineBreakMode::TruncateTail;
    QColor m_shadowColor;
    QSizeF m_shadowOffset{0, -1};
    bool m_enabledLook = true;
    mutable QList<TextLine> m_cache;
    mutable QSizeF m_cacheSize;
    mutable bool m_cacheValid = false;
};

} // namespace kit::ui
