/*
 * Lays out, paints and takes mouse input for one table row, and passes taps, swipes and button
 * touches to the enclosing table instead of acting on them. Labels, image, accessory pictures,
 * delete control and confirmation button are made when first needed, so layoutSubviews places only
 * those that exist. Editing, indentation, accessory and confirmation all shape the content view
 * through contentRect, which is why their setters run a layout. Selection, highlight and the
 * "_fade" property together decide the selected look: applyHighlight hands it to the child views,
 * and draw paints it behind them.
 */
#include "kit/ui/TableViewCell.h"

#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kit::ui {

namespace {
// Both the width of the delete control and the distance the content moves right while editing, so
// the two meet without overlapping.
constexpr double kEditingIndent = 32;

// Traces the outline clockwise from the left edge. Only the corners at the end of a group are
// round: with Top and radius 9, rt is 9 and rb is 0, so the path starts 9 below the top left
// corner and the bottom corners stay square. Middle gives a plain rectangle.
QPainterPath groupPath(const QRectF& r, TableViewCell::GroupPosition pos, double radius)
{
    QPainterPath path;
    const bool roundTop = pos == TableViewCell::GroupPosition::Top || pos == TableViewCell::GroupPosition::Single;
    const bool roundBottom = pos == TableViewCell::GroupPosition::Bottom || pos == TableViewCell::GroupPosition::Single;
    const double rt = roundTop ? radius : 0, rb = roundBottom ? radius : 0;
    path.moveTo(r.left(), r.top() + rt);
    // Qt counts arc angles counterclockwise from three o'clock, so 180 is the leftmost point of
    // the corner circle and a sweep of -90 runs clockwise to its top. The other three corners
    // follow the same pattern.
    if (rt > 0)
        path.arcTo(QRectF(r.left(), r.top(), 2 * rt, 2 * rt), 180, -90);
    path.lineTo(r.right() - rt, r.top());
    if (rt > 0)
        path.arcTo(QRectF(r.right() - 2 * rt, r.top(), 2 * rt, 2 * rt), 90, -90);
    path.lineTo(r.right(), r.bottom() - rb);
    if (rb > 0)
        path.arcTo(QRectF(r.right() - 2 * rb, r.bottom() - 2 * rb, 2 * rb, 2 * rb), 0, -90);
    path.lineTo(r.left() + rb, r.bottom());
    if (rb > 0)
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * rb, 2 * rb, 2 * rb), 270, -90);
    path.closeSubpath();
    return path;
}

// Walks the whole widget tree below root, since labels and images may sit inside nested views. It
// does not descend into a Control, so the parts of a button keep the state the button gives them.
void setHighlightedDeep(QWidget* root, bool on)
{
    for (QObject* o : root->children()) {
        if (auto* l = qobject_cast<Label*>(o))
            l->setHighlighted(on);
        else if (auto* iv = qobject_cast<ImageView*>(o))
            iv->setHighlighted(on);
        // Separate from the chain above, so children of a Label or ImageView are visited as well.
        if (auto* w = qobject_cast<QWidget*>(o); w && !qobject_cast<Control*>(w))
            setHighlightedDeep(w, on);
    }
}
} // namespace

// Starts at a size of 320 by 44, with a content view filling it. The standard labels and the image
// go into that view, while accessories and the delete buttons are children of the cell itself.
TableViewCell::TableViewCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : View(QRectF(0, 0, 320, 44), parent), m_style(style), m_reuseIdentifier(reuseIdentifier)
{
    setBackgroundColor(Qt::white);
    m_contentView = new View(bounds(), this);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_contentView->show();
}

TableViewCell::~TableViewCell() = default;

// Clears only the state that belongs to the row shown before. Text, image, accessory and editing
// mode stay as they were, so whoever refills the cell must set them again.
void TableViewCell::prepareForReuse()
{
    setHighlighted(false);
    setSelected(false);
    showDeleteConfirmation(false, false);
}

// Makes the label on the first call, so a cell that draws its own content never carries one.
// Asking for it therefore changes the cell, and code that only wants to know whether it exists
// tests m_textLabel.
Label* TableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = new Label(QRectF(), m_contentView);
        m_textLabel->setObjectName(QStringLiteral("textLabel"));
        m_textLabel->setHighlightedTextColor(Qt::white);
        switch (m_style) {
        case TableViewCellStyle::Default: m_textLabel->setFont(Font::boldSystemFontOfSize(20)); break;
        case TableViewCellStyle::Value1: m_textLabel->setFont(Font::boldSystemFontOfSize(17)); break;
        // The title column runs from 10 to 77 and the detail starts at 83, so right-aligned text
        // ends 6 points before the detail.
        case TableViewCellStyle::Value2:
            m_textLabel->setFont(Font::boldSystemFontOfSize(12));
            m_textLabel->setTextColor(palette::barTintDeep());
            m_textLabel->setTextAlignment(TextAlignment::Right);
            break;
        case TableViewCellStyle::Subtitle: m_textLabel->setFont(Font::boldSystemFontOfSize(18)); break;
        }
        m_textLabel->show();
        // The label was made with an empty frame and shows nothing until a layout gives it one.
        setNeedsLayout();
    }
    return m_textLabel;
}

// Returns null for the Default style, which has no second label, so callers must check the result.
Label* TableViewCell::detailTextLabel()
{
    if (m_style == TableViewCellStyle::Default)
        return nullptr;
    if (!m_detailLabel) {
        m_detailLabel = new Label(QRectF(), m_contentView);
        m_detailLabel->setObjectName(QStringLiteral("detailTextLabel"));
        m_detailLabel->setHighlightedTextColor(Qt::white);
        switch (m_style) {
        case TableViewCellStyle::Value1:
            m_detailLabel->setFont(Font::systemFontOfSize(17));
            m_detailLabel->setTextColor(palette::barTintDark());
            m_detailLabel->setTextAlignment(TextAlignment::Right);
            break;
        case TableViewCellStyle::Value2: m_detailLabel->setFont(Font::boldSystemFontOfSize(15)); break;
        // Only Subtitle gets here, because Default has returned above.
        default:
            m_detailLabel->setFont(Font::systemFontOfSize(14));
            m_detailLabel->setTextColor(palette::secondaryText());
            break;
        }
        m_detailLabel->show();
        setNeedsLayout();
    }
    return m_detailLabel;
}

ImageView* TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = new ImageView(QRectF(), m_contentView);
        m_imageView->setObjectName(QStringLiteral("imageView"));
        m_imageView->setContentMode(ContentMode::ScaleAspectFit);
        m_imageView->show();
        connect(m_imageView, &View::frameChanged, this, [] {});
        setNeedsLayout();
    }
    return m_imageView;
}

// Tests the member instead of calling imageView(), which would create the view just to answer.
bool TableViewCell::hasImage() const { return m_imageView && !m_imageView->image().isNull(); }

// Lays out at once because layoutSubviews is where the accessory picture or detail button is made,
// shown or hidden.
void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    m_accessoryType = type;
    layoutSubviews();
}

// The cell owns the view while it is its child; one that has since been moved to another parent is
// left alone. Passing null brings back the accessory chosen by the type.
void TableViewCell::setAccessoryView(View* view)
{
    if (m_accessoryView == view)
        return;
    // deleteLater lets the old view finish an event it is still handling, as when it is replaced
    // from its own touch handler.
    if (m_accessoryView && m_accessoryView->parentWidget() == this)
        m_accessoryView->deleteLater();
    m_accessoryView = view;
    if (view)
        addSubview(view);
    layoutSubviews();
}

// Empty whenever the picture is not the accessory in use: a custom view replaces it, it was never
// made, or layout has hidden it, as it does during editing.
QString TableViewCell::accessoryImageName() const
{
    if (m_accessoryView || !m_accessoryImage || m_accessoryImage->isHidden())
        return {};
    return m_accessoryImage->imageName();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style)
{
    m_selectionStyle = style;
    applyHighlight();
}

// Does nothing when the state is already right. An animated deselection changes the flag at once
// and leaves only the look behind, held in the "_fade" property.
void TableViewCell::setSelected(bool selected, bool animated)
{
    if (m_selected == selected)
        return;
    if (!selected && animated && Animation::animationsEnabled() && m_selectionStyle != TableViewCellSelectionStyle::None) {
        // The highlight fades out; the cell counts as deselected at once.
        m_selected = false;
        // Becomes null if the cell is deleted during the fade, so later steps and the finish
        // callback do nothing.
        QPointer<TableViewCell> self(this);
        setProperty("_fade", 1.0);
        Animation::tween(this, 0.3, [self](double t) {
            if (!self)
                return;
            // draw uses this value as the opacity of the highlight: at t = 0.25 it is painted at
            // 0.75.
            self->setProperty("_fade", 1.0 - t);
            self->update();
        }, [self](bool) {
            if (!self)
                return;
            // Setting an invalid QVariant removes a dynamic property. This has to come before
            // applyHighlight, which takes a valid "_fade" as still highlighted.
            self->setProperty("_fade", QVariant());
            self->applyHighlight();
        });
        return;
    }
    m_selected = selected;
    // Ends the look of a fade still under way, so the new state is drawn at full strength or not
    // at all.
    setProperty("_fade", QVariant());
    applyHighlight();
}

// The second argument is ignored; the change is immediate. The flag is separate from selection, so
// lifting the finger from a selected row leaves it looking selected.
void TableViewCell::setHighlighted(bool highlighted, bool)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    applyHighlight();
}

// Brings the child views in line with the current state. During a fade the accessory picture and
// the selected background stay on, but labels and images in the content view go back to normal.
void TableViewCell::applyHighlight()
{
    const bool on = (m_selected || m_highlighted || property("_fade").isValid())
        && m_selectionStyle != TableViewCellSelectionStyle::None;
    setHighlightedDeep(m_contentView, on && !property("_fade").isValid());
    if (m_accessoryImage)
        m_accessoryImage->setHighlighted(on);
    if (m_selectedBackgroundView) {
        m_selectedBackgroundView->setHidden(!on);
        // The selected background goes to the bottom first and the plain background then goes
        // below it. Reversing the two would hide the selection behind the background.
        if (on)
            m_selectedBackgroundView->lower();
        if (m_backgroundView)
            m_backgroundView->lower();
    }
    update();
}

// The cell deletes the view it replaces if that is still its child. Once a background view is set,
// draw no longer fills the background itself.
void TableViewCell::setBackgroundView(View* view)
{
    if (m_backgroundView && m_backgroundView->parentWidget() == this && m_backgroundView != view)
        m_backgroundView->deleteLater();
    m_backgroundView = view;
    if (view) {
        view->setFrame(bounds());
        view->setAutoresizingMask(FlexibleSize);
        insertSubviewAtIndex(view, 0);
    }
    update();
}

View* TableViewCell::selectedBackgroundView() { return m_selectedBackgroundView; }

// Takes over the job of the built-in highlight, which draw then leaves out. Inserting at index 0
// puts the view below an existing background view; applyHighlight restores the order and hides it
// unless the cell is highlighted.
void TableViewCell::setSelectedBackgroundView(View* view)
{
    if (m_selectedBackgroundView && m_selectedBackgroundView->parentWidget() == this && m_selectedBackgroundView != view)
        m_selectedBackgroundView->deleteLater();
    m_selectedBackgroundView = view;
    if (view) {
        view->setFrame(bounds());
        view->setAutoresizingMask(FlexibleSize);
        insertSubviewAtIndex(view, 0);
    }
    applyHighlight();
}

void TableViewCell::setEditing(bool editing, bool animated)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    // A confirmation must not outlive editing mode, since it would keep the accessory hidden and
    // the content narrowed.
    if (!editing)
        showDeleteConfirmation(false, false);
    // Made the first time the cell is edited, then kept and only shown or hidden.
    if (editing && !m_deleteControl) {
        auto* b = new Button(Button::Type::Custom, QRectF(0, 0, 32, 44), this);
        b->setObjectName(QStringLiteral("deleteControl"));
        b->setImage(QStringLiteral("table_delete_control.png"));
        b->setImage(QStringLiteral("table_delete_control_confirm.png"), ControlStateSelected);
        b->setAccessibilityLabel(QStringLiteral("删除"));
        // The table is looked up at the time of the touch, so the cell need not be inside one when
        // the control is made.
        connect(b, &Control::touchUpInside, this, [this] {
            if (TableView* t = tableView())
                t->cellDeleteControlTapped(this);
        });
        m_deleteControl = b;
    }
    if (m_deleteControl)
        m_deleteControl->setVisible(editing);
    if (animated)
        Animation::animate(0.3, [this] { layoutSubviews(); });
    else
        layoutSubviews();
}

// Negative levels count as 0, so content never starts left of the cell.
void TableViewCell::setIndentationLevel(int level)
{
    m_indentLevel = qMax(0, level);
    layoutSubviews();
}

// Climbs the parent chain, because the cell need not be a direct child of the table. Returns null
// outside a table, which every caller here checks for.
TableView* TableViewCell::tableView() const
{
    for (QWidget* p = parentWidget(); p; p = p->parentWidget()) {
        if (auto* t = qobject_cast<TableView*>(p))
            return t;
    }
    return nullptr;
}

// None means a plain row with a separator line; the other values select the outlined, grouped
// drawing and decide which corners are round.
void TableViewCell::setGroupPosition(GroupPosition position)
{
    if (m_groupPosition == position)
        return;
    m_groupPosition = position;
    update();
}

// Shows or hides the button that confirms a deletion; touching it only tells the table.
void TableViewCell::showDeleteConfirmation(bool show, bool animated)
{
    if (show && !m_confirm) {
        m_confirm = new Button(Button::Type::Custom, QRectF(), this);
        m_confirm->setObjectName(QStringLiteral("deleteConfirmationButton"));
        m_confirm->setBackgroundImage(Image::named(QStringLiteral("table_delete_button.png")).stretchableImageWithLeftCapWidthTopCapHeight(8, 0));
        m_confirm->titleLabel()->setFont(Font::boldSystemFontOfSize(15));
        m_confirm->setTitleColor(Qt::white);
        m_confirm->setTitleShadowColor(QColor(0, 0, 0, 90));
        m_confirm->titleLabel()->setShadowOffset(QSizeF(0, -1));
        connect(m_confirm, &Control::touchUpInside, this, [this] {
            if (TableView* t = tableView())
                t->cellConfirmTapped(this);
        });
    }
    // Nothing to hide if the button was never made, and then no layout is run either.
    if (!m_confirm)
        return;
    if (show) {
        // The title is asked for on every showing, because a reused cell may stand for a different
        // row. The default stays when the table has no delegate or the cell has no row at present.
        QString title = QStringLiteral("删除");
        if (TableView* t = tableView()) {
            if (auto ip = t->indexPathForCell(this); ip && t->tableDelegate())
                title = t->tableDelegate()->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(t, *ip);
        }
        m_confirm->setTitle(title);
        m_confirm->setAccessibilityLabel(title);
        m_confirm->show();
        m_confirm->raise();
    } else {
        m_confirm->hide();
    }
    // Switches the delete control to its second picture while the confirmation is open.
    if (auto* dc = qobject_cast<Button*>(m_deleteControl))
        dc->setSelected(show);
    if (animated)
        Animation::animate(0.2, [this] { layoutSubviews(); });
    else
        layoutSubviews();
}

// isHidden reads the button's own flag. isVisible would also be false whenever the cell or its
// window is not on screen, and layout would then go wrong.
bool TableViewCell::showsDeleteConfirmation() const { return m_confirm && !m_confirm->isHidden(); }

// Space kept free at the right of the content. It is 0 while editing or confirming, matching
// layoutSubviews, which hides accessories then. A custom view 40 wide reserves 60, 10 on each
// side; the detail button reserves 44, which is its 29 plus 10 at the edge and 5 towards the
// content.
double TableViewCell::accessoryWidth() const
{
    if (m_editing || showsDeleteConfirmation())
        return 0;
    if (m_accessoryView)
        return m_accessoryView->frame().width() + 20;
    switch (m_accessoryType) {
    case TableViewCellAccessoryType::None: return 0;
    case TableViewCellAccessoryType::DisclosureIndicator:
    case TableViewCellAccessoryType::Checkmark: return 30;
    case TableViewCellAccessoryType::DetailDisclosureButton: return 44;
    }
    return 0;
}

// In a plain cell of 320 by 44 with a disclosure indicator this gives 290 by 43. While editing at
// indentation level 2, the left edge is 32 + 20 = 52.
QRectF TableViewCell::contentRect() const
{
    const QRectF b = bounds();
    double left = m_editing ? kEditingIndent : 0;
    left += m_indentLevel * 10;
    double right = b.width() - accessoryWidth();
    // Reads the button's frame, so layoutSubviews must place the button before calling this.
    if (showsDeleteConfirmation())
        right = m_confirm->frame().left() - 8;
    // A plain row gives up its last point of height to the separator, so content does not cover
    // the line.
    const bool plainSeparator = m_groupPosition == GroupPosition::None;
    const double h = plainSeparator ? qMax(0.0, b.height() - 1) : b.height();
    return QRectF(left, 0, qMax(0.0, right - left), h);
}

// Order matters: the confirmation button is placed first, the content view is sized from it, and
// the labels are then fitted into the content view's new bounds.
void TableViewCell::layoutSubviews()
{
    const QRectF b = bounds();
    if (m_confirm && !m_confirm->isHidden()) {
        const QSizeF fit = m_confirm->sizeThatFits(QSizeF());
        // A title 40 wide gives max(64, 60) = 64. In a cell 320 wide the button then starts at
        // 246, and contentRect ends the content 8 before it, at 238.
        const double w = qMax(64.0, fit.width() + 20);
        m_confirm->setFrame(QRectF(b.width() - 10 - w, std::round((b.height() - 30) / 2), w, 30));
    }
    if (m_deleteControl)
        m_deleteControl->setFrame(QRectF(0, 0, kEditingIndent, b.height()));
    m_contentView->setFrame(contentRect());
    if (m_backgroundView)
        m_backgroundView->setFrame(b);
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(b);

    // Accessory.
    const bool showAccessory = !m_editing && !showsDeleteConfirmation();
    // A custom view keeps its own size; only its position and visibility are set here.
    if (m_accessoryView) {
        const QSizeF s = m_accessoryView->frame().size();
        m_accessoryView->setFrame(QRectF(b.width() - 10 - s.width(), std::round((b.height() - s.height()) / 2), s.width(), s.height()));
        m_accessoryView->setVisible(showAccessory);
    }
    // A custom view wins over the accessory type.
    const bool imageAccessory = !m_accessoryView && (m_accessoryType == TableViewCellAccessoryType::DisclosureIndicator
                                                     || m_accessoryType == TableViewCellAccessoryType::Checkmark);
    if (imageAccessory && !m_accessoryImage) {
        m_accessoryImage = new ImageView(QRectF(), this);
        m_accessoryImage->setObjectName(QStringLiteral("accessory"));
        m_accessoryImage->setContentMode(ContentMode::Center);
    }
    // One image view serves both pictures, so the right one is set on each layout. When the type
    // no longer calls for a picture, the view is hidden and kept.
    if (m_accessoryImage) {
        if (m_accessoryType == TableViewCellAccessoryType::Checkmark) {
            m_accessoryImage->setImage(QStringLiteral("table_checkmark.png"));
            m_accessoryImage->setHighlightedImage(Image::named(QStringLiteral("table_checkmark_highlighted.png")));
        } else {
            m_accessoryImage->setImage(QStringLiteral("table_disclosure.png"));
            m_accessoryImage->setHighlightedImage(Image::named(QStringLiteral("table_disclosure_highlighted.png")));
        }
        // Falls back to 10 by 14 when the picture cannot be found.
        const QSizeF s = m_accessoryImage->image().size().isEmpty() ? QSizeF(10, 14) : m_accessoryImage->image().size();
        m_accessoryImage->setFrame(QRectF(b.width() - 10 - s.width() - 5, std::round((b.height() - s.height()) / 2), s.width(), s.height()));
        m_accessoryImage->setVisible(imageAccessory && showAccessory);
    }
    if (m_accessoryType == TableViewCellAccessoryType::DetailDisclosureButton && !m_accessoryView) {
        if (!m_detailButton) {
            m_detailButton = new Button(Button::Type::DetailDisclosure, QRectF(0, 0, 29, 31), this);
            m_detailButton->setObjectName(QStringLiteral("detailDisclosureButton"));
            connect(m_detailButton, &Control::touchUpInside, this, [this] {
                if (TableView* t = tableView())
                    t->cellAccessoryTapped(this);
            });
        }
        m_detailButton->setFrame(QRectF(b.width() - 10 - 29, std::round((b.height() - 31) / 2), 29, 31));
        m_detailButton->setVisible(showAccessory);
    } else if (m_detailButton) {
        m_detailButton->hide();
    }

    // The standard labels, for the cells that use them.
    const QRectF c = m_contentView->bounds();
    double x = 10;
    if (m_imageView) {
        const QSizeF is = m_imageView->image().size();
        if (!is.isEmpty()) {
            QSizeF s = is;
            // An image that is too tall must fit a square as high as the content: 100 by 50 in a
            // height of 43 becomes 43 by 21.5. An image that is low enough keeps its size, however
            // wide.
            if (s.height() > c.height())
                s = s.scaled(QSizeF(c.height(), c.height()), Qt::KeepAspectRatio);
            // In a grouped row the image starts 1 point in, clear of the outline.
            const double ix = m_groupPosition == GroupPosition::None ? 0 : 1;
            m_imageView->setFrame(QRectF(ix, std::round((c.height() - s.height()) / 2), s.width(), s.height()));
            x = m_imageView->frame().right() + 10;
        } else {
            // Without a picture the view takes no room and the text still starts at 10.
            m_imageView->setFrame(QRectF());
        }
    }
    const double right = c.width() - 10;
    switch (m_style) {
    case TableViewCellStyle::Default:
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(x, 0, qMax(0.0, right - x), c.height()));
        break;
    // The title gets its width first and the detail takes what is left. With x at 10, right at
    // 280, a title of 200 and a detail of 100, dx is max(216, 180) = 216, and the detail is cut to
    // 64.
    case TableViewCellStyle::Value1: {
        const QSizeF ts = m_textLabel ? m_textLabel->sizeThatFits(QSizeF()) : QSizeF();
        const QSizeF ds = m_detailLabel ? m_detailLabel->sizeThatFits(QSizeF()) : QSizeF();
        const double tw = qMin(ts.width(), qMax(0.0, right - x));
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(x, std::round((c.height() - ts.height()) / 2), tw, ts.height()));
        if (m_detailLabel) {
            const double dx = qMax(x + tw + 6, right - ds.width());
            m_detailLabel->setFrame(QRectF(dx, std::round((c.height() - ds.height()) / 2), qMax(0.0, right - dx), ds.height()));
        }
        break;
    }
    // Fixed columns that ignore x, so an image does not move the text in this style.
    case TableViewCellStyle::Value2:
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(10, 0, 67, c.height()));
        if (m_detailLabel)
            m_detailLabel->setFrame(QRectF(83, 0, qMax(0.0, right - 83), c.height()));
        break;
    case TableViewCellStyle::Subtitle: {
        const double th = m_textLabel ? m_textLabel->sizeThatFits(QSizeF()).height() : 0;
        // An empty detail counts as height 0, which centres the title alone. With heights 22 and
        // 18 in 43, top is 1.5 rounded to 2, and the detail starts at 24.
        const double dh = m_detailLabel && !m_detailLabel->text().isEmpty() ? m_detailLabel->sizeThatFits(QSizeF()).height() : 0;
        const double top = std::round((c.height() - th - dh) / 2);
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(x, top, qMax(0.0, right - x), th));
        if (m_detailLabel)
            m_detailLabel->setFrame(QRectF(x, top + th, qMax(0.0, right - x), dh));
        break;
    }
    }
}

void TableViewCell::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    draw(p);
}

void TableViewCell::draw(QPainter& p)
{
    const QRectF b = bounds();
    const QVariant fade = property("_fade");
    // The fade value comes first because m_selected is already false while a deselection fades.
    const double selection = fade.isValid() ? fade.toDouble() : ((m_selected || m_highlighted) ? 1.0 : 0.0);
    const bool custom = m_selectedBackgroundView != nullptr;
    QColor top, bottom;
    if (m_selectionStyle == TableViewCellSelectionStyle::Gray) {
        top = QColor(0xD2, 0xD2, 0xD2);
        bottom = QColor(0xAA, 0xAA, 0xAA);
    } else {
        top = palette::selectionBlue().lighter(120);
        bottom = palette::selectionBlue();
    }
    if (m_groupPosition != GroupPosition::None) {
        p.setRenderHint(QPainter::Antialiasing);
        // The half-point inset puts the 1-wide outline on whole pixels. In Top and Middle rows the
        // bottom edge goes half a point past the cell: at height 44 it lies at 44.5 and is clipped
        // away, so the line between two rows is drawn once, by the top edge of the lower row.
        const QPainterPath path = groupPath(b.adjusted(0.5, 0.5, -0.5, m_groupPosition == GroupPosition::Bottom || m_groupPosition == GroupPosition::Single ? -0.5 : 0.5), m_groupPosition, 9);
        if (!m_backgroundView)
            p.fillPath(path, backgroundColor().isValid() ? backgroundColor() : QColor(Qt::white));
        if (selection > 0 && !custom && m_selectionStyle != TableViewCellSelectionStyle::None) {
            QLinearGradient g(b.topLeft(), b.bottomLeft());
            g.setColorAt(0, top);
            g.setColorAt(1, bottom);
            p.setOpacity(selection);
            p.fillPath(path, g);
            p.setOpacity(1);
        }
        // The outline is drawn after the highlight, and at full opacity, so a selection does not
        // cover it.
        p.setPen(QPen(QColor(0xB4, 0xBC, 0xB9), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        return;
    }
    if (!m_backgroundView)
        paintBackground(p);
    if (selection > 0 && !custom && m_selectionStyle != TableViewCellSelectionStyle::None) {
        const Image picture = Image::named(m_selectionStyle == TableViewCellSelectionStyle::Gray
                                               ? QStringLiteral("table_cell_selected_gray.png")
                                               : QStringLiteral("table_cell_selected.png"));
        // The gradient below stands in when the picture cannot be found.
        if (!picture.isNull()) {
            picture.draw(p, b, selection);
        } else {
            QLinearGradient g(b.topLeft(), b.bottomLeft());
            g.setColorAt(0, top);
            g.setColorAt(1, bottom);
            p.setOpacity(selection);
            p.fillRect(b, g);
            p.setOpacity(1);
        }
    }
    // Drawn last, so the line stays visible over the background and the highlight.
    TableView* t = tableView();
    if (t && t->separatorStyle() == TableViewCellSeparatorStyle::SingleLine)
        p.fillRect(QRectF(0, b.height() - 1, b.width(), 1), t->separatorColor());
}

// Only the left button counts; others are ignored so the parent can have them. Accepting the press
// makes Qt send the following moves and the release to this cell.
void TableViewCell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_swipe.press(event->position());
    TableView* t = tableView();
    // While a row of the table shows its confirmation, a press does not highlight, though the
    // release is still reported as a tap for the table to handle.
    const bool confirming = t && t->m_confirming;
    const bool selectable = t && t->allowsSelection() && (!m_editing || t->allowsSelectionDuringEditing());
    if (!confirming && selectable && m_selectionStyle != TableViewCellSelectionStyle::None)
        setHighlighted(true);
    event->accept();
}

void TableViewCell::mouseMoveEvent(QMouseEvent* event)
{
    // Once the movement counts as a swipe, the highlight goes, since the press can no longer
    // select the row.
    if (m_swipe.move(event->position())) {
        setHighlighted(false);
        if (TableView* t = tableView())
            t->cellSwiped(this);
    }
}

void TableViewCell::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_swipe.isPressed() || event->button() != Qt::LeftButton)
        return;
    m_swipe.release();
    // Lifting the finger outside the cell, or after a swipe, is not a tap.
    const bool tap = !m_swipe.hasSwiped() && rect().contains(event->position().toPoint());
    // Cleared before the table hears of the tap, so the look afterwards depends on the selection
    // the table sets.
    setHighlighted(false);
    if (tap) {
        if (TableView* t = tableView())
            t->cellTapped(this);
    }
}

// Ends the press without reporting a tap, and drops the highlight that the release would otherwise
// have cleared.
void TableViewCell::touchesCancelled()
{
    m_swipe.cancel();
    setHighlighted(false);
}

} // namespace kit::ui
