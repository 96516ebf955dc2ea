/*
 * Finds schools by a typed keyword: by name, alias, web name, pinyin or state. The constructor
 * turns each school's names into normalized keys packed into shared buffers, with flat arrays that
 * give each school its range of keys; search normalizes the keyword the same way, asks bestQuality
 * about each school and sorts the hits. A finished index is only read. prepare, forList and
 * isReady share one cached index for the latest list under a lock; prepare builds it on a single
 * worker, forList waits for that build or makes one itself.
 */
#include "schools/search/ZYSchoolSearchIndex.h"

#include "kit/core/Plist.h"
#include "kit/core/Resources.h"

#include <QCoreApplication>
#include <QMutex>
#include <QUrl>
#include <QThreadPool>
#include <QVariantMap>
#include <algorithm>
#include <future>
#include <utility>
#include <memory>

#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace {

icu::Transliterator* transliterator()
{
    // One per thread: an ICU transliterator is not safe to share while it runs.
    thread_local std::unique_ptr<icu::Transliterator> t = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8("Han-Latin"), UTRANS_FORWARD, status));
        // Without the transform the pointer stays null, and Han characters then give no pinyin;
        // the other keys still work.
        if (U_FAILURE(status))
            made.reset();
        return made;
    }();
    return t.get();
}

// A Han character's toneless syllable as ICU reads it, with ü as u and as v (女: "nu", "nv"):
// pinyin keyboards type ü as v, and the plain letter is what most people write.
struct Syllable {
    QString u, v;
};

// Each thread keeps its own cache beside its transliterator, so no lock is needed. The reference
// holds only until the next call on the thread, since an insert may move the entries.
const Syllable& syllableOf(char32_t c)
{
    thread_local QHash<char32_t, Syllable> cache;
    const auto it = cache.constFind(c);
    if (it != cache.cend())
        return it.value();
    Syllable out;
    if (icu::Transliterator* t = transliterator()) {
        icu::UnicodeString s{UChar32(c)};
        t->transliterate(s);
        std::string utf8;
        s.toUTF8String(utf8);
        // Decomposition splits a marked letter: "nǚ" becomes n, u, U+0308, U+030C. The marks are
        // skipped, and a U+0308 right after the u turns it into v in one of the spellings, giving
        // "nu" and "nv".
        const QString marked = QString::fromStdString(utf8).normalized(QString::NormalizationForm_D).toLower();
        for (qsizetype i = 0; i < marked.size(); ++i) {
            const QChar ch = marked.at(i);
            if (ch.category() == QChar::Mark_NonSpacing)
                continue;
            if (ch.unicode() >= 0x80 || !ch.isLetterOrNumber())
                continue;
            const bool umlaut = ch == QLatin1Char('u') && i + 1 < marked.size() && marked.at(i + 1).unicode() == 0x0308;
            out.u.append(ch);
            out.v.append(umlaut ? QChar(QLatin1Char('v')) : ch);
        }
    }
    return cache.insert(c, out).value();
}

bool isHan(char32_t c)
{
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

QString ZYSchoolSearchIndex::webName(const QString& url)
{
    // "http://www.gatech.edu/" -> "gatech": students call many schools by their address.
    QString host = QUrl::fromUserInput(url).host().toLower();
    QStringList labels = host.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    // Only the label right before "edu" is taken, so "www" or a department in front changes
    // nothing. Other endings give an empty text, which the constructor's add drops.
    if (labels.size() < 2 || labels.last() != QLatin1String("edu"))
        return QString();
    return normalize(labels.at(labels.size() - 2));
}

QString ZYSchoolSearchIndex::normalize(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const QString folded = text.normalized(QString::NormalizationForm_KC).toCaseFolded();
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const QChar c = folded.at(i);
        if (c.isHighSurrogate() && i + 1 < folded.size()) {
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

// A run of ASCII letters and digits counts as one syllable and ends at a Han character or at
// anything else: "UC大学" gives "uc", "da", "xue", and "A&M" gives "a", "m".
QStringList ZYSchoolSearchIndex::syllables(const QString& text, bool nameReadings, bool uAsV)
{
    QStringList out;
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
                const auto it = ::nameReadings().constFind(char32_t(u));
                if (it != ::nameReadings().cend()) {
                    out.append(it.value());
                    continue;
                }
            }
            const Syllable& syllable = syllableOf(char32_t(u));
            const QString& written = uAsV ? syllable.v : syllable.u;
            // Leaving out empty syllables lets the constructor take the first letter of each
            // without a check.
            if (!written.isEmpty())
                out.append(written);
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
    // ICU's readings and the table's, each with ü as u and as v. A name with no ü and no character
    // from the table reads the same in all four and yields one entry.
    QList<QStringList> out;
    for (bool named : {false, true})
        for (bool uAsV : {false, true}) {
            QStringList reading = syllables(text, named, uAsV);
            if (!out.contains(reading))
                out.append(std::move(reading));
        }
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
        if (ok)
            out.insert(id, it.value().toStringList());
    }
    return out;
}

QHash<QString, QStringList> ZYSchoolSearchIndex::loadStateNames()
{
    QHash<QString, QStringList> out;
    const QString path = kit::Resources::pathForResource(QStringLiteral("State_Names"), QStringLiteral("plist"));
    if (path.isEmpty())
        return out;
    const QVariantMap states = kit::Plist::readFile(path).toMap();
    // Keyed as ZYSchool::state is written, because the constructor looks a school's group up by
    // that text.
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        out.insert(it.key(), it.value().toStringList());
    return out;
}

namespace {

struct Shared {
    QMutex lock;
    // Weak, so the cache does not keep a replaced list alive. Once that is freed, lock() gives
    // null, and a new list at the same address is not taken for it.
    std::weak_ptr<const ZYSchoolList> list;
    std::shared_future<std::shared_ptr<const ZYSchoolSearchIndex>> index;
};

Shared& shared()
{
    static Shared s;
    return s;
}

QThreadPool& builders()
{
    // One worker: a build ahead must not take the cores the first frames draw with.
    static QThreadPool pool;
    static const bool single = [] {
        pool.setMaxThreadCount(1);
        // A build still running when the application goes would outlive the tables it reads.
        qAddPostRoutine([] { pool.waitForDone(); });
        return true;
    }();
    Q_UNUSED(single);
    return pool;
}

std::shared_ptr<const ZYSchoolSearchIndex> build(const ZYSchoolListSnapshot& list)
{
    return std::make_shared<const ZYSchoolSearchIndex>(list->schools(), ZYSchoolSearchIndex::loadAliases(),
                                                       ZYSchoolSearchIndex::loadStateNames());
}

} // namespace

void ZYSchoolSearchIndex::prepare(const ZYSchoolListSnapshot& list)
{
    if (!list)
        return;
    Shared& s = shared();
    QMutexLocker lock(&s.lock);
    if (s.list.lock() == list && s.index.valid())
        return;
    // The inner lambda owns the list, so it stays alive until the build is through. The shared_ptr
    // lets the move-only task sit in a copyable closure.
    auto task = std::make_shared<std::packaged_task<std::shared_ptr<const ZYSchoolSearchIndex>()>>(
        [list] { return build(list); });
    s.list = list;
    // The old catalogue's index goes with the worker, which frees it after the build.
    auto previous = std::exchange(s.index, task->get_future().share());
    // The future is already in place and the build takes no lock, so a forList that comes
    // meanwhile waits for this result rather than building again.
    builders().start([task, previous = std::move(previous)]() mutable {
        (*task)();
        previous = {};
    });
}

// A count of 1 means that this is the last owner, so the release would free the index here; with
// other owners it only lowers the count.
void ZYSchoolSearchIndex::retire(std::shared_ptr<const ZYSchoolSearchIndex> index)
{
    // Thousands of entries take a millisecond or two to free: not on a keystroke.
    if (index && index.use_count() == 1)
        builders().start([index = std::move(index)]() mutable { index.reset(); });
}

std::shared_ptr<const ZYSchoolSearchIndex> ZYSchoolSearchIndex::forList(const ZYSchoolListSnapshot& list)
{
    if (!list)
        return std::make_shared<const ZYSchoolSearchIndex>();
    Shared& s = shared();
    std::shared_future<std::shared_ptr<const ZYSchoolSearchIndex>> pending;
    {
        QMutexLocker lock(&s.lock);
        if (s.list.lock() == list && s.index.valid()) {
            // Copied out so that the wait below happens without the lock; otherwise prepare and
            // isReady would block for the rest of the build.
            pending = s.index;
        } else {
            // Nobody asked ahead: build here, and keep it for the next search.
            std::promise<std::shared_ptr<const ZYSchoolSearchIndex>> made;
            // The lock stays held through this build, so a second caller for the same list finds
            // the result instead of building it too.
            made.set_value(build(list));
            s.list = list;
            s.index = made.get_future().share();
            return s.index.get();
        }
    }
    return pending.get();
}

bool ZYSchoolSearchIndex::isReady(const ZYSchoolListSnapshot& list)
{
    Shared& s = shared();
    QMutexLocker lock(&s.lock);
    // A zero wait only polls the future, so this does not wait for a build running on the worker.
    return list && s.list.lock() == list && s.index.valid()
        && s.index.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

namespace {

// A key while its school's keys are gathered, before it goes into the shared buffers.
struct KeyDraft {
    QString text;
    std::vector<int> starts; // empty: anywhere
    // False wins over starts: the key then matches whole or as a prefix only.
    bool insideAllowed = true;
};

} // namespace

ZYSchoolSearchIndex::ZYSchoolSearchIndex(const QList<ZYSchool>& schools, const QHash<qint32, QStringList>& aliases,
                                         const QHash<QString, QStringList>& stateNames)
    : m_schools(schools)
{
    // Keys hold offsets, not pointers, because m_chars may move as it grows.
    const auto append = [this](QStringView text) {
        Key key;
        key.offset = quint32(m_chars.size());
        key.length = quint32(text.size());
        m_chars.insert(m_chars.end(), text.utf16(), text.utf16() + text.size());
        return key;
    };
    // Each state's names once, shared by its schools.
    QHash<QString, quint32> groupOfState;
    for (auto it = stateNames.cbegin(); it != stateNames.cend(); ++it) {
        std::vector<QString> keys;
        for (const QString& name : it.value() + QStringList{it.key()}) {
            const QString k = normalize(name);
            if (!k.isEmpty() && std::find(keys.begin(), keys.end(), k) == keys.end())
                keys.push_back(k);
        }
        if (keys.empty())
            continue;
        StateGroup group{quint32(m_stateKeys.size()), quint32(keys.size())};
        for (const QString& k : keys)
            m_stateKeys.push_back(append(k));
        groupOfState.insert(it.key(), quint32(m_stateGroups.size()));
        m_stateGroups.push_back(group);
    }
    const size_t n = size_t(schools.size());
    m_ids.reserve(n);
    m_firstKey.reserve(n + 1);
    m_stateGroup.reserve(n);
    // 8 keys and 160 characters per school are only starting sizes: more still fits, and
    // shrink_to_fit asks to give back the rest.
    m_keys.reserve(n * 8);
    m_chars.reserve(n * 160);
    std::vector<KeyDraft> drafts;
    for (const ZYSchool& s : schools) {
        drafts.clear();
        auto add = [&drafts](KeyDraft key) {
            if (key.text.isEmpty())
                return;
            // The same text with another rule for inside matches is kept: a name "MIT" gives "mit"
            // once for matches anywhere and once, as pinyin, for matches from position 0.
            for (const KeyDraft& k : drafts)
                if (k.text == key.text && k.insideAllowed == key.insideAllowed && k.starts == key.starts)
                    return;
            drafts.push_back(std::move(key));
        };
        add(KeyDraft{normalize(s.S_Name), {}, true});
        add(KeyDraft{normalize(s.E_Name), {}, true});
        add(KeyDraft{normalize(s.E_Name_s), {}, true});
        for (const QString& alias : aliases.value(s.IndexID))
            add(KeyDraft{normalize(alias), {}, true});
        add(KeyDraft{webName(s.S_Url), {}, true});
        // Pinyin: inside matches only from the start of a syllable ("fo" finds 哈佛, "af" does not);
        // initials only whole or as a prefix, since two letters lie inside most names' initials.
        for (const QStringList& syllables : pinyinReadings(s.S_Name)) {
            KeyDraft full;
            QString initials;
            for (const QString& syl : syllables) {
                // Taken before the syllable is added. "ha", "fo" give the text "hafo", the starts
                // 0 and 2 and the initials "hf".
                full.starts.push_back(int(full.text.size()));
                full.text += syl;
                initials += syl.at(0);
            }
            add(std::move(full));
            add(KeyDraft{initials, {}, false});
        }
        m_ids.push_back(s.IndexID);
        m_firstKey.push_back(quint32(m_keys.size()));
        for (const KeyDraft& d : drafts) {
            Key key = append(d.text);
            if (!d.insideAllowed) {
                key.starts = kNowhere;
            } else if (!d.starts.empty()) {
                key.starts = quint32(m_startBits.size());
                // One bit per character, rounded up to whole bytes: 4 characters take 1 byte, 9
                // take 2. For "hafo" bits 0 and 2 are set, a byte of 5.
                m_startBits.resize(m_startBits.size() + (size_t(key.length) + 7) / 8);
                for (int start : d.starts)
                    if (quint32(start) < key.length) // a match never starts at the end
                        m_startBits[key.starts + size_t(start) / 8] |= quint8(1u << (start % 8));
            }
            m_keys.push_back(key);
        }
        m_stateGroup.push_back(groupOfState.value(s.state, kNoState));
    }
    // Closes the last range: the keys of school e run from m_firstKey[e] up to, not including,
    // m_firstKey[e + 1].
    m_firstKey.push_back(quint32(m_keys.size()));
    m_keys.shrink_to_fit();
    m_chars.shrink_to_fit();
    m_startBits.shrink_to_fit();
}

// Not for kNowhere keys, which have no bits to read; quality turns them away first.
bool ZYSchoolSearchIndex::startsAt(const Key& key, qsizetype pos) const
{
    if (key.starts == kAnywhere)
        return true;
    return (m_startBits[key.starts + size_t(pos) / 8] >> (pos % 8)) & 1u;
}

int ZYSchoolSearchIndex::quality(const Key& key, QStringView q) const
{
    const QStringView t = text(key);
    if (t.size() < q.size())
        return -1;
    if (t.startsWith(q))
        return t.size() == q.size() ? Whole : Prefix;
    if (key.starts == kNowhere)
        return -1;
    // Position 0 was ruled out by startsWith. In "hafo", "af" is found at 1, which is no syllable
    // start; the search goes on from 2, finds nothing and gives -1.
    qsizetype from = 1;
    while (true) {
        const qsizetype pos = t.indexOf(q, from);
        if (pos < 0)
            return -1;
        if (startsAt(key, pos))
            return Inside;
        from = pos + 1;
    }
}

int ZYSchoolSearchIndex::bestQuality(size_t entry, QStringView q) const
{
    int best = -1;
    for (quint32 k = m_firstKey[entry], end = m_firstKey[entry + 1]; k < end; ++k) {
        const int got = quality(m_keys[k], q);
        if (got >= 0 && (best < 0 || got < best)) {
            best = got;
            if (best == Whole)
                return best;
        }
    }
    // The state is a last resort and must equal the keyword in full, so a part of a state's name
    // does not bring in all its schools.
    if (best < 0 && m_stateGroup[entry] != kNoState) {
        const StateGroup& group = m_stateGroups[m_stateGroup[entry]];
        for (quint32 k = group.first; k < group.first + group.count; ++k)
            if (text(m_stateKeys[k]) == q)
                return State;
    }
    return best;
}

namespace {

// "harvard大学" -> {"harvard", "大学"}: a keyword typed in both scripts, word by script.
QStringList scriptWords(const QString& q)
{
    QStringList out;
    QString word;
    int wordIsHan = -1;
    for (uint u : q.toUcs4()) {
        // Latin, digits and every other non-Han script count as one kind. The text is normalized
        // already, so spaces do not split it: "harvard law" comes as "harvardlaw", one word.
        const int han = isHan(u) ? 1 : 0;
        if (han != wordIsHan && !word.isEmpty()) {
            out.append(word);
            word.clear();
        }
        wordIsHan = han;
        word.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&u), 1));
    }
    if (!word.isEmpty())
        out.append(word);
    return out;
}

} // namespace

QList<ZYSchoolSearchIndex::Match> ZYSchoolSearchIndex::search(const QString& keyword) const
{
    QList<Match> out;
    const QString trimmed = keyword.trimmed();
    if (trimmed.isEmpty())
        return out;
    const QString q = normalize(trimmed);
    if (q.isEmpty()) {
        // Punctuation only: the names' plain substring match, nothing of it a wildcard.
        for (const ZYSchool& s : m_schools)
            if (s.S_Name.contains(trimmed, Qt::CaseInsensitive) || s.E_Name.contains(trimmed, Qt::CaseInsensitive))
                out.append(Match{s.IndexID, Inside});
        return out;
    }
    const QStringList words = scriptWords(q);
    for (size_t e = 0; e < m_ids.size(); ++e) {
        int best = bestQuality(e, q);
        // Tried only when the keyword as a whole does not find this school; a single word would
        // just repeat that test.
        if (best < 0 && words.size() > 1) {
            // Every word has to find the school; the better each does, the earlier it comes.
            int sum = 0;
            for (const QString& w : words) {
                const int got = bestQuality(e, w);
                if (got < 0) {
                    sum = -1;
                    break;
                }
                sum += got;
            }
            // Starting at State + 1 puts such a school behind one found by its state. Words found
            // as Whole and Prefix score State + 1 + Whole + Prefix.
            if (sum >= 0)
                best = State + 1 + sum;
        }
        if (best >= 0)
            out.append(Match{m_ids[e], best});
    }
    std::stable_sort(out.begin(), out.end(), [](const Match& a, const Match& b) { return a.quality < b.quality; });
    return out;
}

QHash<qint32, int> ZYSchoolSearchIndex::qualities(const QString& keyword) const
{
    // The hash loses the order of search; a caller that needs it sorts by the quality again, as
    // schoolsWithOptions does.
    QHash<qint32, int> out;
    const QList<Match> matches = search(keyword);
    out.reserve(matches.size());
    for (const Match& m : matches)
        out.insert(m.indexID, m.quality);
    return out;
}
