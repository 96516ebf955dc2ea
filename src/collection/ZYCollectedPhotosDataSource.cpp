/*
 * Keeps the collected photos in two lists: those shown, and those deleted but not yet written.
 * Deleting moves a photo from the first to the second, update() reads the store again and filters
 * out the second, and commitDeletions() un-marks the second in the store and empties it. The grid
 * and the share texts address the shown list by position, so an index holds only until the next
 * deletion or update.
 */
#include "collection/ZYCollectedPhotosDataSource.h"

#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "kit/photos/ThumbView.h"

ZYCollectedPhotosDataSource::ZYCollectedPhotosDataSource(QObject* parent) : QObject(parent) {}

ZYCollectedPhotosDataSource::~ZYCollectedPhotosDataSource() = default;

void ZYCollectedPhotosDataSource::update()
{
    m_tickets = ZYAppDataController::dataController().allImagesMarked();
    m_tickets.removeIf([this](const ZYImage& image) {
        return std::any_of(m_deleted.begin(), m_deleted.end(),
                           [&](const ZYImage& d) { return d.imageURL == image.imageURL; });
    });
}

void ZYCollectedPhotosDataSource::deleteThumbAtIndex(int index)
{
    if (index < 0 || index >= m_tickets.size())
        return;
    // Later photos move up by one: with A, B, C shown, deleting index 1 leaves A, C, and C now
    // answers to index 1.
    m_deleted.append(m_tickets.takeAt(index));
}

// Touches just the deleted photos instead of writing the shown list back, so marks changed
// elsewhere in the meantime are kept. The final clear matters too: an entry left behind would make
// update() hide a photo that was collected again later.
void ZYCollectedPhotosDataSource::commitDeletions()
{
    ZYAppDataController& user = ZYAppDataController::dataController();
    for (const ZYImage& image : std::as_const(m_deleted))
        user.setImageMarked(image, false);
    m_deleted.clear();
}

std::optional<ZYImage> ZYCollectedPhotosDataSource::ticketAtIndex(int index)
{
    if (index < 0 || index >= m_tickets.size())
        return std::nullopt;
    return m_tickets.at(index);
}

// Shared by the four text methods. An index out of range gives a null string without calling
// `text`; otherwise the photo's schoolID leads to the school passed along with it.
QString ZYCollectedPhotosDataSource::compose(int index, QString (*text)(const ZYSchool&, const ZYImage&))
{
    const std::optional<ZYImage> image = ticketAtIndex(index);
    if (!image)
        return QString();
    // Empty without the school in the catalogue.
    return text(ZYDataController::sharedDataController().getSchoolWithIndexID(image->schoolID), *image);
}

QString ZYCollectedPhotosDataSource::composeSNSTextContentAtIndex(int index)
{
    return compose(index, &ZYSchoolThumbsShareTexts::sns);
}

QString ZYCollectedPhotosDataSource::composeSMSTextContentAtIndex(int index)
{
    return compose(index, &ZYSchoolThumbsShareTexts::sms);
}

QString ZYCollectedPhotosDataSource::composeEmailTextContentAtIndex(int index)
{
    return compose(index, &ZYSchoolThumbsShareTexts::email);
}

QString ZYCollectedPhotosDataSource::composeEmailSubjectAtIndex(int index)
{
    // The school photos' subject serves the collected photos too.
    return compose(index, [](const ZYSchool& school, const ZYImage&) { return ZYSchoolThumbsShareTexts::emailSubject(school); });
}

kit::ThumbView* ZYCollectedPhotosDataSource::thumbGridThumbForIndex(kit::ThumbGridView* grid, int index)
{
    if (index < 0 || index >= m_tickets.size())
        return nullptr;
    kit::ThumbView* thumb = grid->dequeueReusableThumbView();
    if (!thumb) {
        thumb = new kit::ThumbView;
        thumb->setObjectName(QStringLiteral("collectedThumb"));
    }
    // Set on new and reused thumbs alike, since a reused one was last filled for another position.
    thumb->setImageURL(QUrl(m_tickets.at(index).imageURL));
    return thumb;
}
