#pragma once
// What the school center tests share: the in-process content service serving a few logos, a
// fresh home with the shipped catalogue, instant animations, and the screen in a shown window.
#include "kit/overlays/OverlayTiming.h"
#include "kit/platform/ImageDownloader.h"
#include "kit/ui/Animation.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "service/ContentServer.h"
#include "support/ServiceHome.h"
#include "support/ShowInNavigation.h"
#include "support/Stores.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace schools_test {

constexpr qint32 kPrinceton = 186131;
constexpr qint32 kMIT = 166683;
constexpr qint32 kHarvard = 166027;

struct Service {
    QTemporaryDir data;
    std::unique_ptr<testing::ServiceHome> serving;

    // Serves the logos of the given schools (the build's demo logos); others answer 404.
    bool start(const QList<qint32>& logos = {kPrinceton, kMIT, kHarvard})
    {
        kit::ui::Animation::setAnimationsEnabled(false);
        kit::OverlayTiming::setAnimationScale(0);
        const QString from = qEnvironmentVariable("PLENX_RESOURCE_DIR") + QStringLiteral("/../plenx-service/static/logos/");
        QDir().mkpath(data.path() + QStringLiteral("/static/logos"));
        for (qint32 id : logos)
            QFile::copy(from + QString::number(id) + QStringLiteral(".png"),
                        data.path() + QStringLiteral("/static/logos/%1.png").arg(id));
        serving = std::make_unique<testing::ServiceHome>(data.path());
        if (!serving->isServing())
            return false;
        testing::resetStores();
        kit::ImageDownloader::shared()->clearMemory();
        return true;
    }
    void stop()
    {
        if (serving && serving->server())
            serving->server()->stop();
        testing::resetStores();
        serving.reset();
    }
    int port() const { return serving->server()->port(); }
};

using testing::showInNavigation;

} // namespace schools_test
