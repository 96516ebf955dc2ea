// The newer catalogue the local content service offers: the shipped one with a higher version and
// a handful of changed rows, so that an update is visible but nothing else moves.
#include "CatalogueFiles.h"

#include "data/sniffer/ZYCatalogueValidator.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTest>

using namespace catalogue_files;

// Opens the shipped and the newer catalogue side by side, both read-only, and compares them.
// rows() loads each school table into memory by IndexID, so the comparison does not depend on the
// order in which the rows are stored.
class tst_UpdateCatalogue : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void versionsDiffer();
    void sameSchemaAndSchools();
    void onlyAFewRowsChangeAndOnlyTheirNews();
    void acceptedAsADownloadedCatalogue();

private:
    using Row = QHash<QString, QString>;
    static QHash<qint64, Row> rows(SQLite::Database& db);

    std::unique_ptr<SQLite::Database> m_shipped;
    std::unique_ptr<SQLite::Database> m_update;
};

// Maps each IndexID to its columns, and each column name to its value as text. NULL becomes the
// marker <null>, because getString would give an empty string for it and a change from NULL to an
// empty text would go unseen.
QHash<qint64, tst_UpdateCatalogue::Row> tst_UpdateCatalogue::rows(SQLite::Database& db)
{
    QHash<qint64, Row> result;
    SQLite::Statement q(db, "SELECT * FROM cmsware_publish_9");
    while (q.executeStep()) {
        Row row;
        for (int c = 0; c < q.getColumnCount(); ++c) {
            const SQLite::Column col = q.getColumn(c);
            row.insert(QString::fromUtf8(q.getColumnName(c)),
                       col.isNull() ? QStringLiteral("<null>") : QString::fromStdString(col.getString()));
        }
        // Inserting replaces an earlier entry with the same key, so the result holds one row per
        // IndexID.
        result.insert(q.getColumn("IndexID").getInt64(), row);
    }
    return result;
}

void tst_UpdateCatalogue::initTestCase()
{
    // The version is part of the file name, so a wrong version already shows as a missing file.
    const QString update = updateCatalogue(QStringLiteral(PLENX_UPDATE_DATABASE_VERSION));
    QVERIFY2(QFile::exists(update), qPrintable(update));
    m_shipped = openReadOnly(shippedCatalogue());
    m_update = openReadOnly(update);
}

void tst_UpdateCatalogue::versionsDiffer()
{
    QCOMPARE(infoValue(*m_update, QStringLiteral("version")), QStringLiteral(PLENX_UPDATE_DATABASE_VERSION));
    // The first check ties the file to its build constant; this one also fails when both
    // catalogues were given the same version.
    QVERIFY(infoValue(*m_update, QStringLiteral("version")) != infoValue(*m_shipped, QStringLiteral("version")));
}

void tst_UpdateCatalogue::sameSchemaAndSchools()
{
    QCOMPARE(columnsOf(*m_update, QStringLiteral("cmsware_publish_9")),
             columnsOf(*m_shipped, QStringLiteral("cmsware_publish_9")));
    QCOMPARE(tablesOf(*m_update), tablesOf(*m_shipped));
    const auto a = rows(*m_shipped);
    const auto b = rows(*m_update);
    // Compares the keys as sets, because the iteration order of a QHash is arbitrary.
    QCOMPARE(QSet<qint64>(b.keyBegin(), b.keyEnd()), QSet<qint64>(a.keyBegin(), a.keyEnd()));
}

// Skips the rows that are equal and checks the others column by column. A difference is allowed
// only in the four columns of mayChange, and the message names the school and the column.
void tst_UpdateCatalogue::onlyAFewRowsChangeAndOnlyTheirNews()
{
    const auto shipped = rows(*m_shipped);
    const auto update = rows(*m_update);
    const QSet<QString> mayChange = {"Hits_Total", "Tips", "Intro_s", "PublishDate"};
    int changed = 0;
    for (auto it = shipped.cbegin(); it != shipped.cend(); ++it) {
        const Row& before = it.value();
        // A school missing from the update gives an empty Row here. It then differs in IndexID as
        // well, which may not change, so the test fails.
        const Row after = update.value(it.key());
        if (before == after)
            continue;
        ++changed;
        for (auto c = before.cbegin(); c != before.cend(); ++c) {
            if (after.value(c.key()) != c.value())
                QVERIFY2(mayChange.contains(c.key()), qPrintable(QStringLiteral("%1 %2").arg(it.key()).arg(c.key())));
        }
        // The changes are news a reader can see: a tip appears and the school was touched later.
        QVERIFY(before.value("Tips") == QLatin1String("<null>"));
        QVERIFY(!after.value("Tips").isEmpty() && after.value("Tips") != QLatin1String("<null>"));
        // rows() turned the numbers into text, and as text '9' sorts after '10', so they are
        // converted back before comparing.
        QVERIFY(after.value("PublishDate").toLongLong() > before.value("PublishDate").toLongLong());
        QVERIFY(after.value("Hits_Total").toLongLong() > before.value("Hits_Total").toLongLong());
    }
    // At least one change makes the update visible; more than ten would no longer be a handful.
    QVERIFY2(changed >= 1 && changed <= 10, qPrintable(QString::number(changed)));
}

void tst_UpdateCatalogue::acceptedAsADownloadedCatalogue()
{
    QVERIFY(ZYCatalogueValidator::isUsableCatalogueFile(updateCatalogue(QStringLiteral(PLENX_UPDATE_DATABASE_VERSION))));
}

QTEST_GUILESS_MAIN(tst_UpdateCatalogue)
#include "tst_UpdateCatalogue.moc"
