/*
 * Declares one controller that feeds the thumbnail grid, feeds the photo browser and receives the
 * answer of the photo request. Since the same object plays these roles, both views read the same
 * lists and need no copying between them. The browser asks for photos by their index in the full
 * list, while the grid is told only of the visible part.
 */
#pragma once
#include "data/ZYImage.h"
#include "data/ZYSchool.h"
#include "kit/platform/HttpRequest.h"
#include "kit/photos/ThumbGridView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"
#include "schools/ZYSchoolThumbsPhotoSource.h"
#include "schools/ZYThumbsView.h"

#include <QList>
#include <QPointer>

#include "schools/ZYSchoolThumbsBrowser.h"



// The school detail's "照片" tab: the school's photos as a grid of thumbnails, ten more at a
// time, each opening the photo browser on all of them.
class ZYSchoolThumbsViewController : public kit::ui::ViewController,
                                     public ZYThumbsViewDataSource,
                                     public ZYThumbsViewDelegate,
                                     public kit::ThumbGridDelegate,
                                     public ZYSchoolThumbsPhotoSource,
                                     public kit::HttpRequestDelegate {
    Q_OBJECT
public:
    // Size of the first page and of each further one; at two thumbnails a row that is five full
    // rows.
    static constexpr int kPageSize = 10;

    explicit ZYSchoolThumbsViewController(const ZYSchool& school, QObject* parent = nullptr);
    ~ZYSchoolThumbsViewController() override;

    const ZYSchool& school() const { return m_school; }
    // A reference to the live list: it is empty until the answer arrives and changes when it does.
    const QList<ZYImage>& tickets() const { return m_tickets; }
    const QList<ZYImage>& visibleTickets() const { return m_visibleTickets; }
    // True only between sending the request and its outcome, so it is false before the view loads
    // as well as after a failure.
    bool isLoading() const { return m_isLoading; }
    ZYThumbsView* thumbsView() const { return m_thumbsView; }
    // "该学校暂时没有照片", shown over the grid once the service answered with no photo.
    kit::ui::Label* emptyLabel() const { return m_emptyLabel; }
    // Null until a photo was opened, and again once that browser is destroyed.
    ZYSchoolThumbsBrowser* browser() const { return m_browser; }

    void reloadTableViewDataSource(); // sends the photo request
    // Common end of both outcomes: stops the loading state and shows the first page.
    void doneLoadingThumbsViewData();
    void reloadThumbs();
    // Takes an index into tickets(); does nothing when it is out of range.
    void didSelectThumbAtIndex(int index);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Grid.
    int thumbsViewNumberOfThumbs(ZYThumbsView*) override;
    ZYThumbView* thumbsViewThumbForIndex(ZYThumbsView* thumbsView, int index) override;
    bool moreOfThumbs(ZYThumbsView*) override;
    void loadMoreOfThumbs(ZYThumbsView*) override;
    bool isLoadingOfThumbs(ZYThumbsView*) override { return m_isLoading; }
    // The grid's index can be passed on unchanged, because the visible photos are the start of the
    // full list.
    void thumbGridDidSelectThumbAtIndex(kit::ThumbGridView*, int index) override { didSelectThumbAtIndex(index); }

    // Photo browser.
    int numberOfPhotos() override { return int(m_tickets.size()); }
    std::optional<ZYImage> ticketAtIndex(int index) override;
    // May also make the grid show more photos, so that it reaches the one viewed.
    void imageAtIndexPhotoView(int index, kit::PhotoView* photoView) override;
    QString composeSNSTextContentAtIndex(int index) override;
    QString composeSMSTextContentAtIndex(int index) override;
    QString composeEmailTextContentAtIndex(int index) override;
    QString composeEmailSubjectAtIndex(int index) override;

    void requestFinished(kit::HttpRequest* request) override;
    void requestFailed(kit::HttpRequest* request) override;

private:
    // Sets how many photos the grid shows, at most all of them, and reloads it.
    void showVisible(int count);

    ZYSchool m_school;
    // All photos, in the reverse order of the answer.
    QList<ZYImage> m_tickets;
    // Always the first part of m_tickets, replaced as a whole by showVisible().
    QList<ZYImage> m_visibleTickets;
    bool m_isLoading = false;
    bool m_requested = false;
    bool m_answered = false; // the service answered (a failure leaves only its notice)
    // These pointers turn null by themselves when the view or browser they point to is destroyed,
    // so test them before use.
    QPointer<ZYThumbsView> m_thumbsView;
    QPointer<kit::ui::Label> m_emptyLabel;
    QPointer<ZYSchoolThumbsBrowser> m_browser;
};
