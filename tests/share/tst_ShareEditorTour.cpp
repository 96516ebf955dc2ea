// The share editor's tour steps against the in-process networks: every step comes up and takes
// its pictures, the result is four successes after binding through the networks' own pages,
// and nothing stays bound or approving afterwards.
#include "support/ServiceHome.h"
#include "support/TourRun.h"
#include "support/WebEngineMain.h"

#include "common/ShareService/oauth/SHSConfig.h"
#include "common/ShareService/oauth/SHSTokenStore.h"
#include "kit/automation/Tour.h"
#include "kit/core/UserDefaults.h"
#include "kit/overlays/OverlayTiming.h"
#include "kit/ui/Animation.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "networks/SocialNetworks.h"
#include "service/ContentDatabase.h"
#include "service/ContentServer.h"
#include "share/ZYShareInstall.h"

#include <QDateTime>
#include <QDir>
#include <QtTest>

using kit::automation::Tour;
using Networks = plenx::service::networks::SocialNetworks;

class tst_ShareEditorTour : public QObject {
    Q_OBJECT

private slots:
    void everyStepRuns()
    {
        QTemporaryDir data;
        QVERIFY(plenx::service::contentdb::write(QDir(data.path()).filePath(QStringLiteral("content.db")), {}, {}, {}));
        testing::ServiceHome serving(data.path());
        QVERIFY(serving.isServing());
        SHSTokenStore::resetCacheForTesting();
        SHSConfig::setConfigPathForTesting(QString());
        // As after the launch's checks, which no home screen runs here.
        kit::UserDefaults& defaults = kit::UserDefaults::standard();
        defaults.setDate(QStringLiteral("TimeOfCheckingDatabase"), QDateTime::currentDateTimeUtc());
        defaults.setDate(QStringLiteral("TimeOfCheckingAppVersion"), QDateTime::currentDateTimeUtc());

        kit::ui::Animation::setAnimationsEnabled(false);
        auto* window = new kit::ui::Window;
        window->setRootViewController(new kit::ui::NavigationController(new kit::ui::ViewController));
        window->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        Tour::clear();
        registerShareEditorTourSteps();
        registerShareEditorTourSteps(); // a second call adds nothing
        QCOMPARE(Tour::steps().size(), 8);
        QCOMPARE(testing::tourStepsOutside(750, 800), QStringList());
        QTemporaryDir out;
        const QStringList problems = testing::runTour(
            window, out.path(),
            {"750-share-editor-empty", "751-share-editor-text", "751-share-editor-text-568", "752-share-editor-over-limit",
             "753-share-editor-selected", "754-share-editor-no-account", "755-share-editor-sharing",
             "756-share-editor-result", "757-share-editor-verifying", "758-share-editor-keychain"});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

        // Every network was bound through its page and shared once (QQ Zone bound once more for
        // its open-ID wait); afterwards nothing is bound and the pages ask again.
        Networks& networks = serving.server()->socialNetworks();
        for (const QString& server : Networks::networkKeys()) {
            QCOMPARE(networks.issuedTokens(server).size(), server == QLatin1String("qzone") ? 2 : 1);
            QCOMPARE(networks.decision(server), Networks::Decision::Ask);
        }
        for (const char* name : {"新浪微博", "腾讯微博", "QQ空间", "人人网"})
            QVERIFY(!SHSTokenStore::secret(SHSTokenStore::entryName(QString::fromUtf8(name), QStringLiteral("accessToken"))));
        Tour::clear();
        delete window;
        SHSTokenStore::resetCacheForTesting();
    }
};

int main(int argc, char** argv)
{
    return testing::runWithWebEngine<tst_ShareEditorTour>(argc, argv);
}

#include "tst_ShareEditorTour.moc"
