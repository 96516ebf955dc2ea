#pragma once
#include "data/ZYImage.h"
#include "kit/photos/ThumbGridView.h"
#include "schools/ZYSchoolThumbsPhotoSource.h"

#include <QList>
#include <QObject>
#include <QSizeF>

// The collected photos, for their grid and for the photo browser. Deletions of a manage mode stay
// here until the mode ends; then only they are written to the store.
class ZYCollectedPhotosDataSource : public QObject,
                                    public ZYSchoolThumbsPhotoSource,
                                    public kit::ThumbGridDataSource {
    Q_OBJECT
public:
    explicit ZYCollectedPhotosDataSource(QObject* parent = nullptr);
    ~ZYCollectedPhotosDataSource() override;

    const QList<ZYImage>& tickets() const { return m_tickets; }
    void update(); // tickets = the collected photos, less the deletions not yet written
    void deleteThumbAtIndex(int index);
    void commitDeletions();
    int pendingDeletionCount() const { return int(m_deleted.size()); }

    static QSizeF thumbSize() { return QSizeF(139, 139); }
    static int thumbsPerRow() { return 2; }
    static bool thumbsHaveBorder() { return false; }

    int numberOfPhotos() override { return int(m_tickets.size()); }
    std::optional<ZYImage> ticketAtIndex(int index) override;
    QColor imageBackgroundColor() override { return Qt::black; }
    QString composeSNSTextContentAtIndex(int index) override;
    QString composeSMSTextContentAtIndex(int index) override;
    QString composeEmailTextContentAtIndex(int index) override;
    QString composeEmailSubjectAtIndex(int index) override;

    int thumbGridNumberOfThumbs(kit::ThumbGridView*) override { return int(m_tickets.size()); }
    kit::ThumbView* thumbGridThumbForIndex(kit::ThumbGridView* grid, int index) override;

private:
    QString compose(int index, QString (*text)(const ZYSchool&, const ZYImage&));
    QList<ZYImage> m_tickets;
    QList<ZYImage> m_deleted;
};
