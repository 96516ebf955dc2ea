#pragma once
// What the photo screens' tests share: the in-process content service with photo files of its
// own, a fresh home and stores, instant animations, a shown window over a navigation stack, and
// builders of photo answers.
#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "headlines/service/ZYContentService.h"
#include "kit/core/BuildSettings.h"
#include "kit/overlays/OverlayTiming.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/photos/PhotoAlbum.h"
#include "kit/platform/ImageDownloader.h"
#include "kit/ui/Animation.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "service/ContentServer.h"
#include "support/ShowInNavigation.h"
#include "support/ServiceHome.h"
#include "support/Stores.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace photos_test {

struct Service {
    QTemporaryDir data;
    std::unique_ptr<testing::ServiceHome> serving;
    plenx::service::ContentServer* server = nullptr;
    testing::TestHome* home = nullptr;
    std::unique_ptr<kit::ui::Window> window;
    kit::ui::NavigationController* nav = nullptr;

    bool start()
    {
        kit::ui::Animation::setAnimationsEnabled(false);
        kit::OverlayTiming::setAnimationScale(0);
        serving = std::make_unique<testing::ServiceHome>(data.path());
        server = serving->server();
        if (!serving->isServing())
            return false;
        home = serving->home();
        testing::resetStores();
        ZYDataController::sharedDataController().checkAndCreateDatabase();
        ZYAppDataController::dataController().checkAndCreateDatabase();
        kit::ImageDownloader::shared()->clearMemory();
        return true;
    }
    // A window over a navigation stack whose root is `root`.
    bool show(kit::ui::ViewController* root)
    {
        return testing::showInNavigation(window, root, nav);
    }
    void stop()
    {
        window.reset();
        nav = nullptr;
        kit::ImageDownloader::shared()->clearMemory();
        kit::PhotoAlbum::setAlbumDirectoryOverride(QString());
        ZYContentService::setRequestTimeoutSeconds(0);
        if (server)
            server->stop();
        testing::resetStores();
        server = nullptr;
        home = nullptr;
        serving.reset();
    }

    // A picture the service serves at static/photos/<name>.jpg; its address.
    QString servePhoto(const QString& name, const QColor& color = Qt::darkCyan)
    {
        QDir(data.path()).mkpath(QStringLiteral("static/photos"));
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(color);
        picture.save(data.path() + QStringLiteral("/static/photos/") + name + QStringLiteral(".jpg"), "JPEG");
        return kit::BuildSettings::shared().contentServiceBaseURL() + QStringLiteral("/static/photos/") + name
            + QStringLiteral(".jpg");
    }
    // Any bytes the service serves as the photo static/photos/<name>.jpg; its address.
    QString servePhotoBytes(const QString& name, const QByteArray& bytes)
    {
        QDir(data.path()).mkpath(QStringLiteral("static/photos"));
        QFile file(data.path() + QStringLiteral("/static/photos/") + name + QStringLiteral(".jpg"));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return kit::BuildSettings::shared().contentServiceBaseURL() + QStringLiteral("/static/photos/") + name
            + QStringLiteral(".jpg");
    }
    void answerPhotos(const QJsonArray& photos)
    {
        plenx::service::Fault f;
        f.replaceBody = true;
        f.body = QJsonDocument(photos).toJson(QJsonDocument::Compact);
        server->setFault(QStringLiteral("getPictureBySchool"), f);
    }
    void failPhotos()
    {
        plenx::service::Fault f;
        f.dropConnection = true;
        server->setFault(QStringLiteral("getPictureBySchool"), f);
    }
};

inline QJsonObject photo(const QString& imageUrl, qint32 schoolID, const QString& page = QString())
{
    QJsonObject o{{"imageUrl", imageUrl}, {"schoolId", schoolID}};
    if (!page.isEmpty())
        o.insert("URL", page);
    return o;
}

// `n` photos of the school named p0..p(n-1), pages page0...; pictures not served.
inline QJsonArray photos(int n, qint32 schoolID)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(photo(QStringLiteral("http://127.0.0.1:1/p%1.jpg").arg(i), schoolID,
                         QStringLiteral("http://school.plenx.example/page%1.html").arg(i)));
    return out;
}

// The text of the newest notice over the widget's window, empty when none is shown.
inline QString noticeText(QWidget* window)
{
    const QList<kit::ProgressHUD*> huds = kit::ProgressHUD::allHUDsForView(window);
    return huds.isEmpty() ? QString() : huds.last()->labelText();
}

} // namespace photos_test
