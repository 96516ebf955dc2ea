#pragma once
#include "data/ZYSchool.h"
#include "headlines/service/ZYFreeEstimateForm.h"
#include "kit/form/FormController.h"
#include "kit/overlays/AlertView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/platform/HttpRequest.h"
#include "schools/ZYSchoolSelectedViewController.h"

#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <optional>

namespace kit::form {
class LabelElement;
}
namespace kit::ui {
class Button;
}

// The free admission-estimate form: the student's name, region and telephone (required), the
// school and subject to be assessed, and the student's own university; sent to the content
// service, after which an adviser calls back.
class ZYSchoolEstimationViewController : public kit::form::FormController,
                                         public kit::HttpRequestDelegate,
                                         public kit::AlertViewDelegate,
                                         public ZYSchoolSelectedDelegate {
    Q_OBJECT
public:
    static constexpr double kTransitionSeconds = 0.4;
    static constexpr int kCloseDelayMs = 1000;
    static constexpr double kFailureNoticeSeconds = 1.0;
    static constexpr int kSubmittedAlertTag = 1;

    explicit ZYSchoolEstimationViewController(QObject* parent = nullptr);
    explicit ZYSchoolEstimationViewController(const ZYSchool& school, QObject* parent = nullptr);
    ~ZYSchoolEstimationViewController() override;

    std::optional<ZYSchool> school() const { return m_school; }
    bool comeFromHome() const { return m_comeFromHome; }
    void setComeFromHome(bool fromHome) { m_comeFromHome = fromHome; }
    kit::form::LabelElement* element() const { return m_element; } // the "评估的学校" row

    // "评估的学校": the school picker, whose choice comes back here.
    void showSchoolPicker();
    void schoolSelectedViewControllerSelectedSchool(ZYSchoolSelectedViewController* picker, const ZYSchool& school) override;

    // The hotline, shown "400-800-6580" and dialled "4008006580".
    static QString hotlineDisplay();
    static QString hotlineDigits();

    // The first missing required field's message, or empty when the form may go.
    static QString handleErrorBeforeSubmitting(const QVariantMap& values);
    // The form as sent: the gathered values, the channel, and the school when one is set.
    static ZYFreeEstimateForm formFromValues(const QVariantMap& values, const std::optional<ZYSchool>& school);

    void submit();
    void dial();
    void backAction();

    // State, for tests and the tour.
    kit::ProgressHUD* progressHUD() const { return m_hud; }
    kit::AlertView* lastAlert() const { return m_alert; }
    bool isSubmitting() const { return !m_request.isNull(); }
    bool isClosing() const { return m_closeTimer.isActive(); }
    kit::ui::Button* submitButton() const { return m_submitButton; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void requestFinished(kit::HttpRequest* request) override;
    void requestFailed(kit::HttpRequest* request) override;
    void alertViewClickedButtonAtIndex(kit::AlertView* alertView, int buttonIndex) override;

private:
    void createElements();
    kit::ui::View* makeIntroFooter();
    kit::ui::View* makePersonalFooter();
    kit::ProgressHUD* hud();
    void showAlert(kit::AlertView* alert);

    std::optional<ZYSchool> m_school;
    bool m_comeFromHome = false;
    bool m_closed = false;
    kit::form::LabelElement* m_element = nullptr;
    QPointer<kit::ProgressHUD> m_hud;
    QPointer<kit::AlertView> m_alert;
    QPointer<kit::HttpRequest> m_request;
    QPointer<ZYSchoolSelectedViewController> m_picker;
    kit::ui::Button* m_submitButton = nullptr;
    QTimer m_closeTimer; // owned by the screen: dies with it
};
