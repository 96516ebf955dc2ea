#include "kit/overlays/CallPrompt.h"

#include "kit/overlays/AlertView.h"
#include "kit/platform/Application.h"

#include <functional>

namespace kit {

namespace {

// Answers once, whichever way the alert goes, then goes with it.
class CallQuestion : public QObject, public AlertViewDelegate {
public:
    explicit CallQuestion(std::function<void(bool)> reply) : m_reply(std::move(reply)) {}
    void alertViewClickedButtonAtIndex(AlertView*, int buttonIndex) override { answer(buttonIndex == 0); }
    // Dismissed by program (the tour's reset) counts as no; the alert deletes its question.
    void alertViewDidDismissWithButtonIndex(AlertView*, int) override { answer(false); }

private:
    void answer(bool yes)
    {
        if (!m_reply)
            return;
        auto reply = std::move(m_reply);
        m_reply = nullptr;
        reply(yes);
    }
    std::function<void(bool)> m_reply;
};

} // namespace

void CallPrompt::install()
{
    Application::shared()->setCallConfirmHook([](const QString& number, std::function<void(bool)> reply) {
        auto* question = new CallQuestion(std::move(reply));
        auto* alert = new AlertView(QString(), QString(), question, QString(),
                                    {QStringLiteral("拨打 ") + number, QStringLiteral("取消")});
        alert->setCancelButtonIndex(1);
        alert->setButtonLayout(AlertView::ButtonLayout::Stacked);
        question->setParent(alert);
        alert->show();
    });
}

} // namespace kit
