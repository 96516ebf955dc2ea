#pragma once
#include "data/ZYSchool.h"
#include "data/ZYSchoolList.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// Finds schools the way a student types them, offline: the Chinese or English name in any case,
// spacing and punctuation ("st. olaf"), the short names and aliases of the "School_Alias"
// resource ("MIT", "宾大"), and the pinyin of the Chinese name, whole or by initials ("hafo",
// "hf"), as a pinyin keyboard types it (ü as v: "nvzi"), in full-width letters ("ＭＩＴ"), with
// the school's web address ("gatech", "umich"), in words of both scripts run together
// ("harvard大学", "mit理工"), and by the school's state ("加州", "德州", "california"), after the
// schools whose names match. Every school the names' plain substring match finds is found too.
class ZYSchoolSearchIndex {
public:
    // A keyword of both scripts adds up the quality of each of its words.
    enum Quality { Whole = 0, Prefix = 1, Inside = 2, State = 3 };
    static constexpr int kUnmatched = 1 << 20;
    struct Match {
        qint32 indexID = 0;
        int quality = Inside;
    };

    ZYSchoolSearchIndex() = default;
    // aliases by IndexID; schools keep their order for the results.
    ZYSchoolSearchIndex(const QList<ZYSchool>& schools, const QHash<qint32, QStringList>& aliases,
                        const QHash<QString, QStringList>& stateNames = {});

    // The "School_Alias" resource: a dictionary from IndexID (text) to an array of names.
    static QHash<qint32, QStringList> loadAliases();
    // The names of each state (as the catalogue's `state` column writes it): its English name,
    // its Chinese name with and without 州, and the short names people use ("加州", "麻省").
    static QHash<QString, QStringList> loadStateNames();

    // One index per school list, shared by every search: prepare() builds it on a worker thread
    // while the user is still on the way to the field, forList() waits for that build or, with
    // none started, builds it at once. A new list (another catalogue) gets a new index.
    static void prepare(const ZYSchoolListSnapshot& list);
    static std::shared_ptr<const ZYSchoolSearchIndex> forList(const ZYSchoolListSnapshot& list);
    static bool isReady(const ZYSchoolListSnapshot& list);
    // Frees an index its holder is done with on the worker thread.
    static void retire(std::shared_ptr<const ZYSchoolSearchIndex> index);

    // The schools matching the keyword, best first, index order among equals. A keyword with
    // nothing but spaces matches nothing.
    QList<Match> search(const QString& keyword) const;
    // Quality by IndexID of every match.
    QHash<qint32, int> qualities(const QString& keyword) const;

    int size() const { return int(m_ids.size()); }
    bool isEmpty() const { return m_ids.empty(); }

    // The name of a school's address under .edu ("http://www.umich.edu/" -> "umich"), or empty.
    static QString webName(const QString& url);
    // Lower-case letters and digits only (any script), full-width forms folded: "St. Olaf" ->
    // "stolaf", "ＭＩＴ" -> "mit".
    static QString normalize(const QString& text);
    // The toneless pinyin syllables of a Chinese text as ICU's Han-Latin reads each character:
    // "哈佛大学" -> {"ha", "fu", "da", "xue"}. Latin letters and digits pass as their own syllables.
    static QStringList pinyinSyllables(const QString& text);
    // The readings a name is searched by: ICU's, and where it differs, the one with the readings
    // that transliterated foreign names give a few characters (佛 fo, 地 di, 勒 le, 长 chang ...);
    // each also with ü written v where the name has one (女 nu and nv).
    static QList<QStringList> pinyinReadings(const QString& text);

private:
    // Thousands of schools with a dozen keys each: every key's characters sit in one buffer and
    // its syllable starts in one bitmap, so a key is three numbers and no allocation of its own.
    static constexpr quint32 kAnywhere = 0xFFFFFFFFu;
    static constexpr quint32 kNowhere = 0xFFFFFFFEu;
    struct Key {
        quint32 offset = 0; // into m_chars
        quint32 length = 0;
        // Where an inside match may start: a bit per character from m_startBits[starts], or one
        // of these.
        quint32 starts = kAnywhere;
    };
    struct StateGroup {
        quint32 first = 0, count = 0; // into m_stateKeys
    };
    static constexpr quint32 kNoState = 0xFFFFFFFFu;

    QStringView text(const Key& key) const { return QStringView(m_chars.data() + key.offset, qsizetype(key.length)); }
    bool startsAt(const Key& key, qsizetype pos) const;
    int quality(const Key& key, QStringView q) const;
    int bestQuality(size_t entry, QStringView q) const;
    static QStringList syllables(const QString& text, bool nameReadings, bool uAsV = false);

    // The schools, shared with the list the index was made from: the names are read from there.
    QList<ZYSchool> m_schools;
    std::vector<qint32> m_ids;
    std::vector<quint32> m_firstKey; // one past the last entry too
    std::vector<quint32> m_stateGroup;
    std::vector<Key> m_keys;
    std::vector<Key> m_stateKeys; // found only whole
    std::vector<StateGroup> m_stateGroups;
    std::vector<char16_t> m_chars;
    std::vector<quint8> m_startBits;
};
