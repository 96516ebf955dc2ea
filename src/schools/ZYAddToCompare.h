#pragma once
#include "kit/overlays/ActionSheet.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtGlobal>

class QWidget;
namespace kit::ui {
class Button;
class NavigationController;
} // namespace kit::ui

// "加入对比" wherever a school offers it: adds the school to the comparison with a notice, or,
// with the comparison full, asks in a sheet which school to drop for it ("取消" keeps the
// comparison as it is). Lives as a child of the screen that offers it.
class ZYAddToCompare : public QObject, private kit::ActionSheetDelegate {
    Q_OBJECT
public:
    explicit ZYAddToCompare(QObject* parent);
    ~ZYAddToCompare() override;

    // The notices and the sheet show over `host`'s window.
    void add(qint32 indexID, QWidget* host);
    // The sheet of the last full comparison while it is up; its buttons are the compared
    // schools in order, then "取消".
    kit::ActionSheet* sheet() const { return m_sheet; }
    static QString fullTitle(); // the sheet's question

    // The bordered bar button of the bars' colours these entries use.
    static kit::ui::Button* newBarTitleButton(const QString& title, const QString& objectName);
    // Pushes "学校对比" onto the stack.
    static void openComparison(kit::ui::NavigationController* navigation);

signals:
    // The stored comparison changed (a school added, or one swapped for it).
    void changed();

private:
    void actionSheetDidDismissWithButtonIndex(kit::ActionSheet* sheet, int buttonIndex) override;
    void notice(QWidget* host, const QString& text);

    QPointer<kit::ActionSheet> m_sheet;
    QPointer<QWidget> m_host;
    qint32 m_pending = 0;
    QList<qint32> m_offered;
};
