#pragma once
#include "data/ZYSchool.h"
#include "data/ZYSchoolFigures.h"
#include "data/ZYStudyCost.h"
#include "kit/overlays/ActionSheet.h"
#include "kit/overlays/AlertView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <QList>
#include <QString>

namespace kit::ui {
class Button;
class Label;
class RemoteImageView;
class Toolbar;
} // namespace kit::ui
class ZYAddToCompare;
class ZYShareViaSheet;

// One fact of the overview: "key" the title, "value" the text shown.
struct ZYSchoolFact {
    QString key;
    QString value;
    // Compares title and value, which also lets whole lists of facts be compared with ==.
    bool operator==(const ZYSchoolFact&) const = default;
};

// The first tab of the school detail ("综述"): names and logo, the facts of the catalogue record
// (dated figures with their year), what a year costs, the map, the short introduction, and
// collect, share, subscribe and free estimate.
class ZYSchoolOverviewViewController : public kit::ui::ViewController,
                                       public kit::ui::TableViewDataSource,
                                       public kit::ui::TableViewDelegate,
                                       public kit::AlertViewDelegate {
    Q_OBJECT
public:
    static constexpr double kHeaderHeight = 120;
    static constexpr int kUnsubscribeAlertTag = 1;
    enum Section { SectionFacts, SectionCost, SectionMap, SectionIntro };

    // Reads the school's dated figures from the catalogue.
    explicit ZYSchoolOverviewViewController(const ZYSchool& school, QObject* parent = nullptr);
    explicit ZYSchoolOverviewViewController(const ZYSchoolFigures& figures, QObject* parent = nullptr);
    ~ZYSchoolOverviewViewController() override;

    const ZYSchool& school() const { return m_school; }
    const QList<ZYSchoolFact>& sectionOneContent() const { return m_sectionOneContent; }
    double leftTextWidth() const { return m_leftTextWidth; }
    double rightTextWidth() const { return m_rightTextWidth; }
    void validateSectionOneContent();
    // The facts of a record, in display order; figures give the years of the dated ones.
    static QList<ZYSchoolFact> factsForSchool(const ZYSchool& school);
    static QList<ZYSchoolFact> factsForSchool(const ZYSchool& school, const ZYSchoolFigures& figures);
    // The cost section's rows: tuition and fees, living costs, total, each in dollars and yuan.
    static QList<ZYSchoolFact> costRows(const ZYStudyCost& cost);
    static QString costSectionTitle(); // "留学费用估算"
    const ZYStudyCost& studyCost() const { return m_cost; }
    const QList<ZYSchoolFact>& costContent() const { return m_costContent; }
    // The sections shown: facts, the map only for a school with coordinates, the introduction.
    QList<Section> sections() const { return m_sections; }

    // Actions.
    void mark();
    void share();
    void subscribe();
    void estimate();
    // "加入对比" for a school not compared yet, "查看对比" (the comparison screen) for one that is.
    void compare();

    // Share texts.
    static QString snsShareText(const ZYSchool& school);
    static QString smsBody(const ZYSchool& school);
    static QString emailSubject(const ZYSchool& school);
    static QString emailBody(const ZYSchool& school);

    kit::ui::TableView* schoolTableView() const { return m_table; }
    kit::ui::Button* subscribeButton() const { return m_subscribeButton; }
    kit::ui::Button* estimateButton() const { return m_estimateButton; }
    kit::ui::Button* collectButton() const { return m_collectButton; }
    kit::ui::Button* shareButton() const { return m_shareButton; }
    kit::ui::Button* compareButton() const { return m_compareButton; }
    ZYAddToCompare* compareAdder() const { return m_compare; }
    kit::ui::Label* schoolEnglishName() const { return m_englishName; }
    kit::ui::Label* schoolChineseName() const { return m_chineseName; }
    kit::ui::RemoteImageView* schoolLogo() const { return m_logo; }
    kit::ui::Toolbar* toolbar() const { return m_toolbar; }
    kit::ActionSheet* shareSheet() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfSectionsInTableView(kit::ui::TableView*) override;
    int tableViewNumberOfRowsInSection(kit::ui::TableView*, int section) override;
    kit::ui::TableViewCell* tableViewCellForRowAtIndexPath(kit::ui::TableView*, const kit::ui::IndexPath&) override;
    QString tableViewTitleForHeaderInSection(kit::ui::TableView*, int section) override;
    QString tableViewTitleForFooterInSection(kit::ui::TableView*, int section) override;
    double tableViewHeightForRowAtIndexPath(kit::ui::TableView*, const kit::ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(kit::ui::TableView*, const kit::ui::IndexPath&) override;

    void alertViewClickedButtonAtIndex(kit::AlertView* alert, int buttonIndex) override;

    // Height of the introduction's first row, which grows with the wrapped short text.
    double introRowHeight() const;

private:
    kit::ui::NavigationController* navigation() const;
    QWidget* noticeHost() const;
    void refreshButtons();
    void setSubscribed(bool subscribed);
    void showSNSPicker();
    void showSMSPicker();
    void showEmailPicker();

    void buildSections();
    double factRowHeight(const QString& value, double valueWidth) const;

    ZYSchool m_school;
    ZYSchoolFigures m_figures;
    ZYStudyCost m_cost;
    QList<ZYSchoolFact> m_sectionOneContent;
    QList<ZYSchoolFact> m_costContent;
    double m_costLeftWidth = 0;
    QList<Section> m_sections;
    double m_leftTextWidth = 0;
    double m_rightTextWidth = 280;
    kit::ui::RemoteImageView* m_logo = nullptr;
    kit::ui::Label* m_englishName = nullptr;
    kit::ui::Label* m_chineseName = nullptr;
    kit::ui::Button* m_subscribeButton = nullptr;
    kit::ui::Button* m_estimateButton = nullptr;
    kit::ui::TableView* m_table = nullptr;
    kit::ui::Toolbar* m_toolbar = nullptr;
    kit::ui::Button* m_collectButton = nullptr;
    kit::ui::Button* m_shareButton = nullptr;
    kit::ui::Button* m_compareButton = nullptr;
    ZYShareViaSheet* m_share;
    ZYAddToCompare* m_compare;
};
