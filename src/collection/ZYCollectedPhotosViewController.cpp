/*
 * Shows the collected photos in a grid, with a label in front of it for the empty case. Appearing,
 * deleting a thumbnail and switching the edit mode all end in refresh(), which sets the label from
 * the shown list and reloads the grid. Deletions wait in the data source and are written when
 * editing goes from on to off. Outside the edit mode a tap pushes the photo browser, which is
 * given the same data source as the grid.
 */
#include "collection/ZYCollectedPhotosViewController.h"

#include "app/chrome/ZYTabBarControllerSupport.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "schools/ZYSchoolThumbsBrowser.h"

using namespace kit::ui;

ZYCollectedPhotosViewController::ZYCollectedPhotosViewController(QObject* parent)
    : ViewController(parent), m_dataSource(new ZYCollectedPhotosDataSource(this))
{
    setTitle(QStringLiteral("照片"));
}

ZYCollectedPhotosViewController::~ZYCollectedPhotosViewController() = default;

void ZYCollectedPhotosViewController::loadView()
{
    ViewController::loadView();
    View* root = view();
    root->setBackgroundColor(QColor(66, 66, 66));
    auto* grid = new kit::ThumbGridView(root->bounds());
    grid->setObjectName(QStringLiteral("collectedPhotosGrid"));
    grid->setAutoresizingMask(FlexibleSize);
    grid->setBackgroundColor(QColor(66, 66, 66));
    grid->setThumbSize(ZYCollectedPhotosDataSource::thumbSize());
    grid->setThumbsPerRow(ZYCollectedPhotosDataSource::thumbsPerRow());
    grid->setThumbsHaveBorder(ZYCollectedPhotosDataSource::thumbsHaveBorder());
    grid->setGridDataSource(m_dataSource);
    grid->setGridDelegate(this);
    root->addSubview(grid);
    m_grid = grid;
    auto* label = new Label(QRectF(0, 150, 320, 30));
    label->setObjectName(QStringLiteral("collectedEmptyLabel"));
    label->setText(QStringLiteral("您还未收藏任何内容"));
    label->setTextColor(Qt::white);
    label->setTextAlignment(TextAlignment::Center);
    label->setFont(Font::systemFontOfSize(17));
    // The label is added after the grid and lies in front of it, so with interaction on it could
    // take touches meant for the grid.
    label->setUserInteractionEnabled(false);
    m_label = label;
    root->addSubview(label);
}

bool ZYCollectedPhotosViewController::showsEmptyLabel() const
{
    return m_label && !m_label->isHidden();
}

// Reads the list as it stands, so callers change or update the data source first. Both views are
// null before loadView() and once they are destroyed, hence the checks; the data source exists
// from the constructor on.
void ZYCollectedPhotosViewController::refresh()
{
    if (m_label)
        m_label->setHidden(!m_dataSource->tickets().isEmpty());
    if (m_grid)
        m_grid->reloadData();
}

void ZYCollectedPhotosViewController::viewWillAppear(bool)
{
    m_dataSource->update();
    refresh();
}

void ZYCollectedPhotosViewController::setEditing(bool editing, bool animated)
{
    const bool was = isEditing();
    ViewController::setEditing(editing, animated);
    if (m_grid)
        m_grid->setEditing(editing);
    if (was && !editing)
        m_dataSource->commitDeletions();
    // Runs on entering the mode as well as on leaving it. After a commit the pending list is
    // empty, so it is the store alone that keeps the deleted photos out of the new list.
    m_dataSource->update();
    refresh();
}

void ZYCollectedPhotosViewController::thumbGridDidSelectThumbAtIndex(kit::ThumbGridView*, int index)
{
    if (isEditing())
        return; // managing: only the delete badges act
    ViewController* collection = zyCollectionTabBarController();
    NavigationController* nav = collection ? collection->navigationController() : navigationController();
    if (!nav || index < 0 || index >= m_dataSource->numberOfPhotos())
        return;
    nav->pushViewController(new ZYSchoolThumbsBrowser(m_dataSource, index), true);
}

// Writes nothing to the store; the photo stays pending until setEditing() ends the mode. Deleting
// the last photo empties the shown list, and refresh() then brings up the label at once.
void ZYCollectedPhotosViewController::thumbGridDeleteThumbAtIndex(kit::ThumbGridView*, int index)
{
    m_dataSource->deleteThumbAtIndex(index);
    refresh();
}
