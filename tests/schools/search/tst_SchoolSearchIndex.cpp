/*
 * Tests the school search at two levels: the index's static helpers and directly built indexes,
 * and the data source that turns a keyword into sorted rows. Most cases run against the shipped
 * catalogue, which is read once into m_all before the first test and compared with what a search
 * returns. searchByRank carries a keyword through the shared data source and sorts by rank, so it
 * sees the order a user would. Tests that need a catalogue of their own make a second TestHome and
 * reset the stores, and cleanup() resets them again after that home is gone.
 */
#include "data/DataFixtures.h"
#include "schools/search/ZYSchoolOrder.h"
#include "schools/search/ZYSchoolSearchDataSource.h"
#include "schools/search/ZYSchoolSearchIndex.h"
#include "support/Stores.h"
#include "support/TestHome.h"

#include <QSet>
#include <QtTest>
#include <memory>

using fixtures::Row;

namespace {
// IndexID values in the shipped catalogue, so the rows that use them hold just for the tests that
// run on that catalogue.
constexpr qint32 kHarvard = 166027;
constexpr qint32 kMIT = 166683;
} // namespace

class tst_SchoolSearchIndex : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // A test with a catalogue of its own leaves the stores on the shipped one for the next.
    void cleanup() { testing::resetStores(); }

    void normalize_data();
    void normalize();
    void pinyin();
    void findsFirst_data();
    void findsFirst();
    void finds_data();
    void finds();
    void keepsEverySubstringMatch_data();
    void keepsEverySubstringMatch();
    void wildcardsAndBlanksFindNothing_data();
    void wildcardsAndBlanksFindNothing();
    void everyRankedSchoolHasAnAlias();
    void newCatalogueRebuildsTheIndex();
    void uIsTypedAsV_data();
    void uIsTypedAsV();
    void stateNamesFindEverySchoolOfTheState_data();
    void stateNamesFindEverySchoolOfTheState();
    void indexIsBuiltAheadAndShared();
    void keysOfNeighbouringSchoolsStayApart_data();
    void keysOfNeighbouringSchoolsStayApart();

private:
    // Searches with a keyword as the sole criterion and returns the rows by match quality, then by
    // rank.
    ZYSchoolListRows searchByRank(const QString& keyword);
    std::unique_ptr<testing::TestHome> m_home;
    // The shipped catalogue as read at the start. Tests compare against it or build their own
    // index from it, and none of them changes it.
    QList<ZYSchool> m_all;
};

void tst_SchoolSearchIndex::initTestCase()
{
    // The order matters: the folder preference comes before the home is made, and the stores are
    // reset after it, so the catalogue read below happens under this home.
    fixtures::preferMemoryTemporaryFolder();
    m_home = std::make_unique<testing::TestHome>();
    testing::resetStores();
    m_all = ZYDataController::sharedDataController().getAllSchools();
    // Later tests rest on the whole catalogue being there. When a check fails in initTestCase, Qt
    // Test runs none of the test functions, so a short catalogue shows up here and not as many odd
    // search failures.
    QCOMPARE(m_all.size(), 1504);
}

void tst_SchoolSearchIndex::cleanupTestCase()
{
    // The home goes first and the stores are reset after it, so they do not stay on what was read
    // under a home that is gone.
    m_home.reset();
    testing::resetStores();
}

ZYSchoolListRows tst_SchoolSearchIndex::searchByRank(const QString& keyword)
{
    // The shared holder keeps its index between searches.
    ZYSchoolSearchDataSource& ds = ZYSchoolSearchDataSource::dataSource();
    // The holder is shared, so criteria left by an earlier search would narrow this one. They are
    // cleared before the keyword is set.
    ds.reset();
    ds.setKeyWord(keyword);
    ZYSchoolListRows found = ds.schoolsWithOptions();
    // For the rank order, Descending means best school first. With a keyword set, match quality
    // still comes before rank, so rank decides between equally good matches.
    ds.sortResult(found, ZYSchoolOrder::Rank, ZYSchoolOrder::Descending);
    return found;
}

// Each row pairs a raw text with its search key: lower case, full-width forms folded to plain
// ones, blanks and punctuation dropped, Chinese characters kept.
void tst_SchoolSearchIndex::normalize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normal");
    QTest::newRow("case and spaces") << "Johns  HOPKINS" << "johnshopkins";
    QTest::newRow("punctuation") << "St. Olaf's" << "stolafs";
    QTest::newRow("ampersand") << "Texas A & M" << "texasam";
    QTest::newRow("chinese kept") << "迈阿密大学（佛罗里达州）" << "迈阿密大学佛罗里达州";
    // A text of nothing but punctuation leaves an empty key. A search for "." therefore cannot
    // rest on the normalized key alone, though it still has to find names that contain a dot.
    QTest::newRow("only punctuation") << "_%\\" << "";
    QTest::newRow("full-width letters") << "ＭＩＴ" << "mit";
    // The blank between the word and the number is the full-width one, and it is dropped like a
    // plain space.
    QTest::newRow("full-width digits and blank") << "Ｕｎｉｔ　１２" << "unit12";
}

void tst_SchoolSearchIndex::normalize()
{
    QFETCH(QString, text);
    QFETCH(QString, normal);
    QCOMPARE(ZYSchoolSearchIndex::normalize(text), normal);
}

void tst_SchoolSearchIndex::pinyin()
{
    // One toneless syllable for each character. The character 佛 comes out as "fu" here, which is
    // why the next check wants a second reading with "fo".
    QCOMPARE(ZYSchoolSearchIndex::pinyinSyllables(QStringLiteral("哈佛大学")), (QStringList{"ha", "fu", "da", "xue"}));
    // Searched both as ICU reads it and as the name is read.
    QCOMPARE(ZYSchoolSearchIndex::pinyinReadings(QStringLiteral("哈佛大学")),
             (QList<QStringList>{{"ha", "fu", "da", "xue"}, {"ha", "fo", "da", "xue"}}));
    // No character of this name has a second reading, so there is one list and not two equal ones.
    QCOMPARE(ZYSchoolSearchIndex::pinyinReadings(QStringLiteral("耶鲁大学")).size(), 1);
    QCOMPARE(ZYSchoolSearchIndex::pinyinSyllables(QStringLiteral("麻省理工学院")),
             (QStringList{"ma", "sheng", "li", "gong", "xue", "yuan"}));
    // A run of Latin letters counts as one syllable in lower case, so "UC" gives "uc" and not "u",
    // "c".
    QCOMPARE(ZYSchoolSearchIndex::pinyinSyllables(QStringLiteral("UC伯克利")), (QStringList{"uc", "bo", "ke", "li"}));
    // ü as people write it (u) and as pinyin keyboards type it (v).
    QCOMPARE(ZYSchoolSearchIndex::pinyinReadings(QStringLiteral("女子")),
             (QList<QStringList>{{"nu", "zi"}, {"nv", "zi"}}));
    QCOMPARE(ZYSchoolSearchIndex::webName(QStringLiteral("http://www.gatech.edu/")), QStringLiteral("gatech"));
    QCOMPARE(ZYSchoolSearchIndex::webName(QStringLiteral("https://umich.edu/")), QStringLiteral("umich"));
    // An address outside ".edu" gives no name, and neither does an empty one. QString compares
    // null and empty as equal, so these checks do not tell the two apart.
    QCOMPARE(ZYSchoolSearchIndex::webName(QStringLiteral("www.example.com")), QString());
    QCOMPARE(ZYSchoolSearchIndex::webName(QString()), QString());
}

void tst_SchoolSearchIndex::findsFirst_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<qint32>("first");
    // One school reached through its English name, its Chinese name, the initials "hf", and the
    // reading "ha fo" with and without a break or capitals.
    for (const char* k : {"harvard", "Harvard", "哈佛", "hf", "hafo", "ha fo", "HaFo"})
        QTest::newRow(k) << QString::fromUtf8(k) << kHarvard;
    QTest::newRow("shengdiyage") << "shengdiyage" << 122409;
    QTest::newRow("elegang") << "elegang" << 209551;
    // The pinyin forms stop short of the full name: "mashengligong" covers the first four of the
    // six syllables ma sheng li gong xue yuan, and "mslg" their initials.
    for (const char* k : {"MIT", "mit", "麻省理工", "mslg", "mashengligong", "Massachusetts Institute"})
        QTest::newRow(k) << QString::fromUtf8(k) << kMIT;
    QTest::newRow("UCLA") << "UCLA" << 110662;
    QTest::newRow("UC Berkeley") << "UC Berkeley" << 110635;
    QTest::newRow("加州大学伯克利") << "加州大学伯克利" << 110635;
    QTest::newRow("NYU") << "NYU" << 193900;
    QTest::newRow("USC") << "USC" << 123961;
    QTest::newRow("南加大") << "南加大" << 123961;
    QTest::newRow("CMU") << "CMU" << 211440;
    QTest::newRow("Caltech") << "Caltech" << 110404;
    QTest::newRow("UIUC") << "UIUC" << 145637;
    QTest::newRow("UNC") << "UNC" << 199120;
    // A different school from the one that "宾大" and "upenn" lead to, so the shared word "Penn"
    // must not bring the wrong one to the top.
    QTest::newRow("Penn State") << "Penn State" << 495767;
    QTest::newRow("宾大") << "宾大" << 215062;
    QTest::newRow("Johns hopkins") << "Johns hopkins" << 162928;
    // As a Chinese keyboard types them: full-width letters, both scripts run together.
    QTest::newRow("ＭＩＴ") << "ＭＩＴ" << kMIT;
    QTest::newRow("Ｈａｒｖａｒｄ") << "Ｈａｒｖａｒｄ" << kHarvard;
    // Half English and half Chinese: the two parts have to be matched against different names of
    // the same school. "Harvard 大学" below normalizes to this same text, "harvard大学".
    QTest::newRow("harvard大学") << "harvard大学" << kHarvard;
    QTest::newRow("哈佛university") << "哈佛university" << kHarvard;
    QTest::newRow("mit理工") << "mit理工" << kMIT;
    QTest::newRow("Harvard 大学") << "Harvard 大学" << kHarvard;
    // Short forms from the schools' web addresses.
    QTest::newRow("gatech") << "gatech" << 139755;
    QTest::newRow("umich") << "umich" << 170976;
    QTest::newRow("upenn") << "upenn" << 215062;
    QTest::newRow("uiuc") << "uiuc" << 145637;
}

void tst_SchoolSearchIndex::findsFirst()
{
    QFETCH(QString, keyword);
    QFETCH(qint32, first);
    const ZYSchoolListRows found = searchByRank(keyword);
    // Checked before first() is called, since first() must not be used on an empty list. The
    // message names the keyword that found nothing.
    QVERIFY2(!found.isEmpty(), qPrintable(keyword));
    QCOMPARE(found.first().IndexID, first);
}

void tst_SchoolSearchIndex::finds_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("eName");
    // The catalogue writes this name without a dot. Both sides lose their punctuation and blanks,
    // so "stolaf" is found at the start of "stolafcollege".
    QTest::newRow("st. olaf") << "st. olaf" << "St Olaf College";
    QTest::newRow("stolaf") << "stolaf" << "St Olaf College";
    // "texas a&m" becomes "texasam", the beginning of the normalized name
    // "texasamuniversitycollegestation", although the spacing around "&" differs.
    QTest::newRow("texas a&m") << "texas a&m" << "Texas A & M University-College Station";
}

void tst_SchoolSearchIndex::finds()
{
    QFETCH(QString, keyword);
    QFETCH(QString, eName);
    // Only presence counts here, not position, because other schools may match the same keyword
    // equally well.
    bool seen = false;
    for (const ZYSchool& s : searchByRank(keyword))
        seen = seen || s.E_Name == eName;
    QVERIFY2(seen, qPrintable(keyword));
}

void tst_SchoolSearchIndex::keepsEverySubstringMatch_data()
{
    QTest::addColumn<QString>("keyword");
    // Several of these normalize to nothing ("-", "'", "&", "."), and "of T" contains a blank.
    // They guard the matches a plain substring search finds and a search on normalized keys alone
    // would lose.
    for (const char* k : {"college", "大学", "Saint", "-", "'", "&", "州立", "tech", "of T", "."})
        QTest::newRow(k) << QString::fromUtf8(k);
}

void tst_SchoolSearchIndex::keepsEverySubstringMatch()
{
    QFETCH(QString, keyword);
    QSet<qint32> found;
    for (const ZYSchool& s : searchByRank(keyword))
        found.insert(s.IndexID);
    // The catalogue's own keyword query is the yardstick. The index may find more schools than it
    // does, but must not miss one.
    const QList<ZYSchool> plain = ZYDataController::sharedDataController().getSchoolsWithKeyword(keyword);
    // Without this, a keyword that matches nothing would pass the loop below with nothing
    // compared.
    QVERIFY(!plain.isEmpty());
    for (const ZYSchool& s : plain)
        QVERIFY2(found.contains(s.IndexID), qPrintable(s.E_Name));
}

void tst_SchoolSearchIndex::wildcardsAndBlanksFindNothing_data()
{
    QTest::addColumn<QString>("keyword");
    // "_" and "%" are wildcards in an SQL LIKE pattern and "\\" is a single backslash, a usual
    // escape character. Taken as patterns, the first two would match nearly any name.
    for (const char* k : {"_", "%", "\\", "__", "%%", "zzqxj"})
        QTest::newRow(k) << QString::fromUtf8(k);
}

void tst_SchoolSearchIndex::wildcardsAndBlanksFindNothing()
{
    QFETCH(QString, keyword);
    QVERIFY(searchByRank(keyword).isEmpty());
    ZYSchoolSearchIndex index(m_all, {});
    // Blanks put straight to the index give no match. This differs from the picker's search field,
    // where an empty keyword brings back the full list.
    QVERIFY(index.search(QStringLiteral("   ")).isEmpty());
}

void tst_SchoolSearchIndex::everyRankedSchoolHasAnAlias()
{
    const QHash<qint32, QStringList> aliases = ZYSchoolSearchIndex::loadAliases();
    // value() returns an empty list for an unknown id, so a ranked school missing from the aliases
    // fails in the same way as one with an empty entry.
    for (const ZYSchool& s : m_all)
        if (ZYSchoolOrder::isRanked(s.USnews_Pm))
            QVERIFY2(!aliases.value(s.IndexID).isEmpty(), qPrintable(s.E_Name));
}

void tst_SchoolSearchIndex::newCatalogueRebuildsTheIndex()
{
    // A home for this test alone. It is destroyed when the function returns, before cleanup()
    // resets the stores.
    testing::TestHome home;
    testing::resetStores();
    // The English names are "School 1" and so on, which contain neither "hf" nor "yl", so a hit
    // has to come from the Chinese name.
    const auto one = [](int id, const char* sName) {
        return Row{{QStringLiteral("IndexID"), id}, {QStringLiteral("S_Name"), QString::fromUtf8(sName)},
                   {QStringLiteral("E_Name"), QStringLiteral("School %1").arg(id)}};
    };
    fixtures::createCatalogue(ZYDataController::databasePath(), {one(1, "哈佛大学")});
    ZYSchoolSearchDataSource ds;
    ds.setKeyWord(QStringLiteral("hf"));
    QCOMPARE(ds.schoolsWithOptions().size(), 1);
    // A downloaded catalogue replaces the file: the next search reads the new names.
    fixtures::createCatalogue(ZYDataController::databasePath(), {one(2, "耶鲁大学"), one(3, "杜克大学")});
    // Nothing but the keyword is set on the data source between the two catalogues, so it has to
    // notice the changed file by itself.
    ds.setKeyWord(QStringLiteral("yl"));
    const ZYSchoolListRows found = ds.schoolsWithOptions();
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().IndexID, 2);
    // The school behind "hf" is gone from the new file. A hit here would mean the old index was
    // still being searched.
    ds.setKeyWord(QStringLiteral("hf"));
    QVERIFY(ds.schoolsWithOptions().isEmpty());
}

void tst_SchoolSearchIndex::uIsTypedAsV_data()
{
    QTest::addColumn<QString>("withU");
    QTest::addColumn<QString>("withV");
    QTest::addColumn<QString>("character"); // every school whose name has it is found
    QTest::newRow("女子") << "nuzi" << "nvzi" << "女";
    QTest::newRow("绿") << "lu" << "lv" << "绿";
    QTest::newRow("律") << "lu" << "lv" << "律";
    QTest::newRow("榈") << "lu" << "lv" << "榈";
}

void tst_SchoolSearchIndex::uIsTypedAsV()
{
    QFETCH(QString, withU);
    QFETCH(QString, withV);
    QFETCH(QString, character);
    QSet<qint32> byV;
    // Collects what the "v" spelling finds. Each school whose name contains the character has to
    // be among them.
    for (const ZYSchool& s : searchByRank(withV))
        byV.insert(s.IndexID);
    int named = 0;
    // as_const keeps the range loop from detaching, and so copying, the shared list.
    for (const ZYSchool& s : std::as_const(m_all)) {
        if (!s.S_Name.contains(character))
            continue;
        ++named;
        QVERIFY2(byV.contains(s.IndexID), qPrintable(s.S_Name));
    }
    // The counts are compared for "nuzi" alone. "lu" is also the ordinary reading of characters
    // such as 鲁, which "lv" does not reach, so those two counts may differ.
    if (withU == QLatin1String("nuzi")) {
        QCOMPARE(named, 4);
        QCOMPARE(searchByRank(withU).size(), byV.size());
    }
}

void tst_SchoolSearchIndex::stateNamesFindEverySchoolOfTheState_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("schools"); // of the state in the shipped catalogue
    // "加州" is not a substring of "加利福尼亚州", so it reaches the state through the loaded state names.
    // A count of -1 in a later row means the number of schools is not checked.
    QTest::newRow("加州") << "加州" << "加利福尼亚州" << 100;
    QTest::newRow("加利福尼亚") << "加利福尼亚" << "加利福尼亚州" << 100;
    QTest::newRow("california") << "California" << "加利福尼亚州" << 100;
    QTest::newRow("德州") << "德州" << "得克萨斯州" << -1;
    QTest::newRow("纽约州") << "纽约州" << "纽约州" << -1;
    QTest::newRow("麻省") << "麻省" << "马萨诸塞州" << -1;
    QTest::newRow("ＴＥＸＡＳ") << "ＴＥＸＡＳ" << "得克萨斯州" << -1;
}

void tst_SchoolSearchIndex::stateNamesFindEverySchoolOfTheState()
{
    QFETCH(QString, keyword);
    QFETCH(QString, state);
    QFETCH(int, schools);
    // The index is built directly because the test needs the quality of each match, which the rows
    // from the data source do not show.
    ZYSchoolSearchIndex index(m_all, ZYSchoolSearchIndex::loadAliases(), ZYSchoolSearchIndex::loadStateNames());
    const QList<ZYSchoolSearchIndex::Match> found = index.search(keyword);
    QHash<qint32, int> quality;
    for (const ZYSchoolSearchIndex::Match& m : found)
        quality.insert(m.indexID, m.quality);
    int inState = 0;
    for (const ZYSchool& s : std::as_const(m_all)) {
        if (s.state != state)
            continue;
        ++inState;
        QVERIFY2(quality.contains(s.IndexID), qPrintable(s.E_Name));
    }
    // Guards the rows with -1: a misspelt state would otherwise skip every school and pass.
    QVERIFY(inState > 0);
    if (schools >= 0)
        QCOMPARE(inState, schools);
    // A school whose own name matches comes before those only in the state.
    for (qsizetype i = 1; i < found.size(); ++i)
        QVERIFY(found.at(i - 1).quality <= found.at(i).quality);
    // A state's name is found whole only: its first letters do not pull in the state.
    if (keyword == QLatin1String("California"))
        QVERIFY(index.search(QStringLiteral("Califo")).size() < inState);
}

void tst_SchoolSearchIndex::indexIsBuiltAheadAndShared()
{
    testing::TestHome home;
    testing::resetStores();
    const auto one = [](int id, const char* sName) {
        return Row{{QStringLiteral("IndexID"), id}, {QStringLiteral("S_Name"), QString::fromUtf8(sName)},
                   {QStringLiteral("E_Name"), QStringLiteral("School %1").arg(id)}};
    };
    fixtures::createCatalogue(ZYDataController::databasePath(), {one(1, "哈佛大学"), one(2, "耶鲁大学")});
    const ZYSchoolListSnapshot list = ZYDataController::sharedDataController().schoolList();
    ZYSchoolSearchIndex::prepare(list);
    // prepare() may still be building when it returns, so this waits until the index is ready.
    QTRY_VERIFY(ZYSchoolSearchIndex::isReady(list));
    const auto index = ZYSchoolSearchIndex::forList(list);
    QCOMPARE(index->size(), 2);
    // Every search of the same list shares the one built ahead.
    QCOMPARE(ZYSchoolSearchIndex::forList(list).get(), index.get());
    ZYSchoolSearchDataSource ds;
    // Compares addresses, not contents: the data source has to use the very index that was built
    // ahead.
    QCOMPARE(&ds.searchIndex(), index.get());
    ZYSchoolSearchIndex::prepare(list); // asked again: no second build
    QCOMPARE(ZYSchoolSearchIndex::forList(list).get(), index.get());

    // Another catalogue: a list of its own, and an index of its own.
    fixtures::createCatalogue(ZYDataController::databasePath(), {one(3, "杜克大学")});
    // The first snapshot is still held in `list`, so a different pointer here really is a second
    // list and not reused memory.
    const ZYSchoolListSnapshot next = ZYDataController::sharedDataController().schoolList();
    QVERIFY(next != list);
    QVERIFY(!ZYSchoolSearchIndex::isReady(next));
    ds.setKeyWord(QStringLiteral("duke"));
    // Nobody prepared this index. Asking the data source for it builds it on the spot, and from
    // then on it counts as ready for that list.
    QCOMPARE(ds.searchIndex().size(), 1);
    QVERIFY(ZYSchoolSearchIndex::isReady(next));
}


// Five small schools lie next to each other in one index. The rows look for matches that would run
// over from one school's key, or one syllable, into the next.
void tst_SchoolSearchIndex::keysOfNeighbouringSchoolsStayApart_data()
{
    // IndexID then quality, best first.
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QList<int>>("found");
    using Q = ZYSchoolSearchIndex::Quality;
    // 达达达达庄 reads "dadadadazhuang": 庄 starts at the ninth letter, past the first eight starts.
    QTest::newRow("syllable past eight letters") << "zhuang" << QList<int>{2, Q::Inside};
    // "az" does occur in "dadadadazhuang", across the last "da" and "zhuang", but it does not
    // begin where a syllable begins, so it is no match.
    QTest::newRow("inside a syllable") << "az" << QList<int>{};
    QTest::newRow("inside a syllable past eight letters") << "ua" << QList<int>{};
    QTest::newRow("han inside") << "庄" << QList<int>{2, Q::Inside};
    // The initials of the whole name are "ddddz", so "dddd" is a prefix of them and not the whole.
    QTest::newRow("initials") << "dddd" << QList<int>{2, Q::Prefix};
    QTest::newRow("english whole") << "Dada College" << QList<int>{2, Q::Whole};
    // School 3 has no Chinese name: no pinyin, its English name and state still find it.
    QTest::newRow("no chinese name") << "olaf" << QList<int>{3, Q::Inside};
    QTest::newRow("punctuation from the names") << "." << QList<int>{3, Q::Inside};
    // This comes from the state names passed to the index, where "明尼苏达" stands for "明尼苏达州". It
    // ranks as a State match since the school's own name does not contain it.
    QTest::newRow("state") << "明尼苏达" << QList<int>{3, Q::State};
    QTest::newRow("initials of the last") << "hf" << QList<int>{4, Q::Whole};
    // "fo" is the second syllable in the reading "ha fo", so it matches inside the name.
    QTest::newRow("reading of the last") << "fo" << QList<int>{4, Q::Inside};
    QTest::newRow("web name") << "harvard" << QList<int>{4, Q::Whole};
}

void tst_SchoolSearchIndex::keysOfNeighbouringSchoolsStayApart()
{
    QFETCH(QString, keyword);
    QFETCH(QList<int>, found);
    const auto school = [](qint32 id, const QString& sName, const QString& eName, const QString& url,
                           const QString& state) {
        ZYSchool s;
        s.IndexID = id;
        s.S_Name = sName;
        s.E_Name = eName;
        s.S_Url = url;
        s.state = state;
        return s;
    };
    // School 1 has no key at all, and school 5 only a state of no known names.
    const QList<ZYSchool> schools{
        school(1, {}, {}, {}, {}),
        school(2, QStringLiteral("达达达达庄"), QStringLiteral("Dada College"), {}, {}),
        school(3, {}, QStringLiteral("St. Olaf College"), {}, QStringLiteral("明尼苏达州")),
        school(4, QStringLiteral("哈佛"), QStringLiteral("Harvard"), QStringLiteral("http://www.harvard.edu/"), {}),
        school(5, {}, {}, {}, QStringLiteral("无名州")),
    };
    const QHash<QString, QStringList> states{{QStringLiteral("明尼苏达州"), {QStringLiteral("明尼苏达")}}};
    // Built without aliases, so a match can come only from the names, the address or the state
    // given above.
    const ZYSchoolSearchIndex index(schools, {}, states);
    QList<int> got;
    for (const ZYSchoolSearchIndex::Match& m : index.search(keyword))
        got << m.indexID << m.quality;
    // The full result is compared, so a school wrongly matched through its neighbour's key shows
    // up as an extra pair.
    QCOMPARE(got, found);
}

// Needs an event loop but no window, so it runs under QCoreApplication without a display.
QTEST_GUILESS_MAIN(tst_SchoolSearchIndex)
#include "tst_SchoolSearchIndex.moc"
