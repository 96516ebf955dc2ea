/*
 * Lists the schools the user has not subscribed to and stores each tick as soon as it is made.
 * viewDidLoad() takes a snapshot of the school list and builds m_entries from it; m_rows holds
 * indices into m_entries for the rows now shown. A search rewrites m_rows only, so the ticks and
 * measured heights kept in m_entries survive a change of keyword. The table's callbacks go from
 * row to entry through m_rows, and both a tap on a row and a tap on its button end in the same
 * toggling handler.
 */
#include "collection/ZYAddSubscriptionViewController.h"

#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "data/ZYTopDataController.h"
#include "schools/ZYECNameCell.h"
#include "schools/ZYSchoolCell.h"
#include "schools/ZYSchoolSearchField.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"

#include <QHash>
#include <QSet>

using namespace kit::ui;

ZYAddSubscriptionViewController::ZYAddSubscriptionViewController(TableViewStyle style, QObject* parent)
    : ViewController(parent)
    , m_style(style)
{
}

ZYAddSubscriptionViewController::~ZYAddSubscriptionViewController()
{
    // Detaches the table first, so that it cannot call back into this object once destruction has
    // begun. There is no table if the view was never loaded.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setTableDelegate(nullptr);
    }
}

QString ZYAddSubscriptionViewController::checkImageName(bool checked)
{
    return checked ? QStringLiteral("search_selected.png") : QStringLiteral("search_unselected.png");
}

double ZYAddSubscriptionViewController::nameWidth()
{
    // Keeps the unticked picture's width plus 20 points free for the button. The cells' labels and
    // the height measurement both use this value, so a measured row matches the one drawn.
    return ZYECNameCell::labelWidthBesideAccessory(Image::named(checkImageName(false)).size().width() + 20);
}

void ZYAddSubscriptionViewController::viewDidLoad()
{
    setTitle(QStringLiteral("添加学校订阅"));
    View* root = view();
    root->setBackgroundColor(Qt::white);

    // The finish button takes the place of the back button; both would leave the screen, and
    // nothing waits to be saved.
    navigationItem()->setHidesBackButton(true);
    auto* finish = new Button(Button::Type::Custom, QRectF(0, 0, 48, 29));
    finish->setObjectName(QStringLiteral("finishButton"));
    finish->setBackgroundImage(QStringLiteral("navigation_finish_button.png"));
    connect(finish, &Control::touchUpInside, this, &ZYAddSubscriptionViewController::pushNav);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(finish, this));

    ZYAppDataController& user = ZYAppDataController::dataController();
    const ZYSchoolListSnapshot list = ZYDataController::sharedDataController().schoolList();
    const QList<ZYSchool>& all = list->schools();
    // Each entry holds a bare pointer to a school inside this list, so the snapshot has to be kept
    // for as long as the entries are.
    m_catalogue = list;
    // One read of the set instead of one query per school.
    const QList<qint32> subscribed = user.allSchoolSubscribed();
    const QSet<qint32> taken(subscribed.cbegin(), subscribed.cend());
    m_entries.reserve(all.size());
    for (const ZYSchool& school : all) {
        // A new entry has no tick decided, which reads as unticked, and height -1, meaning not
        // measured yet. The subscribed schools are left out here once; a school ticked later keeps
        // its row, so the tick can be taken back.
        if (!taken.contains(school.IndexID))
            m_entries.append(Entry{&school, std::nullopt, -1});
    }
    // Without a keyword every entry has a row, in the order of the catalogue.
    m_rows.reserve(m_entries.size());
    for (int i = 0; i < m_entries.size(); ++i)
        m_rows.append(i);

    // About 1,500 schools: the school center's search narrows them as the user types.
    // Inset as in the school center, so the field's edge and hint stand clear of the screen's.
    constexpr double inset = ZYSchoolSearchField::kInset;
    constexpr double fieldTop = 8;
    const double top = fieldTop + ZYSchoolSearchField::kHeight;
    m_searchField = new ZYSchoolSearchField(QRectF(inset, fieldTop, root->bounds().width() - 2 * inset, ZYSchoolSearchField::kHeight));
    m_searchField->setObjectName(QStringLiteral("addSubscriptionSearchField"));
    m_searchField->setAutoresizingMask(FlexibleWidth);
    connect(m_searchField, &ZYSchoolSearchField::keywordChanged, this, &ZYAddSubscriptionViewController::applyKeyword);
    root->addSubview(m_searchField);

    m_tableView = new TableView(QRectF(0, top, root->bounds().width(), root->bounds().height() - top), m_style);
    m_tableView->setObjectName(QStringLiteral("addSubscriptionTableView"));
    m_tableView->setAutoresizingMask(FlexibleSize);
    m_tableView->setDataSource(this);
    m_tableView->setTableDelegate(this);
    root->addSubview(m_tableView);
}

void ZYAddSubscriptionViewController::applyKeyword()
{
    // The entries as rows of the list they point into: a keystroke copies no record.
    QList<ZYSchoolListRows::Row> rows;
    rows.reserve(m_entries.size());
    // The filter answers with school pointers, and this map leads each back to its entry. If it
    // returns the schools of entries 2 and 5, m_rows becomes 2, 5.
    QHash<const ZYSchool*, int> entryOf;
    entryOf.reserve(m_entries.size());
    for (int i = 0; i < m_entries.size(); ++i) {
        rows.append(m_entries.at(i).school);
        entryOf.insert(m_entries.at(i).school, i);
    }
    const ZYSchoolListRows schools(m_catalogue, std::move(rows));
    m_rows.clear();
    const ZYSchoolListRows found = m_searchField->filter(schools);
    // value() gives 0 for a pointer it does not know, which would show entry 0, so this relies on
    // the filter returning only rows it was given.
    for (const ZYSchool* s : found.rows())
        m_rows.append(entryOf.value(s));
    if (m_tableView) {
        m_tableView->reloadData();
        // The old offset may lie beyond the end of a shorter result, so each search starts at the
        // top.
        m_tableView->setContentOffset(QPointF(0, 0));
    }
}

void ZYAddSubscriptionViewController::viewWillAppear(bool animated)
{
    if (NavigationController* nav = navigationController()) {
        nav->setToolbarHidden(true, animated);
        nav->setNavigationBarHidden(false, animated);
    }
}

void ZYAddSubscriptionViewController::pushNav()
{
    if (NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

const ZYAddSubscriptionViewController::Entry* ZYAddSubscriptionViewController::entryAtRow(int row) const
{
    // A row is a position on screen, not an entry index: with m_rows holding 4 and 9, row 1 is
    // entry 9. The no-content row has no entry either, since m_rows is then empty, and gets null.
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    return &m_entries.at(m_rows.at(row));
}

ZYAddSubscriptionViewController::Entry* ZYAddSubscriptionViewController::mutableEntryAtRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    // Points into m_entries itself, so what is written through it is kept when the row is filtered
    // away. The pointer must not be held across a change to the size of m_entries.
    return &m_entries[m_rows.at(row)];
}

bool ZYAddSubscriptionViewController::showsNoContentRow() const
{
    // A search that finds nothing says so; an empty list without one (nothing left to offer) stays blank.
    return m_rows.isEmpty() && m_searchField && !m_searchField->keyword().trimmed().isEmpty();
}

int ZYAddSubscriptionViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    // The message takes one row of its own; the cell and height callbacks make the same test, and
    // the three must agree.
    return showsNoContentRow() ? 1 : int(m_rows.size());
}

void ZYAddSubscriptionViewController::updateCheckButton(TableViewCell* cell, bool checked)
{
    auto* button = qobject_cast<Button*>(cell->accessoryView());
    if (!button)
        return;
    const Image image = Image::named(checkImageName(checked));
    button->setImage(image, ControlStateNormal);
    button->setSize(image.size());
}

TableViewCell* ZYAddSubscriptionViewController::tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& ip)
{
    // Has to come before the dequeue below, as this row has another kind of cell and no entry
    // behind it.
    if (showsNoContentRow())
        return ZYSchoolCell::dequeueNoContentCell(table);
    const QString identifier = QString::fromLatin1(kCellIdentifier);
    // The cast is unchecked: no other cell class may be registered in this table under this
    // identifier.
    auto* cell = static_cast<ZYECNameCell*>(table->dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = new ZYECNameCell(identifier);
        cell->setBackgroundColor(Qt::transparent);
        cell->setSelectionStyle(TableViewCellSelectionStyle::Blue);
        auto* check = new Button(Button::Type::Custom);
        check->setObjectName(QStringLiteral("checkButton"));
        check->setTag(kCheckButtonTag);
        check->setBackgroundColor(Qt::transparent);
        // Connected once per cell, not per row. A reused cell takes its button along to another
        // row, so the handler gets the button and finds the row at the time of the tap.
        connect(check, &Control::touchUpInside, this, [this, check] { checkButtonTapped(check); });
        cell->setAccessoryView(check);
        cell->setLabelWidth(nameWidth());
    }
    const Entry* entry = entryAtRow(ip.row);
    if (!entry)
        return cell;
    const ZYSchool& s = *entry->school;
    // Both names, or the one the school has.
    const bool both = !s.E_Name.isEmpty() && !s.S_Name.isEmpty();
    cell->setTopName(both || !s.E_Name.isEmpty() ? s.E_Name : s.S_Name);
    // Set even when empty, because a reused cell still holds the name of the school it showed
    // before.
    cell->setBottomName(both ? s.S_Name : QString());
    updateCheckButton(cell, entry->checked.value_or(false));
    return cell;
}

double ZYAddSubscriptionViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& ip)
{
    if (showsNoContentRow())
        return ZYSchoolCell::kNoContentHeight;
    Entry* entry = mutableEntryAtRow(ip.row);
    if (!entry)
        return kFallbackRowHeight;
    // Measured the first time the table asks, then kept in the entry, so searching and scrolling
    // do not measure the text again. A school with a single name needs no measuring and gets the
    // fallback height.
    if (entry->height < 0) {
        const ZYSchool& s = *entry->school;
        entry->height = s.E_Name.isEmpty() || s.S_Name.isEmpty() ? kFallbackRowHeight
                                                                 : ZYECNameCell::preferredCellHeightWithEnglishNameWithChineseName(s.E_Name, s.S_Name, nameWidth());
    }
    return entry->height;
}

void ZYAddSubscriptionViewController::checkButtonTapped(Button* button)
{
    if (!m_tableView || !button)
        return;
    // Finds the row through the cell that owns the button. A button that is in no visible cell
    // changes nothing.
    for (TableViewCell* cell : m_tableView->visibleCells()) {
        if (cell->accessoryView() != button)
            continue;
        if (const auto ip = m_tableView->indexPathForCell(cell))
            tableViewAccessoryButtonTappedForRowWithIndexPath(m_tableView, *ip);
        return;
    }
}

void ZYAddSubscriptionViewController::tableViewDidSelectRowAtIndexPath(TableView* table, const IndexPath& ip)
{
    // A tap on the row counts as a tap on its button; the highlight is only a brief response, the
    // tick being the lasting mark.
    table->deselectRowAtIndexPath(ip, true);
    tableViewAccessoryButtonTappedForRowWithIndexPath(table, ip);
}

void ZYAddSubscriptionViewController::tableViewAccessoryButtonTappedForRowWithIndexPath(TableView* table, const IndexPath& ip)
{
    Entry* entry = mutableEntryAtRow(ip.row);
    if (!entry)
        return;
    // An undecided entry counts as unticked, so the first tap gives true and the second false.
    const bool checked = !entry->checked.value_or(false);
    entry->checked = checked;
    // The entry already has the new state, so a row without a cell at the moment loses nothing:
    // its cell reads the entry when it is next made.
    if (TableViewCell* cell = table ? table->cellForRowAtIndexPath(ip) : nullptr)
        updateCheckButton(cell, checked);
    // Unticking goes straight to the store, while a tick is written only if the store does not
    // have the school yet.
    ZYAppDataController& user = ZYAppDataController::dataController();
    // The store's marks are plain inserts: never twice.
    if (!checked || !user.isSchoolSubscribed(entry->school->IndexID))
        user.setSchoolSubscribed(entry->school->IndexID, checked);
    // Comes after the store has changed, for ticking and unticking alike, so that tops fetched
    // from here on meet the new set of subscriptions.
    ZYTopDataController::dataController().clearSubscribedTops();
}
