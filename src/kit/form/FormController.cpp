/*
 * Drives a table from a RootElement: the table's questions about sections, rows, cells, heights
 * and footers are answered by looking up the section or element at that position, and touches are
 * passed to the element. The root may be absent or replaced at any time, so the lookups check it
 * and answer with an empty form when there is none. The table exists only after loadView() has
 * run. Keyboard notices, connected in the constructor, adjust the table's bottom inset.
 */
#include "kit/form/FormController.h"

#include "kit/form/Element.h"
#include "kit/form/RootElement.h"
#include "kit/form/Section.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"

namespace kit::form {

FormController::FormController(RootElement* root, QObject* parent)
    : ViewController(parent)
{
    setRoot(root);
    ui::Keyboard* keyboard = ui::Keyboard::shared();
    // Both connections have this controller as context and end when it is destroyed.
    connect(keyboard, &ui::Keyboard::willShow, this, [this](QRectF frame, double) { keyboardWillShow(frame); });
    connect(keyboard, &ui::Keyboard::willHide, this, [this](QRectF, double) { keyboardWillHide(); });
}

FormController::~FormController()
{
    // Detached while this object is still whole, so the table cannot call back into a partly
    // destroyed data source or delegate.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setTableDelegate(nullptr);
    }
}

void FormController::setRoot(RootElement* root)
{
    if (m_root == root)
        return;
    // Only a root that still has this controller as parent is deleted; one given to another parent
    // is left alone. The deletion waits for the event loop, so an element of the old form can
    // replace the root from its own callback and still return normally.
    if (m_root && m_root->parent() == this)
        m_root->deleteLater();
    m_root = root;
    // A null root empties the form but leaves the screen's title as it was.
    if (root) {
        root->setParent(this);
        setTitle(root->title());
    }
    if (m_tableView)
        m_tableView->reloadData();
}

ui::TableView* FormController::tableView()
{
    // Asking for the view first gets it loaded, since m_tableView is null until loadView() has
    // run.
    view();
    return m_tableView;
}

void FormController::loadView()
{
    auto* root = new ui::View(ui::Screen::bounds().adjusted(0, 0, 0, -ui::Screen::kStatusBarHeight));
    // The style is chosen once, from the form in place when the view loads; with no form yet, the
    // table is grouped.
    const bool grouped = !m_root || m_root->isGrouped();
    m_tableView = new ui::TableView(root->bounds(), grouped ? ui::TableViewStyle::Grouped : ui::TableViewStyle::Plain);
    m_tableView->setObjectName(QStringLiteral("formTableView"));
    m_tableView->setAutoresizingMask(ui::FlexibleSize);
    m_tableView->setDataSource(this);
    m_tableView->setTableDelegate(this);
    root->addSubview(m_tableView);
    setView(root);
    m_tableView->reloadData();
}

void FormController::viewWillDisappear(bool) { endEditing(); }

void FormController::fetchValuesIntoObject(QVariantMap& object) const
{
    if (m_root)
        m_root->fetchValueIntoObject(object);
}

void FormController::endEditing()
{
    ui::TextField* field = ui::Keyboard::shared()->firstResponder();
    // The first responder is shared by the whole application, so a field outside this table keeps
    // its focus.
    if (field && m_tableView && m_tableView->isAncestorOf(field))
        field->resignFirstResponder();
}

ui::IndexPath FormController::indexPathForElement(const Element* element) const
{
    if (m_root) {
        const QList<Section*> sections = m_root->sections();
        for (int s = 0; s < sections.size(); ++s) {
            // The cast only matches the list's pointer type for the search; the element is not
            // changed. The row counts within its section: the first element of the second section
            // gives {1, 0}.
            const int row = int(sections[s]->elements().indexOf(const_cast<Element*>(element)));
            if (row >= 0)
                return ui::IndexPath{s, row};
        }
    }
    return ui::IndexPath{-1, -1};
}

int FormController::numberOfSectionsInTableView(ui::TableView*) { return m_root ? int(m_root->sections().size()) : 0; }

int FormController::tableViewNumberOfRowsInSection(ui::TableView*, int section)
{
    if (!m_root || section < 0 || section >= m_root->sections().size())
        return 0;
    return int(m_root->sections()[section]->elements().size());
}

ui::TableViewCell* FormController::tableViewCellForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& ip)
{
    Element* element = m_root ? m_root->elementAt(ip.section, ip.row) : nullptr;
    return element ? element->cellForTableView(tableView, this) : nullptr;
}

QString FormController::tableViewTitleForHeaderInSection(ui::TableView*, int section)
{
    return m_root && section < m_root->sections().size() ? m_root->sections()[section]->title() : QString();
}

QString FormController::tableViewTitleForFooterInSection(ui::TableView*, int section)
{
    // A footer view takes the place of the footer text, so the text is withheld when the section
    // has one.
    if (!m_root || section >= m_root->sections().size() || m_root->sections()[section]->footerView())
        return {};
    return m_root->sections()[section]->footer();
}

double FormController::tableViewHeightForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& ip)
{
    Element* element = m_root ? m_root->elementAt(ip.section, ip.row) : nullptr;
    return element ? element->heightForTableView(tableView) : Element::kDefaultHeight;
}

// The height is read from the footer view's present frame, so the view must have its size before
// the table asks. A section without such a view answers -1.
double FormController::tableViewHeightForFooterInSection(ui::TableView*, int section)
{
    if (m_root && section < m_root->sections().size()) {
        if (ui::View* v = m_root->sections()[section]->footerView())
            return v->frame().height();
    }
    return -1;
}

ui::View* FormController::tableViewViewForFooterInSection(ui::TableView*, int section)
{
    return m_root && section < m_root->sections().size() ? m_root->sections()[section]->footerView() : nullptr;
}

void FormController::tableViewDidSelectRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& ip)
{
    // Done before the element responds, because its response may replace the screen.
    tableView->deselectRowAtIndexPath(ip, true);
    // The element may take the screen away (a push): hold on to it for the call.
    QPointer<Element> element = m_root ? m_root->elementAt(ip.section, ip.row) : nullptr;
    if (element)
        element->selected(this, tableView, ip);
}

void FormController::keyboardWillShow(const QRectF& keyboardFrame)
{
    if (!m_resizeWhenKeyboardPresented || !m_tableView || !isViewVisible())
        return;
    // The part under the keyboard becomes an inset rather than the table shrinking: rows that
    // leave the table are put away, and a field put away in the middle of editing would end it.
    const QRectF inWindow = m_tableView->convertRectToView(m_tableView->bounds(), nullptr);
    // A table reaching from 64 to 480 in the window, with the keyboard's top at 264, has 480 - 264
    // = 216 covered. A keyboard that starts below the table gives 0, and one that starts above it
    // gives at most the table's own height, here 416.
    const double covered = qBound(0.0, inWindow.bottom() - keyboardFrame.top(), inWindow.height());
    QMarginsF inset = m_tableView->contentInset();
    inset.setBottom(covered);
    m_tableView->setContentInset(inset);
    // The row being edited stays in sight.
    ui::TextField* field = ui::Keyboard::shared()->firstResponder();
    // The field lies somewhere inside its cell, so the parents are climbed until a cell turns up.
    // The climb stops at the table, and with no field being edited it does not start.
    for (QWidget* w = field; w && w != m_tableView; w = w->parentWidget()) {
        if (auto* cell = qobject_cast<ui::TableViewCell*>(w)) {
            if (const auto ip = m_tableView->indexPathForCell(cell))
                m_tableView->scrollToRowAtIndexPath(*ip, ui::TableViewScrollPosition::None, true);
            break;
        }
    }
}

// Unlike keyboardWillShow(), this checks neither the resize setting nor visibility, so an inset
// added earlier is still removed if either changed while the keyboard was up. The bottom inset
// counts as the keyboard's alone: it returns to 0, not to an earlier value.
void FormController::keyboardWillHide()
{
    if (!m_tableView)
        return;
    QMarginsF inset = m_tableView->contentInset();
    if (inset.bottom() == 0)
        return;
    inset.setBottom(0);
    m_tableView->setContentInset(inset); // brings the offset back inside the content
}

} // namespace kit::form
