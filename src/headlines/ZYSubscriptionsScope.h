#pragma once
#include <QList>

// For tour steps: the user's subscribed schools become `wanted` and are put back as the step
// found them when it ends. A changed school list starts from an empty subscribed cache.
class ZYSubscriptionsScope {
public:
    explicit ZYSubscriptionsScope(const QList<qint32>& wanted);
    ~ZYSubscriptionsScope();
    ZYSubscriptionsScope(const ZYSubscriptionsScope&) = delete;
    ZYSubscriptionsScope& operator=(const ZYSubscriptionsScope&) = delete;

private:
    static void apply(const QList<qint32>& schools);
    QList<qint32> m_saved;
};
