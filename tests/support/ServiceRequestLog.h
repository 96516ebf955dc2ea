#pragma once
// Every content-service request the shared queue starts, in order: the tests that watch the
// service's verbs read them from here.
#include "kit/platform/HttpRequest.h"

#include <QList>
#include <QObject>
#include <QUrl>

namespace testing {

class ServiceRequestLog : public QObject {
public:
    ServiceRequestLog()
    {
        connect(kit::HttpQueue::shared(), &kit::HttpQueue::requestStarted, this, [this](const QUrl& url) {
            if (url.query().contains(QStringLiteral("ssact=")))
                urls.append(url);
        });
    }
    QList<QUrl> urls;
};

} // namespace testing
