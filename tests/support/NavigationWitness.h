#pragma once
// Stands between a web view and the screen that decides its navigations: passes each question
// on and keeps what was asked and answered. The page gets its screen back before this goes.
#include "kit/web/WebView.h"

#include <QList>
#include <QUrl>
#include <algorithm>
#include <utility>

namespace testing {

struct NavigationWitness : kit::WebViewDelegate {
    explicit NavigationWitness(kit::WebViewDelegate* decider) : decider(decider) {}

    bool webViewShouldStartLoadWithRequestNavigationType(kit::WebView* view, const QUrl& url,
                                                          kit::WebViewNavigationType type) override
    {
        const bool allowed = decider->webViewShouldStartLoadWithRequestNavigationType(view, url, type);
        asked.append({url, allowed});
        return allowed;
    }
    bool wasAsked(const QUrl& url) const
    {
        return std::any_of(asked.cbegin(), asked.cend(), [&](const auto& a) { return a.first == url; });
    }

    kit::WebViewDelegate* decider;
    QList<std::pair<QUrl, bool>> asked; // address, allowed
};

} // namespace testing
