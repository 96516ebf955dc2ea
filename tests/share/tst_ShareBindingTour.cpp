// The binding screen's tour steps against the in-process networks: every step comes up and
// takes its pictures, and nothing stays bound afterwards.
#include "common/ShareService/SharerTestFixture.h"
#include "support/WebEngineMain.h"

#include "kit/automation/Tour.h"
#include "kit/core/CredentialStore.h"
#include "share/ZYShareInstall.h"

#include <QImageReader>
#include <QtTest>

using kit::automation::Tour;
using namespace sharer_test;

// Runs the registered tour steps once in a single test, from an empty step registry to an empty
// one. The service has to be up before the tour starts, because the steps open the networks'
// authorization pages. The run's result is checked for failures first, then for readable pictures
// with the expected names, and last the credential store is checked for leftover tokens.
class tst_ShareBindingTour : public QObject {
    Q_OBJECT

private slots:
    void everyStepRuns()
    {
        QVERIFY(m_service.start());
        Host host;
        // The registry is static, so it is emptied first to make the count below cover this
        // screen's steps alone.
        Tour::clear();
        registerShareBindingTourSteps();
        registerShareBindingTourSteps(); // a second call adds nothing
        QCOMPARE(Tour::steps().size(), 9);
        // Orders from 700 to 749 are accepted; 750 would already fail.
        for (const auto& step : Tour::steps())
            QVERIFY2(step.order >= 700 && step.order < 750, qPrintable(step.name));
        // The pictures are deleted with this directory at the end of the test, so they have to be
        // read before then.
        QTemporaryDir out;
        const kit::automation::TourResult result = Tour::run(host.window, out.path());
        QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join(QLatin1Char('\n'))));
        QStringList names;
        for (const auto& shot : result.shots) {
            names << shot.name;
            // canRead() looks into the file itself, so an empty or broken picture fails even
            // though its path was reported.
            QVERIFY(QImageReader(shot.path).canRead());
        }
        // Nine steps give fifteen pictures, as one step may take several: 707 alone takes four.
        // This checks that the names are contained, so additional pictures do not fail it.
        for (const char* expected :
             {"700-share-binding-unbound", "700-share-binding-unbound-568", "701-share-binding-bound",
              "702-share-binding-unbind-alert", "703-share-authorize-sina", "704-share-authorize-tencent",
              "705-share-authorize-qzone", "706-share-authorize-renren", "707-share-binding-loading",
              "707-share-binding-success", "707-share-binding-cancelled", "707-share-binding-failed",
              "745-share-renren-friends", "745-share-renren-friends-loading", "745-share-renren-friends-568"})
            QVERIFY2(names.contains(QString::fromLatin1(expected)), expected);
        // The tour binds networks to picture them, so this makes sure that none of the four access
        // tokens outlives it. The names are Chinese literals and need fromUtf8(), where the ASCII
        // picture names could use fromLatin1().
        for (const char* name : {"新浪微博", "腾讯微博", "QQ空间", "人人网"})
            QVERIFY(!kit::CredentialStore::get(SHSTokenStore::entryName(QString::fromUtf8(name), QStringLiteral("accessToken"))));
        Tour::clear();
        m_service.stop();
    }

private:
    Service m_service;
};

int main(int argc, char** argv)
{
    return testing::runWithWebEngine<tst_ShareBindingTour>(argc, argv);
}

#include "tst_ShareBindingTour.moc"
