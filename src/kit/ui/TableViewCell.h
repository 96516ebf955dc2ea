#pragma once
#include "kit/ui/SwipeRecognizer.h"
#include "kit/ui/View.h"

#include <QPointer>

namespace kit::ui {

class Button;
class ImageView;
class Label;
class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class TableViewCellSelectionStyle { None, Blue, Gray };
enum class TableViewCellEditingStyle { None, Delete, Insert };

// A row of a table in one of the phone's four styles: a text label, a detail label (beside the
// title, in a second column, or under it), an image at the left and an accessory at the right.
// Subclasses add their views to contentView() and lay them out in layoutSubviews().
class TableViewCell : public View {
    Q_OBJECT
public:
    // How far across a press goes before it is a swipe (the table's delete confirmation).
    static constexpr double kSwipeDistance = 12;

    TableViewCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);
    ~TableViewCell() override;

    TableViewCellStyle style() const { return m_style; }
    QString reuseIdentifier() const { return m_reuseIdentifier; }
    // Called when the table hands the cell out again; reset transient state here.
    virtual void prepareForReuse();

    View* contentView() const { return m_contentView; }
    Label* textLabel();
    Label* detailTextLabel(); // null for the default style
    ImageView* imageView();
    bool hasImage() const;

    TableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(TableViewCellAccessoryType type);
    View* accessoryView() const { return m_accessoryView; }
    void setAccessoryView(View* view); // the cell takes it
    // The picture the accessory shows now ("table_disclosure.png", ...), empty when none.
    QString accessoryImageName() const;

    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted, bool animated = false);

    View* backgroundView() const { return m_backgroundView; }
    void setBackgroundView(View* view);
    View* selectedBackgroundView();
    void setSelectedBackgroundView(View* view);

    bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated);
    bool showsDeleteConfirmation() const;
    Button* deleteConfirmationButton() const { return m_confirm; }
    View* deleteControl() const { return m_deleteControl; }
    int indentationLevel() const { return m_indentLevel; }
    void setIndentationLevel(int level);

    TableView* tableView() const;
    void touchesCancelled() override;

    // Grouped tables: where in its section the row is, for the rounded group background.
    enum class GroupPosition { None, Top, Middle, Bottom, Single };
    void setGroupPosition(GroupPosition position);
    GroupPosition groupPosition() const { return m_groupPosition; }

protected:
    void layoutSubviews() override;
    // Its labels and pictures size the standard layout and most subclasses' own.
    bool laysOutDescendantContent() const override { return true; }
    void draw(QPainter& painter) override;
    void paintEvent(QPaintEvent* event) override; // the cell draws its own (grouped) background
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class TableView;
    void showDeleteConfirmation(bool show, bool animated);
    void applyHighlight();
    QRectF contentRect() const;
    double accessoryWidth() const;

    TableViewCellStyle m_style;
    QString m_reuseIdentifier;
    View* m_contentView = nullptr;
    Label* m_textLabel = nullptr;
    Label* m_detailLabel = nullptr;
    ImageView* m_imageView = nullptr;
    ImageView* m_accessoryImage = nullptr;
    Button* m_detailButton = nullptr;
    QPointer<View> m_accessoryView;
    TableViewCellAccessoryType m_accessoryType = TableViewCellAccessoryType::None;
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::Blue;
    bool m_selected = false;
    bool m_highlighted = false;
    QPointer<View> m_backgroundView;
    QPointer<View> m_selectedBackgroundView;
    bool m_editing = false;
    View* m_deleteControl = nullptr;
    Button* m_confirm = nullptr;
    int m_indentLevel = 0;
    GroupPosition m_groupPosition = GroupPosition::None;
    SwipeRecognizer m_swipe{kSwipeDistance};
};

} // namespace kit::ui
