#pragma once
#include "kit/photos/ThumbView.h"

#include <QPointer>

#include "schools/ZYSchoolThumbsViewController.h"



// One thumbnail of the school photos grid: the photo 20 points inside the frame picture.
class ZYThumbView : public kit::ThumbView {
    Q_OBJECT
public:
    static constexpr double kPhotoInset = 20;

    explicit ZYThumbView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    ZYSchoolThumbsViewController* controller() const { return m_controller; }
    void setController(ZYSchoolThumbsViewController* controller) { m_controller = controller; }

private:
    QPointer<ZYSchoolThumbsViewController> m_controller;
};
