#pragma once
#include "data/ZYSchool.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// Finds schools the way a student types them, offline: the Chinese or English name in any case,
// spacing and punctuation ("st. olaf"), the short names and aliases of the "School_Alias"
// resource ("MIT", "宾大"), and the pinyin of the Chinese name, whole or by initials ("hafo",
// "hf"). Every school the names' plain substring match finds is found too.
class ZYSchoolSearchIndex {
public:
    enum Quality { Whole = 0, Prefix = 1, Inside = 2 };
    struct Match {
        qint32 indexID = 0;
        int quality = Inside;
    };

    ZYSchoolSearchIndex() = default;
    // aliases by IndexID; schools keep their order for the results.
    ZYSchoolSearchIndex(const QList<ZYSchool>& schools, const QHash<qint32, QStringList>& aliases);

    // The "School_Alias" resource: a dictionary from IndexID (text) to an array of names.
    static QHash<qint32, QStringList> loadAliases();

    // The schools matching the keyword, best first, index order among equals. A keyword with
    // nothing but spaces matches nothing.
    QList<Match> search(const QString& keyword) const;
    // Quality by IndexID of every match.
    QHash<qint32, int> qualities(const QString& keyword) const;

    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }

    // Lower-case letters and digits only (any script): "St. Olaf" -> "stolaf".
    static QString normalize(const QString& text);
    // The toneless pinyin syllables of a Chinese text as ICU's Han-Latin reads each character:
    // "哈佛大学" -> {"ha", "fu", "da", "xue"}. Latin letters and digits pass as their own syllables.
    static QStringList pinyinSyllables(const QString& text);
    // The readings a name is searched by: ICU's, and where it differs, the one with the readings
    // that transliterated foreign names give a few characters (佛 fo, 地 di, 勒 le, 长 chang ...).
    static QList<QStringList> pinyinReadings(const QString& text);

private:
    struct Key {
        QString text;
        // Where an inside match may start; empty: anywhere.
        std::vector<int> starts;
        bool insideAllowed = true;
    };
    struct Entry {
        qint32 indexID = 0;
        QString sName, eName; // for keywords that are punctuation only
        std::vector<Key> keys;
    };
    static int quality(const Key& key, const QString& q);
    static QStringList syllables(const QString& text, bool nameReadings);

    std::vector<Entry> m_entries;
};
