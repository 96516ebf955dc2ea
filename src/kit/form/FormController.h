#pragma once
#include "kit/form/RootElement.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <QPointer>
#include <QVariantMap>

namespace kit::form {

class Element;

// A screen showing a form in a table (grouped when the form asks for it): rows come from the
// form's elements, touches go to them, and their values are gathered into a map. While the
// keyboard (or a picker in its place) is up, the table can be made to scroll as if it ended
// above it, with the row being edited scrolled into view.
class FormController : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT
public:
    explicit FormController(RootElement* root = nullptr, QObject* parent = nullptr);
    ~FormController() override;

    RootElement* root() const { return m_root; }
    void setRoot(RootElement* root); // takes it; the screen takes the form's title
    ui::TableView* tableView();

    bool resizeWhenKeyboardPresented() const { return m_resizeWhenKeyboardPresented; }
    void setResizeWhenKeyboardPresented(bool on) { m_resizeWhenKeyboardPresented = on; }

    void fetchValuesIntoObject(QVariantMap& object) const;
    // Ends the editing of any field of the form.
    void endEditing();
    ui::IndexPath indexPathForElement(const Element* element) const; // {-1, -1} when not in the form

    void loadView() override;
    void viewWillDisappear(bool animated) override;

    // TableViewDataSource
    int numberOfSectionsInTableView(ui::TableView* tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView* tableView, int section) override;
    ui::TableViewCell* tableViewCellForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    QString tableViewTitleForHeaderInSection(ui::TableView* tableView, int section) override;
    QString tableViewTitleForFooterInSection(ui::TableView* tableView, int section) override;

    // TableViewDelegate
    double tableViewHeightForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    double tableViewHeightForFooterInSection(ui::TableView* tableView, int section) override;
    ui::View* tableViewViewForFooterInSection(ui::TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;

private:
    void keyboardWillShow(const QRectF& keyboardFrame);
    void keyboardWillHide();

    QPointer<RootElement> m_root;
    ui::TableView* m_tableView = nullptr;
    bool m_resizeWhenKeyboardPresented = false;
};

} // namespace kit::form
