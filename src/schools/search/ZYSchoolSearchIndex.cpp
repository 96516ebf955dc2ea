/*
 * Matches a keyword against school names, aliases and pinyin, and grades each hit as whole, prefix
 * or inside. Construction reduces the names of each school to a set of normalized keys. A search
 * normalizes the keyword the same way, grades it against the keys and keeps the best grade, a
 * lower number being better. Pinyin comes from an ICU transliterator one character at a time, with
 * a small table for readings that differ in names.
 */
#include "schools/search/ZYSchoolSearchIndex.h"

#include "kit/core/Plist.h"
#include "kit/core/Resources.h"

#include <QVariantMap>
#include <algorithm>
#include <memory>

#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace {

icu::Transliterator* transliterator()
{
    // One per thread: an ICU transliterator is not safe to share while it runs.
    thread_local std::unique_ptr<icu::Transliterator> t = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII; Lower"), UTRANS_FORWARD, status));
        // The null pointer is kept for this thread and creation is not tried again; syllables()
        // then skips the characters whose reading it would have to ask ICU for.
        if (U_FAILURE(status))
            made.reset();
        return made;
    }();
    return t.get();
}

bool isHan(char32_t c)
{
    // The last range lies beyond 16 bits, so callers have to pass whole code points and not single
    // QChars.
    return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x2FA1F);
}

// Characters with several readings whose reading in transliterated place and school names is
// not the one ICU gives first (哈佛 ha fo, 圣地亚哥 di, 俄勒冈 le, 长滩 chang).
const QHash<char32_t, QString>& nameReadings()
{
    static const QHash<char32_t, QString> readings = {
        {U'佛', QStringLiteral("fo")}, {U'地', QStringLiteral("di")}, {U'勒', QStringLiteral("le")},
        {U'长', QStringLiteral("chang")}, {U'都', QStringLiteral("du")}, {U'柏', QStringLiteral("bo")},
        {U'什', QStringLiteral("shi")},
    };
    return readings;
}

} // namespace

// Case differences and everything but letters and digits are dropped, so "St. John's" and "st
// johns" both become "stjohns". Keys and keywords must both pass through here, or they would not
// meet.
QString ZYSchoolSearchIndex::normalize(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const QString folded = text.toCaseFolded();
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const QChar c = folded.at(i);
        if (c.isHighSurrogate() && i + 1 < folded.size()) {
            // A character beyond 16 bits takes two QChars, and neither half is a letter on its
            // own, so the pair is judged and copied as one.
            const char32_t u = QChar::surrogateToUcs4(c, folded.at(i + 1));
            if (QChar::isLetterOrNumber(u)) {
                out.append(c);
                out.append(folded.at(i + 1));
            }
            ++i;
        } else if (c.isLetterOrNumber()) {
            out.append(c);
        }
    }
    return out;
}

QStringList ZYSchoolSearchIndex::pinyinSyllables(const QString& text) { return syllables(text, false); }

// A Han character gives at most one syllable and a run of ASCII letters and digits gives one, so
// "MIT分校" becomes "mit", "fen", "xiao". Other characters end the run and add nothing. No empty
// syllable is returned, which the constructor relies on when it takes each first letter.
QStringList ZYSchoolSearchIndex::syllables(const QString& text, bool nameReadings)
{
    QStringList out;
    icu::Transliterator* t = transliterator();
    QString latin; // a run of Latin letters and digits
    auto flushLatin = [&] {
        if (!latin.isEmpty())
            out.append(latin);
        latin.clear();
    };
    const QList<uint> codes = text.toUcs4();
    for (uint u : codes) {
        if (isHan(u)) {
            flushLatin();
            if (nameReadings) {
                // The parameter hides the function of the same name, hence the leading ::.
                const auto it = ::nameReadings().constFind(char32_t(u));
                if (it != ::nameReadings().cend()) {
                    out.append(it.value());
                    continue;
                }
            }
            if (!t)
                continue;
            icu::UnicodeString s{UChar32(u)};
            t->transliterate(s);
            std::string utf8;
            s.toUTF8String(utf8);
            const QString syllable = normalize(QString::fromStdString(utf8));
            if (!syllable.isEmpty())
                out.append(syllable);
        } else if (QChar::isLetterOrNumber(char32_t(u)) && u < 0x80) {
            latin.append(QChar(char16_t(QChar::toLower(char32_t(u)))));
        } else {
            flushLatin();
        }
    }
    flushLatin();
    return out;
}

QList<QStringList> ZYSchoolSearchIndex::pinyinReadings(const QString& text)
{
    QList<QStringList> out{syllables(text, false)};
    const QStringList named = syllables(text, true);
    // The second reading is left out when the table changed nothing, so the result has one or two
    // entries.
    if (named != out.first())
        out.append(named);
    return out;
}

QHash<qint32, QStringList> ZYSchoolSearchIndex::loadAliases()
{
    QHash<qint32, QStringList> out;
    const QString path = kit::Resources::pathForResource(QStringLiteral("School_Alias"), QStringLiteral("plist"));
    if (path.isEmpty())
        return out;
    const QVariantMap map = kit::Plist::readFile(path).toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        bool ok = false;
        const qint32 id = it.key().toInt(&ok);
        // Keys are matched to schools by IndexID, so one that is not an integer is passed over.
        if (ok)
            out.insert(id, it.value().toStringList());
    }
    return out;
}

ZYSchoolSearchIndex::ZYSchoolSearchIndex(const QList<ZYSchool>& schools, const QHash<qint32, QStringList>& aliases)
{
    m_entries.reserve(size_t(schools.size()));
    for (const ZYSchool& s : schools) {
        Entry e;
        e.indexID = s.IndexID;
        e.sName = s.S_Name;
        e.eName = s.E_Name;
        auto add = [&e](Key key) {
            if (key.text.isEmpty())
                return;
            // Equal text alone is not enough to skip a key: the same letters with other syllable
            // starts, or without inside matching, can grade a keyword differently.
            for (const Key& k : e.keys)
                if (k.text == key.text && k.insideAllowed == key.insideAllowed && k.starts == key.starts)
                    return;
            e.keys.push_back(std::move(key));
        };
        add(Key{normalize(s.S_Name), {}, true});
        add(Key{normalize(s.E_Name), {}, true});
        add(Key{normalize(s.E_Name_s), {}, true});
        for (const QString& alias : aliases.value(s.IndexID))
            add(Key{normalize(alias), {}, true});
        // Pinyin: inside matches only from the start of a syllable ("fo" finds 哈佛, "af" does not);
        // initials only whole or as a prefix, since two letters lie inside most names' initials.
        for (const QStringList& syllables : pinyinReadings(s.S_Name)) {
            Key full;
            QString initials;
            for (const QString& syl : syllables) {
                // The length before appending is where this syllable begins: 哈佛 read as "ha", "fo"
                // gives the text "hafo", the starts 0 and 2, and the initials "hf".
                full.starts.push_back(int(full.text.size()));
                full.text += syl;
                initials += syl.at(0);
            }
            add(std::move(full));
            add(Key{initials, {}, false});
        }
        m_entries.push_back(std::move(e));
    }
}

int ZYSchoolSearchIndex::quality(const Key& key, const QString& q)
{
    if (key.text.size() < q.size())
        return -1;
    if (key.text.startsWith(q))
        return key.text.size() == q.size() ? Whole : Prefix;
    if (!key.insideAllowed)
        return -1;
    // Position 0 was settled by startsWith above.
    qsizetype from = 1;
    while (true) {
        const qsizetype pos = key.text.indexOf(q, from);
        if (pos < 0)
            return -1;
        // Without starts a match may begin anywhere. Otherwise the starts ascend, as binary_search
        // needs, because they were recorded while the text grew. In "hafo" with starts 0 and 2,
        // "fo" at 2 is Inside, while "af" at 1 is refused and the search goes on from 2.
        if (key.starts.empty() || std::binary_search(key.starts.begin(), key.starts.end(), int(pos)))
            return Inside;
        from = pos + 1;
    }
}

QList<ZYSchoolSearchIndex::Match> ZYSchoolSearchIndex::search(const QString& keyword) const
{
    QList<Match> out;
    const QString trimmed = keyword.trimmed();
    if (trimmed.isEmpty())
        return out;
    const QString q = normalize(trimmed);
    // The keys hold no punctuation, so such a keyword is looked for in the raw names; these hits
    // share one grade and keep the order of the entries.
    if (q.isEmpty()) {
        // Punctuation only: the names' plain substring match, nothing of it a wildcard.
        for (const Entry& e : m_entries)
            if (e.sName.contains(trimmed, Qt::CaseInsensitive) || e.eName.contains(trimmed, Qt::CaseInsensitive))
                out.append(Match{e.indexID, Inside});
        return out;
    }
    for (const Entry& e : m_entries) {
        int best = -1;
        for (const Key& k : e.keys) {
            const int got = quality(k, q);
            if (got >= 0 && (best < 0 || got < best)) {
                best = got;
                // No grade beats Whole, so the remaining keys need no look.
                if (best == Whole)
                    break;
            }
        }
        if (best >= 0)
            out.append(Match{e.indexID, best});
    }
    std::stable_sort(out.begin(), out.end(), [](const Match& a, const Match& b) { return a.quality < b.quality; });
    return out;
}

QHash<qint32, int> ZYSchoolSearchIndex::qualities(const QString& keyword) const
{
    // The hash loses the order of the matches; a caller that wants the best first has to sort by
    // the stored quality.
    QHash<qint32, int> out;
    const QList<Match> matches = search(keyword);
    out.reserve(matches.size());
    for (const Match& m : matches)
        out.insert(m.indexID, m.quality);
    return out;
}
