#include "share/ZYShareTextWeight.h"

#include <cmath>

namespace ZYShareTextWeight {

int calculateWordCount(const QString& text)
{
    // Counted without branches (mixed Chinese and Latin text mispredicted every few characters),
    // in chunks an int holds, so that the loop vectorizes in narrow lanes. Blanks are ASCII, so
    // the three classes do not overlap.
    qsizetype blanks = 0, wide = 0;
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype left = text.size(); left > 0;) {
        const int n = int(qMin<qsizetype>(left, 1 << 20));
        int b = 0, w = 0;
        for (int i = 0; i < n; ++i) {
            const char16_t u = p[i];
            b += int((u == u' ') | (u == u'\t'));
            w += int(u > 0x7F);
        }
        blanks += b;
        wide += w;
        p += n;
        left -= n;
    }
    const qsizetype ascii = text.size() - blanks - wide;
    if (wide == 0 && ascii == 0)
        return 0;
    // Single precision, as the weight has always been reckoned.
    return int(wide + qint64(std::ceil(float(ascii + blanks) * 0.5f)));
}

int calculateMaxTextCount(int limit, const QString& sinaWeiboMention, const QString& renrenMention)
{
    return limit - qMax(calculateWordCount(sinaWeiboMention), calculateWordCount(renrenMention));
}

} // namespace ZYShareTextWeight
