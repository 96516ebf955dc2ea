#include "share/ZYShareTextWeight.h"

#include <cmath>

namespace ZYShareTextWeight {

int calculateWordCount(const QString& text)
{
    qint64 blanks = 0, wide = 0, ascii = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u' ' || u == u'\t')
            ++blanks;
        else if (u > 0x7F)
            ++wide;
        else
            ++ascii;
    }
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
