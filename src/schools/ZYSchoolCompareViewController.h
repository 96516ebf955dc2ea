#pragma once
#include "data/ZYSchoolComparison.h"
#include "kit/ui/ViewController.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>

namespace kit {
class ActionSheet;
}
namespace kit::ui {
class BarButtonItem;
class Button;
class Label;
class ScrollView;
class Toolbar;
class View;
} // namespace kit::ui
class ZYSchoolCompareTableView;
class ZYShareViaSheet;

// "学校对比": the schools the user put side by side, as columns of one table. Read afresh each
// time the screen appears; a column that goes leaves the table at once and the stored list with
// it. Shares a picture of the table (social networks, mail) or its text (messages).
class ZYSchoolCompareViewController : public kit::ui::ViewController {
    Q_OBJECT
public:
    explicit ZYSchoolCompareViewController(QObject* parent = nullptr);
    ~ZYSchoolCompareViewController() override;

    // The stored list's schools, read with one statement per store.
    void reload();

    ZYSchoolCompareTableView* table() const { return m_table; }
    kit::ui::ScrollView* scrollView() const { return m_scroll; }
    kit::ui::View* emptyView() const { return m_empty; }
    kit::ui::Toolbar* toolbar() const { return m_toolbar; }
    kit::ui::Button* shareButton() const { return m_shareButton; }
    bool isEmpty() const;

    // Manage mode: a remove button on every column.
    bool isManaging() const { return m_managing; }
    void manage();
    void done();

    void share();
    kit::ActionSheet* shareSheet() const;
    // The table as shared: twice the points in pixels, with the line that explains the marks.
    QImage sharePicture() const;

    static QString snsShareText(const QList<ZYComparedSchool>& schools);
    static QString smsBody(const QList<ZYComparedSchool>& schools);
    static QString emailSubject(const QList<ZYComparedSchool>& schools);
    static QString emailBody(const QList<ZYComparedSchool>& schools);
    static QString emptyText(); // how to add schools
    // What the marks mean and the rate the yuan are at; on screen also how a column goes.
    static QString legendText(bool onScreen);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void showTable();
    void updateBars();
    void columnRemoved(qint32 indexID);
    void back();
    void showSNSPicker();
    void showEmailPicker();
    void showSMSPicker();

    ZYSchoolCompareTableView* m_table = nullptr;
    kit::ui::ScrollView* m_scroll = nullptr;
    kit::ui::View* m_empty = nullptr;
    kit::ui::Label* m_legend = nullptr;
    kit::ui::Toolbar* m_toolbar = nullptr;
    kit::ui::Button* m_shareButton = nullptr;
    QPointer<kit::ui::BarButtonItem> m_manageItem;
    QPointer<kit::ui::BarButtonItem> m_doneItem;
    bool m_managing = false;
    ZYShareViaSheet* m_share;
};
