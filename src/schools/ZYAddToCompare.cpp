/*
 * Adds a school to the stored comparison and reports the outcome as a short notice. When the
 * comparison is full, add() remembers the school and the list it offers, shows a sheet and
 * returns; the swap happens later in the dismissal callback. The changed() signal follows a
 * successful add or swap, not a duplicate or a cancelled sheet.
 */
#include "schools/ZYAddToCompare.h"

#include "data/ZYComparedSchools.h"
#include "data/ZYDataController.h"
#include "kit/overlays/OverlayView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "schools/ZYSchoolCompareViewController.h"

#include <utility>

using namespace kit::ui;

ZYAddToCompare::ZYAddToCompare(QObject* parent) : QObject(parent) {}

ZYAddToCompare::~ZYAddToCompare()
{
    // A sheet still up must not call back into a destroyed object.
    if (m_sheet)
        m_sheet->setDelegate(nullptr);
}

QString ZYAddToCompare::fullTitle()
{
    return QStringLiteral("最多对比%1所学校，换下哪一所？").arg(ZYComparedSchools::kMaxSchools);
}

void ZYAddToCompare::notice(QWidget* host, const QString& text)
{
    // Without a host, or with one that has no window, the key window takes the notice; with
    // neither, the notice is dropped.
    QWidget* window = host ? kit::OverlayView::windowOf(host) : nullptr;
    if (!window)
        window = Window::keyWindow();
    if (window)
        kit::ProgressHUD::showTextNotice(window, text, kit::ProgressHUD::kConfirmationNoticeSeconds);
}

void ZYAddToCompare::add(qint32 indexID, QWidget* host)
{
    // Zero stands for no school. While a sheet is up a further add is ignored, since it would
    // overwrite the pending school and the offered list that the sheet's buttons refer to.
    if (indexID == 0 || m_sheet)
        return;
    // Schools a newer catalogue dropped give up their places first.
    ZYComparedSchools::indexIDsInCatalogue();
    switch (ZYComparedSchools::add(indexID)) {
    case ZYComparedSchools::AddResult::Added:
        notice(host, QStringLiteral("已加入对比"));
        emit changed();
        return;
    case ZYComparedSchools::AddResult::AlreadyCompared:
        notice(host, QStringLiteral("该学校已在对比中"));
        return;
    case ZYComparedSchools::AddResult::Full:
        break;
    }
    m_pending = indexID;
    m_host = host;
    // Button i of the sheet stands for m_offered[i], so the buttons must be added in this order
    // with nothing before them.
    m_offered = ZYComparedSchools::indexIDs();
    auto* sheet = new kit::ActionSheet(fullTitle(), this);
    const ZYSchoolListSnapshot catalogue = ZYDataController::sharedDataController().schoolList();
    for (qint32 id : std::as_const(m_offered)) {
        // Only where the catalogue could not be read is a compared school missing from it.
        const ZYSchool* s = catalogue ? catalogue->find(id) : nullptr;
        // The title is the Chinese name, else the English one, else the bare number.
        sheet->addButtonWithTitle(!s ? QStringLiteral("学校编号 %1").arg(id) : s->S_Name.isEmpty() ? s->E_Name : s->S_Name);
    }
    // Added last, so with n schools offered the cancel button has index n and the schools keep 0
    // to n-1.
    sheet->setCancelButtonIndex(sheet->addButtonWithTitle(QStringLiteral("取消")));
    m_sheet = sheet;
    QWidget* window = host ? kit::OverlayView::windowOf(host) : nullptr;
    sheet->showInView(window ? window : Window::keyWindow());
}

void ZYAddToCompare::actionSheetDidDismissWithButtonIndex(kit::ActionSheet* sheet, int buttonIndex)
{
    if (sheet != m_sheet)
        return;
    // Cleared before any return, so that a cancelled sheet also lets the next add through and
    // leaves no pending school behind.
    m_sheet = nullptr;
    const qint32 add = std::exchange(m_pending, 0);
    if (buttonIndex < 0 || buttonIndex >= m_offered.size() || buttonIndex == sheet->cancelButtonIndex())
        return;
    // Names from the list shown, not the store: it may have changed while the sheet was up.
    if (ZYComparedSchools::replace(m_offered.at(buttonIndex), add)) {
        // The host may have been destroyed while the sheet was up; m_host is then null and the
        // notice goes to the key window.
        notice(m_host, QStringLiteral("已加入对比"));
        emit changed();
    }
}

Button* ZYAddToCompare::newBarTitleButton(const QString& title, const QString& objectName)
{
    auto* b = new Button(Button::Type::Custom);
    b->setObjectName(objectName);
    b->setTitle(title);
    b->titleLabel()->setFont(Font::boldSystemFontOfSize(13));
    b->setTitleColor(Qt::white);
    b->setTitleShadowColor(QColor(0, 0, 0, 90));
    b->titleLabel()->setShadowOffset(QSizeF(0, -1));
    // The 6-point left cap keeps its shape while the image stretches to the button's width.
    b->setBackgroundImage(Image::named(QStringLiteral("bar_button.png")).stretchableImageWithLeftCapWidthTopCapHeight(6, 0));
    b->setContentEdgeInsets(QMarginsF(10, 0, 10, 0));
    b->setAccessibilityLabel(title);
    const QSizeF fit = b->sizeThatFits(QSizeF());
    // At least 48 points wide: a title fitting in 36 gets 48, one needing 60 gets 60.
    b->setFrame(QRectF(0, 0, qMax(48.0, fit.width()), 30));
    return b;
}

void ZYAddToCompare::openComparison(NavigationController* navigation)
{
    if (navigation)
        navigation->pushViewController(new ZYSchoolCompareViewController, true);
}
