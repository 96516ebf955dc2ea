/*
 * Keeps one process-wide table from a screen to the function that builds it, so that a caller of
 * make() needs no knowledge of the concrete screen classes. installAppScreens() fills the table
 * and also hands the lower libraries their openers; until a maker is set, make() answers null for
 * its screen. The tour steps are registered by a separate call, which installAppScreens() does not
 * make.
 */
#include "app/ZYScreenRegistry.h"

#include "app/ZYGuideViewController.h"
#include "app/chrome/ZYScreenOpeners.h"
#include "collection/ZYCollectionInstall.h"
#include "ranking/ZYRankingInstall.h"
#include "schools/ZYSchoolsInstall.h"
#include "settings/ZYSettingsInstall.h"
#include "share/ZYShareInstall.h"

#include <QHash>

namespace {
// Built on first use, so that a setMaker() call during static initialisation elsewhere would still
// find a constructed table.
QHash<int, ZYScreenRegistry::Maker>& makers()
{
    static QHash<int, ZYScreenRegistry::Maker> table;
    return table;
}
} // namespace

void ZYScreenRegistry::setMaker(Screen screen, Maker maker)
{
    // An empty maker erases the entry instead of being stored, so the table holds callable makers
    // only.
    if (maker)
        makers().insert(int(screen), std::move(maker));
    else
        makers().remove(int(screen));
}

// value() gives an empty function for an absent key, which reads as false, and unlike operator[]
// it adds no entry.
bool ZYScreenRegistry::hasMaker(Screen screen) { return bool(makers().value(int(screen))); }

kit::ui::ViewController* ZYScreenRegistry::make(Screen screen, const Options& options)
{
    // A copy: a maker may replace the makers while it runs.
    const Maker maker = makers().value(int(screen));
    return maker ? maker(options) : nullptr;
}

kit::ui::ViewController* ZYScreenRegistry::make(Screen screen) { return make(screen, Options()); }

// Empties the makers only; the openers set by installAppScreens() live in ZYScreenOpeners, which
// has its own reset().
void ZYScreenRegistry::reset() { makers().clear(); }

void ZYScreenRegistry::installAppScreens()
{
    setMaker(Screen::SchoolCenter, [](const Options&) { return makeSchoolCenterScreen(); });
    setMaker(Screen::FreeEstimation, [](const Options&) { return makeFreeEstimationScreen(); });
    setMaker(Screen::RankingCenter, [](const Options&) { return makeRankingCenterScreen(); });
    setMaker(Screen::SchoolSubscription, [](const Options&) { return makeSubscriptionScreen(); });
    setMaker(Screen::MyCollection, [](const Options&) { return makeCollectionScreen(); });
    // The one screen here that reads its options; the other makers ignore them.
    setMaker(Screen::Setting,
             [](const Options& o) { return makeSettingScreen(o.updateDatabaseAutomatically); });
    // Openers through which lower screens reach the ones above them.
    ZYScreenOpeners::setGuideMaker([] { return new ZYGuideViewController; });
    installSchoolCenterOpeners();
    installSchoolDetailOpeners();
    installSchoolPhotosOpeners();
    installRankingOpeners();
    installCollectionOpeners();
    installSubscriptionOpeners();
    installShareBindingOpeners();
    installShareEditorOpeners();
    installSettingsOpeners();
}

void ZYScreenRegistry::registerScreenTourSteps()
{
    registerSchoolCenterTourSteps();
    registerSchoolDetailTourSteps();
    registerSchoolCompareTourSteps();
    registerSchoolPhotosTourSteps();
    registerRankingTourSteps();
    registerCollectionTourSteps();
    registerSubscriptionTourSteps();
    registerShareBindingTourSteps();
    registerShareEditorTourSteps();
    registerSettingsTourSteps();
}
