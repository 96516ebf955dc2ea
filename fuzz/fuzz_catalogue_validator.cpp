// The catalogue-download check (ZYCatalogueValidator) on random bytes and on mutated real
// catalogue files: it decides without crashing, decides the same on a file as on its bytes, and
// a file it accepts can be read by the catalogue store like the shipped one.
#include "FuzzSupport.h"
#include "data/ZYDataController.h"
#include "data/sniffer/ZYCatalogueValidator.h"
#include "kit/core/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QTemporaryDir* g_dir = nullptr;

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_dir = new QTemporaryDir;
    FUZZ_CHECK(g_dir->isValid());
    kit::Paths::setRootOverride(g_dir->path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    const bool usable = ZYCatalogueValidator::isUsableCatalogueData(bytes);

    const QString downloaded = QDir(g_dir->path()).filePath(QStringLiteral("downloaded.db"));
    FUZZ_CHECK(writeAll(downloaded, bytes));
    FUZZ_CHECK(ZYCatalogueValidator::isUsableCatalogueFile(downloaded) == usable);

    if (usable) {
        // Installed as the working catalogue, as the sniffer would; the store reads every row.
        const QString working = ZYDataController::databasePath();
        QDir().mkpath(QFileInfo(working).absolutePath());
        QFile::remove(working);
        FUZZ_CHECK(QFile::rename(downloaded, working));
        ZYDataController::resetForTesting();
        auto& store = ZYDataController::sharedDataController();
        const QList<ZYSchool> schools = store.getAllSchools();
        for (const ZYSchool& s : schools)
            (void)store.getSchoolWithIndexID(s.IndexID);
        (void)store.getAllAreas();
        (void)store.getAllCities();
        (void)store.getSchoolsWithKeyword(QStringLiteral("大学"));
        ZYDataController::resetForTesting();
    }
    return 0;
}
