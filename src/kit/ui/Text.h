#pragma once
#include <QColor>
#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

namespace kit::ui {

enum class TextAlignment { Left, Center, Right };
enum class LineBreakMode { WordWrap, CharacterWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// Text with runs of different font and colour ("U.S." small, "排名" large; digits in yellow).
class AttributedString {
public:
    struct Run {
        QString text;
        std::optional<QFont> font;   // none: the label's font
        std::optional<QColor> color; // none: the label's colour
    };

    AttributedString() = default;
    explicit AttributedString(const QString& text, std::optional<QFont> font = std::nullopt,
                              std::optional<QColor> color = std::nullopt);
    void append(const QString& text, std::optional<QFont> font = std::nullopt,
                std::optional<QColor> color = std::nullopt);
    // Sets the font or colour of characters [start, start + length) (UTF-16 code units).
    void setFont(int start, int length, const QFont& font);
    void setColor(int start, int length, const QColor& color);

    QString string() const;
    int length() const { return int(string().size()); }
    bool isEmpty() const { return m_runs.isEmpty(); }
    const QList<Run>& runs() const { return m_runs; }
    // The runs of [start, start + length).
    AttributedString mid(int start, int length = -1) const;
    bool operator==(const AttributedString& o) const;

private:
    void split(int at);
    QList<Run> m_runs;
};

// One laid-out line of a text block.
struct TextLine {
    AttributedString text; // as drawn, with the ellipsis when truncated
    double width = 0;
    double height = 0;
    double ascent = 0;
    double drawOffset = 0; // where the font's own line box starts within the line (centred)
    bool truncated = false;
};

// The text engine of labels and of the screens' measurements (row heights, fitting).
class TextLayout {
public:
    // Lines of `text` in `width` (<= 0: unlimited), at most maxLines (0: any) and, when
    // maxHeight > 0, as many as fit in it; the last kept line is truncated in the truncating modes.
    static QList<TextLine> lines(const AttributedString& text, const QFont& font, double width,
                                 int maxLines, LineBreakMode mode, double maxHeight = 0);
    static QSizeF size(const QList<TextLine>& lines);
    // Lines are 1.2 times the largest font's size high, as the phone's fonts are; the CJK face's
    // own line box (about 1.45) would make every row and label taller than the layouts say.
    static double lineHeight(const AttributedString& text, const QFont& font);
};

// The phone's NSString measuring: size of a text wrapped in `constraint` (width; height
// limits the lines; 0 or less: unlimited).
QSizeF sizeWithFontConstrainedToSize(const QString& text, const QFont& font, const QSizeF& constraint,
                                     LineBreakMode mode = LineBreakMode::WordWrap);
// The single-line size.
QSizeF sizeWithFont(const QString& text, const QFont& font);

} // namespace kit::ui
