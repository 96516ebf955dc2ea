#pragma once
#include <QString>

// How much a text weighs against the networks' length limit: a character above U+007F counts one,
// two ASCII characters or blanks count one, and a text of blanks alone weighs nothing.
namespace ZYShareTextWeight {
int calculateWordCount(const QString& text);
// The largest weight of the user's own text: the limit less the heavier of the two mentions
// that are appended when sharing.
int calculateMaxTextCount(int limit, const QString& sinaWeiboMention, const QString& renrenMention);
} // namespace ZYShareTextWeight
