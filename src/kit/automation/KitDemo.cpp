/*
 * Fourteen demonstration screens for the kit's controls are built here, together with a list that
 * opens them and the tour steps that photograph them. By hand, a tap on a list row calls that
 * entry's factory and pushes a fresh screen. In the tour, a step presents the same list in its own
 * stack, pushes one screen by type, drives it through Driver or its public methods, and takes
 * shots. Screens create their views in viewDidLoad, so members that point to views are null before
 * it has run. Frames are fixed and laid out for a width of 320 points.
 */
#include "kit/automation/KitDemo.h"

#include "app/chrome/LoadingView.h"
#include "app/chrome/SCNavigationBar.h"
#include "app/chrome/ZYSlidingTabsControl.h"
#include "kit/automation/Tour.h"
#include "kit/overlays/ActionSheet.h"
#include "kit/overlays/AlertView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/PullToRefreshHeaderView.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "kit/web/MailComposeViewController.h"
#include "kit/web/MessageComposeViewController.h"
#include "kit/web/WebEngine.h"
#include "kit/web/WebView.h"

#include <QTimer>
#include <cmath>
#include <functional>
#include <vector>

namespace kit::automation {

namespace {

using namespace kit::ui;

// The parent goes to the constructor, so callers may drop the returned pointer, and do so for
// plain captions. It is returned for further set-up such as colour, alignment or line count.
Label* addLabel(View* parent, const QRectF& frame, const QString& text, double size = 15, bool bold = false)
{
    auto* l = new Label(frame, parent);
    l->setFont(bold ? Font::boldSystemFontOfSize(size) : Font::systemFontOfSize(size));
    l->setText(text);
    return l;
}

// Sets the title without naming a state. A caller that wants another title in some state adds it
// afterwards, as ButtonsDemo does for the selected state.
Button* addButton(View* parent, const QRectF& frame, const QString& title)
{
    auto* b = new Button(Button::Type::RoundedRect, frame, parent);
    b->setTitle(title);
    return b;
}

// A screen with a light background, titled.
class DemoScreen : public ViewController {
public:
    // The title names the screen in the navigation bar. Screens that fill themselves with a table
    // or web view derive from ViewController directly instead, since the background would be
    // covered.
    explicit DemoScreen(const QString& title) { setTitle(title); }
    void loadView() override
    {
        // The base call has to come first: it provides the view that the next line colours. A
        // subclass can still replace the colour in viewDidLoad, as LoadingViewsDemo does.
        ViewController::loadView();
        view()->setBackgroundColor(QColor(0xEE, 0xF1, 0xF0));
    }
};

// --- Bars -------------------------------------------------------------------------------------

class BarsDemo : public DemoScreen {
public:
    // The bar items belong to the controller, not to its view, so they are made here, while the
    // label they write to is made later in viewDidLoad. That works because the handlers read
    // m_status when an item is triggered, not when they are connected.
    BarsDemo() : DemoScreen(QStringLiteral("导航栏与工具栏"))
    {
        auto* edit = new BarButtonItem(QStringLiteral("编辑"), BarButtonItem::Style::Bordered, this);
        navigationItem()->setRightBarButtonItem(edit);
        auto* refresh = new BarButtonItem(QStringLiteral("刷新"), BarButtonItem::Style::Bordered, this);
        auto* picture = new BarButtonItem(Image::named(QStringLiteral("operation_complete.png")),
                                          BarButtonItem::Style::Plain, this);
        auto* done = new BarButtonItem(QStringLiteral("完成"), BarButtonItem::Style::Done, this);
        auto* disabled = new BarButtonItem(QStringLiteral("不可用"), BarButtonItem::Style::Bordered, this);
        // Shows the disabled look. It also has no handler, unlike the refresh, done and edit
        // items, which each write their own name into the status label.
        disabled->setEnabled(false);
        // The order here is the order in the bar. The picture and the disabled item form a pair 10
        // points apart, and the flexible space on either side of the pair pushes refresh and done
        // out to the ends.
        setToolbarItems({refresh, BarButtonItem::flexibleSpace(this), picture, BarButtonItem::fixedSpace(10, this),
                         disabled, BarButtonItem::flexibleSpace(this), done});
        connect(refresh, &BarButtonItem::triggered, this, [this] { m_status->setText(QStringLiteral("点了：刷新")); });
        connect(done, &BarButtonItem::triggered, this, [this] { m_status->setText(QStringLiteral("点了：完成")); });
        connect(edit, &BarButtonItem::triggered, this, [this] { m_status->setText(QStringLiteral("点了：编辑")); });
    }
    void viewDidLoad() override
    {
        // Zero lines follows the UIKit convention of no line limit. The sentence is wider than 280
        // points at size 15, so it has to wrap within the 60 points of height.
        addLabel(view(), QRectF(20, 20, 280, 60),
                 QStringLiteral("上方是带返回按钮、标题和右侧按钮的导航栏，下方是带按钮、图片和空白的工具栏。"), 15)
            ->setNumberOfLines(0);
        m_status = addLabel(view(), QRectF(20, 100, 280, 24), QStringLiteral("还没有点工具栏"), 16, true);
        m_status->setObjectName(QStringLiteral("barsStatus"));
    }
    void viewWillAppear(bool animated) override
    {
        // The toolbar belongs to the navigation controller and is shared by the screens in its
        // stack. It is therefore shown on entry and hidden again in viewWillDisappear, or the list
        // would keep the toolbar after going back. Without a stack there is nothing to show, hence
        // the check.
        if (auto* nav = navigationController())
            nav->setToolbarHidden(false, animated);
    }
    void viewWillDisappear(bool animated) override
    {
        if (auto* nav = navigationController())
            nav->setToolbarHidden(true, animated);
    }

private:
    // Null until viewDidLoad. The object name given there lets it be found as "@barsStatus".
    Label* m_status = nullptr;
};

// --- Buttons ----------------------------------------------------------------------------------

class ButtonsDemo : public DemoScreen {
public:
    ButtonsDemo() : DemoScreen(QStringLiteral("按钮")) {}
    void viewDidLoad() override
    {
        View* v = view();
        addLabel(v, QRectF(20, 12, 280, 20), QStringLiteral("四种状态"), 13, true);
        addButton(v, QRectF(20, 36, 130, 40), QStringLiteral("普通"));
        // The highlight is set by code, so the pressed look stands still without a finger on the
        // button.
        addButton(v, QRectF(170, 36, 130, 40), QStringLiteral("按下"))->setHighlighted(true);
        auto* disabled = addButton(v, QRectF(20, 86, 130, 40), QStringLiteral("不可用"));
        disabled->setEnabled(false);
        auto* selected = addButton(v, QRectF(170, 86, 130, 40), QStringLiteral("未选中"));
        // The button has two titles and shows the one for its current state. As it is selected on
        // the next line, the screen reads 已选中, and 未选中 stays in reserve for the normal state.
        selected->setTitle(QStringLiteral("已选中"), ControlStateSelected);
        selected->setSelected(true);

        addLabel(v, QRectF(20, 138, 280, 20), QStringLiteral("图片按钮与详情按钮"), 13, true);
        auto* picture = new Button(Button::Type::Custom, QRectF(20, 162, 44, 44), v);
        picture->setImage(QStringLiteral("operation_complete.png"));
        picture->setImage(QStringLiteral("operation_fail.png"), ControlStateSelected);
        picture->setObjectName(QStringLiteral("pictureButton"));
        // Each tap flips the selected state, and the button then picks its picture by state:
        // complete, fail, complete and so on. The button is its own context object, so the
        // connection ends with it.
        connect(picture, &Control::touchUpInside, picture, [picture] { picture->setSelected(!picture->isSelected()); });
        auto* back = new Button(Button::Type::Custom, QRectF(80, 162, 60, 44), v);
        back->setImage(QStringLiteral("back_button.png"));
        back->setObjectName(QStringLiteral("backPictureButton"));
        // No pointer is kept, as nothing changes this button later; the parent view holds it.
        new Button(Button::Type::DetailDisclosure, QRectF(160, 170, 29, 29), v);

        addLabel(v, QRectF(20, 222, 280, 20), QStringLiteral("按下和抬起"), 13, true);
        auto* tapMe = addButton(v, QRectF(20, 246, 280, 44), QStringLiteral("点我"));
        // With this tag the button can be reached by the query "#101", whatever its title is.
        tapMe->setTag(101);
        m_downs = addLabel(v, QRectF(20, 300, 280, 22), QStringLiteral("按下 0 次"));
        m_ups = addLabel(v, QRectF(20, 324, 280, 22), QStringLiteral("已点 0 次"));
        // Press and release are counted apart. A normal tap raises both numbers, while a press
        // that slides off before the release raises only the first, giving 按下 1 次 and 已点 0 次. The
        // increment comes before the value is used, so the first press shows 1, not 0.
        connect(tapMe, &Control::touchDown, this, [this] { m_downs->setText(QStringLiteral("按下 %1 次").arg(++m_down)); });
        connect(tapMe, &Control::touchUpInside, this, [this] { m_ups->setText(QStringLiteral("已点 %1 次").arg(++m_up)); });
    }

private:
    Label* m_downs = nullptr;
    Label* m_ups = nullptr;
    // The counts live in the screen, so a newly pushed one starts from zero again, in step with
    // the starting texts of the two labels.
    int m_down = 0;
    int m_up = 0;
};

// --- Labels -----------------------------------------------------------------------------------

class LabelsDemo : public DemoScreen {
public:
    LabelsDemo() : DemoScreen(QStringLiteral("文字")) {}
    void viewDidLoad() override
    {
        View* v = view();
        // Far too long for a 210-point label at size 15, so each of the line break modes below has
        // something to cut. The mix of Chinese and Latin letters also shows how a cut falls in
        // either script.
        const QString longText = QStringLiteral("麻省理工学院（Massachusetts Institute of Technology）位于剑桥");
        struct Mode {
            LineBreakMode mode;
            QString caption;
        };
        const Mode modes[] = {{LineBreakMode::TruncateTail, QStringLiteral("尾部省略")},
                              {LineBreakMode::TruncateMiddle, QStringLiteral("中间省略")},
                              {LineBreakMode::TruncateHead, QStringLiteral("头部省略")},
                              {LineBreakMode::Clip, QStringLiteral("直接截断")}};
        // A running top edge for the blocks below. Each block adds its height and a gap, so a new
        // block can go in between without renumbering the ones after it.
        double y = 10;
        for (const Mode& m : modes) {
            addLabel(v, QRectF(20, y, 70, 22), m.caption, 12)->setTextColor(QColor(0x66, 0x66, 0x66));
            auto* l = addLabel(v, QRectF(90, y, 210, 22), longText, 15);
            l->setObjectName(QStringLiteral("truncationDemo"));
            l->setLineBreakMode(m.mode);
            // Rows are 22 high and 28 apart, so the four start at 10, 38, 66 and 94, and y leaves
            // the loop at 122. The wrapped label then starts at 126.
            y += 28;
        }
        auto* multi = addLabel(v, QRectF(20, y + 4, 280, 64), longText + QStringLiteral("，是世界著名的私立研究型大学。"), 15);
        multi->setNumberOfLines(0);
        // The white background makes the label's frame visible, so one can see how the wrapped
        // lines sit within the 64 points.
        multi->setBackgroundColor(Qt::white);
        y += 76;

        // Three runs with their own fonts, at sizes 12, 18 and 24, in one label. Only the last run
        // is given a colour; the others leave it to the default of append.
        AttributedString rank;
        rank.append(QStringLiteral("U.S."), Font::systemFontOfSize(12));
        rank.append(QStringLiteral("News 排名 "), Font::boldSystemFontOfSize(18));
        rank.append(QStringLiteral("7"), Font::boldSystemFontOfSize(24), QColor(0xE8, 0xB0, 0x1A));
        auto* attributed = new Label(QRectF(20, y, 280, 34), v);
        attributed->setAttributedText(rank);
        y += 40;

        auto* shadow = addLabel(v, QRectF(20, y, 280, 30), QStringLiteral("带阴影的白字"), 18, true);
        shadow->setTextColor(Qt::white);
        shadow->setShadowColor(QColor(0, 0, 0, 160));
        // A negative height puts the shadow one point above the letters, which makes white text
        // look pressed into the dark background.
        shadow->setShadowOffset(QSizeF(0, -1));
        shadow->setBackgroundColor(QColor(0x3E, 0x8E, 0x77));
        shadow->setTextAlignment(TextAlignment::Center);
        y += 38;
        auto* grey = addLabel(v, QRectF(20, y, 280, 24), QStringLiteral("不可用的文字"), 15);
        grey->setEnabledLook(false);
        // Placed relative to the grey label without moving y, as nothing follows. With y at 276
        // here, this label starts at 304.
        auto* right = addLabel(v, QRectF(20, y + 28, 280, 24), QStringLiteral("右对齐"), 15);
        right->setTextAlignment(TextAlignment::Right);
    }
};

// --- Switch, spinners, page dots, badges ------------------------------------------------------

class ControlsDemo : public DemoScreen {
public:
    ControlsDemo() : DemoScreen(QStringLiteral("开关与指示器")) {}
    void viewDidLoad() override
    {
        View* v = view();
        addLabel(v, QRectF(20, 18, 120, 27), QStringLiteral("接收推送"), 16);
        auto* sw = new Switch(QRectF(220, 18, 79, 27), v);
        sw->setObjectName(QStringLiteral("demoSwitch"));
        // This text is changed only by the handler below, so it has to agree with the state in
        // which the switch starts.
        auto* state = addLabel(v, QRectF(20, 50, 280, 22), QStringLiteral("开关：关"), 14);
        // The text is rebuilt from isOn() on every change instead of being toggled, so the label
        // cannot drift from the switch.
        connect(sw, &Control::valueChanged, this,
                [sw, state] { state->setText(sw->isOn() ? QStringLiteral("开关：开") : QStringLiteral("开关：关")); });
        auto* on = new Switch(QRectF(220, 80, 79, 27), v);
        on->setOn(true);
        addLabel(v, QRectF(20, 80, 180, 27), QStringLiteral("已打开的开关"), 16);

        addLabel(v, QRectF(20, 124, 280, 20), QStringLiteral("转圈指示器"), 13, true);
        auto* panel = new View(QRectF(20, 148, 280, 56), v);
        panel->setBackgroundColor(QColor(0x33, 0x3B, 0x38));
        panel->setCornerRadius(6);
        auto* large = new ActivityIndicatorView(ActivityIndicatorView::Style::WhiteLarge, panel);
        // Centred in the 56-point panel: (56 - 37) / 2 = 9.5. The white one below is 20 high and
        // so starts at 18.
        large->setFrame(QRectF(20, 9.5, 37, 37));
        auto* white = new ActivityIndicatorView(ActivityIndicatorView::Style::White, panel);
        white->setFrame(QRectF(90, 18, 20, 20));
        // Unlike the other two, this spinner is a child of the screen's view, so its frame is in
        // the screen's coordinates. The panel starts at y 148, and 148 + 18 = 166 puts it level
        // with the white one. Being created after the panel, it is drawn on top of it.
        auto* gray = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray, v);
        gray->setFrame(QRectF(160, 166, 20, 20));
        // The frames set above only place the spinners; they turn once started here.
        for (auto* s : {large, white, gray})
            s->startAnimating();

        addLabel(v, QRectF(20, 216, 280, 20), QStringLiteral("页面圆点"), 13, true);
        auto* dotsBack = new View(QRectF(20, 240, 280, 36), v);
        dotsBack->setBackgroundColor(QColor(0x55, 0x5F, 0x5B));
        dotsBack->setCornerRadius(6);
        auto* dots = new PageControl(QRectF(0, 0, 280, 36), dotsBack);
        // The count is set before the current page, so index 2 is already within range. Pages
        // count from zero, so the third of the five dots is the lit one.
        dots->setNumberOfPages(5);
        dots->setCurrentPage(2);

        addLabel(v, QRectF(20, 290, 280, 20), QStringLiteral("角标"), 13, true);
        auto* headlines = addButton(v, QRectF(20, 320, 120, 44), QStringLiteral("最头条"));
        // Inside the corner: a badge is clipped to the button it sits on.
        auto* b1 = new BadgeView(headlines, QPointF(-14, 12));
        b1->setBadgeText(QStringLiteral("N"));
        auto* settings = addButton(v, QRectF(170, 320, 120, 44), QStringLiteral("设置"));
        // The two-digit text is wider than the single letter above, and this badge sits two points
        // further in from the right edge.
        auto* b2 = new BadgeView(settings, QPointF(-16, 12));
        b2->setBadgeText(QStringLiteral("99"));
    }
};

// --- Text field -------------------------------------------------------------------------------

class TextFieldDemo : public DemoScreen {
public:
    TextFieldDemo() : DemoScreen(QStringLiteral("文本框")) {}
    void viewDidLoad() override
    {
        View* v = view();
        addLabel(v, QRectF(20, 14, 280, 20), QStringLiteral("学校名称"), 13, true);
        m_field = new TextField(QRectF(20, 38, 280, 31), v);
        m_field->setObjectName(QStringLiteral("demoField"));
        m_field->setBorderStyle(TextField::BorderStyle::RoundedRect);
        m_field->setPlaceholder(QStringLiteral("请输入学校名称"));
        m_field->setClearButtonMode(TextField::ClearButtonMode::WhileEditing);
        m_field->addAccessoryBarWithItem(QStringLiteral("完成"));
        auto* echo = addLabel(v, QRectF(20, 78, 280, 22), QStringLiteral("输入："), 14);
        echo->setObjectName(QStringLiteral("fieldEcho"));
        // The echo is rebuilt from the field's whole text on every change, so deletions and the
        // clear button need no handling of their own.
        connect(m_field, &TextField::editingChanged, this,
                [this, echo] { echo->setText(QStringLiteral("输入：") + m_field->text()); });
        // Empty until the item in the accessory bar is triggered. That signal is separate from
        // editingChanged, so typing alone leaves this line blank.
        auto* ended = addLabel(v, QRectF(20, 102, 280, 22), QString(), 14);
        connect(m_field, &TextField::accessoryItemTriggered, this, [ended] { ended->setText(QStringLiteral("输入完成")); });

        addLabel(v, QRectF(20, 136, 280, 20), QStringLiteral("分数（只能输入数字）"), 13, true);
        auto* score = new TextField(QRectF(20, 160, 130, 31), v);
        score->setBorderStyle(TextField::BorderStyle::Bezel);
        score->setKeyboardType(TextField::KeyboardType::NumberPad);
        score->setPlaceholder(QStringLiteral("托福分数"));
        auto* secret = new TextField(QRectF(170, 160, 130, 31), v);
        secret->setBorderStyle(TextField::BorderStyle::Line);
        secret->setSecureTextEntry(true);
        secret->setText(QStringLiteral("secret"));
    }
    // For the tour, which taps the field and types into it. Null until the screen's view has been
    // loaded.
    TextField* field() const { return m_field; }

private:
    TextField* m_field = nullptr;
};

// --- Paging scroll view -----------------------------------------------------------------------

class PagingDemo : public DemoScreen {
public:
    PagingDemo() : DemoScreen(QStringLiteral("分页滚动")) {}
    void viewDidLoad() override
    {
        View* v = view();
        m_scroll = new ScrollView(QRectF(0, 0, 320, 260), v);
        m_scroll->setObjectName(QStringLiteral("pagingScroll"));
        m_scroll->setPagingEnabled(true);
        m_scroll->setShowsHorizontalScrollIndicator(false);
        // Three pages of 320 make the content 960 wide. Its height equals the scroll view's own
        // 260, which leaves nothing to scroll vertically.
        m_scroll->setContentSize(QSizeF(320 * kPages, 260));
        const QColor colors[kPages] = {QColor(0x4E, 0x9C, 0x86), QColor(0x3A, 0x6E, 0xA5), QColor(0xB5, 0x6A, 0x3C)};
        for (int i = 0; i < kPages; ++i) {
            // Pages are children of the scroll view and lie side by side at x 0, 320 and 640, each
            // exactly as wide as the scroll view. Paging depends on that match.
            auto* page = new View(QRectF(320 * i, 0, 320, 260), m_scroll);
            page->setBackgroundColor(colors[i]);
            auto* l = addLabel(page, QRectF(0, 100, 320, 40), QStringLiteral("第 %1 页").arg(i + 1), 28, true);
            l->setTextColor(Qt::white);
            l->setTextAlignment(TextAlignment::Center);
        }
        // The dots are a child of the screen's view, not of the scroll view, so they stay in place
        // while pages move beneath them. Being created after the scroll view keeps them in front
        // of its lower 30 points.
        m_dots = new PageControl(QRectF(0, 230, 320, 30), v);
        m_dots->setNumberOfPages(kPages);
        m_status = addLabel(v, QRectF(20, 280, 280, 24), QStringLiteral("当前第 1 页"), 16, true);
        m_status->setTextAlignment(TextAlignment::Center);
        connect(m_scroll, &ScrollView::didScroll, this, [this] {
            // The nearest page wins: an offset of 500 gives 500 / 320 = 1.56, rounded to 2, so the
            // text says page 3. The bounds matter when the content is dragged past its ends: -200
            // would round to -1 and 900 to 3, which become 0 and 2.
            const int page = qBound(0, int(std::lround(m_scroll->contentOffset().x() / 320.0)), kPages - 1);
            m_dots->setCurrentPage(page);
            m_status->setText(QStringLiteral("当前第 %1 页").arg(page + 1));
        });
        // The reverse direction: touching the dots scrolls to the chosen page, for instance to x
        // 320 for index 1. The status text is left alone here, since it follows from the didScroll
        // handler above.
        connect(m_dots, &Control::valueChanged, this,
                [this] { m_scroll->setContentOffset(QPointF(320.0 * m_dots->currentPage(), 0), true); });
    }

private:
    // Also the size of the colour array in viewDidLoad. Raising it calls for another colour there,
    // or the added pages get an invalid one.
    static constexpr int kPages = 3;
    ScrollView* m_scroll = nullptr;
    PageControl* m_dots = nullptr;
    Label* m_status = nullptr;
};

// --- Plain table: the four cell styles, deletion, pull to refresh ------------------------------

class PlainTableDemo : public ViewController, private TableViewDataSource, private TableViewDelegate,
                       private PullToRefreshDelegate {
public:
    // The row texts are made once, with their numbers in them. After the second row is deleted, 第
    // 3 行 moves up to its place and keeps its own number, which shows which row went.
    PlainTableDemo()
    {
        setTitle(QStringLiteral("普通表格"));
        m_edit = new BarButtonItem(QStringLiteral("编辑"), BarButtonItem::Style::Bordered, this);
        navigationItem()->setRightBarButtonItem(m_edit);
        connect(m_edit, &BarButtonItem::triggered, this, [this] { setEditing(!isEditing(), true); });
        for (int i = 1; i <= 6; ++i)
            m_rows.append(QStringLiteral("可删除的第 %1 行").arg(i));
    }
    void viewDidLoad() override
    {
        m_table = new TableView(view()->bounds(), TableViewStyle::Plain, view());
        m_table->setObjectName(QStringLiteral("plainTable"));
        m_table->setAutoresizingMask(FlexibleSize);
        // The data source and delegate are set before reloadData, which needs them to learn the
        // rows, cells and heights.
        m_table->setDataSource(this);
        m_table->setTableDelegate(this);
        m_header = new PullToRefreshHeaderView(this);
        // Attached to the table, the header follows its dragging and reports back through the
        // pullToRefresh methods below.
        m_header->attachToScrollView(m_table);
        m_table->reloadData();
    }
    // Both the bar button and the tour come through here, so the controller's state, the table and
    // the button title change together. The base call records the state that isEditing() returns,
    // which the button's handler negates for the next tap. The view must be loaded first, as
    // m_table is null before that.
    void setEditing(bool editing, bool animated) override
    {
        ViewController::setEditing(editing, animated);
        m_table->setEditing(editing, animated);
        m_edit->setTitle(editing ? QStringLiteral("完成") : QStringLiteral("编辑"));
    }
    TableView* table() const { return m_table; }

private:
    int numberOfSectionsInTableView(TableView*) override { return 2; }
    // The first section's 5 must match the styles array below, which is indexed by row. The second
    // section follows m_rows, so it shrinks as rows are deleted.
    int tableViewNumberOfRowsInSection(TableView*, int section) override { return section == 0 ? 5 : int(m_rows.size()); }
    QString tableViewTitleForHeaderInSection(TableView*, int section) override
    {
        return section == 0 ? QStringLiteral("四种样式") : QStringLiteral("编辑时可删除");
    }
    // Rows of the second section look alike and share one reuse identifier, so only their text
    // needs setting. In the first section each row has its own identifier, "style0" to "style4". A
    // cell's style is fixed when it is made, and pictures and accessories are not cleared here, so
    // sharing would let them turn up in the wrong row.
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* t, const IndexPath& ip) override
    {
        if (ip.section == 1) {
            auto* cell = t->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
            if (!cell)
                cell = new TableViewCell(TableViewCellStyle::Default, QStringLiteral("row"));
            cell->textLabel()->setText(m_rows.at(ip.row));
            return cell;
        }
        // Five entries for four styles: Default appears twice because row 0 is the refresh counter
        // and row 1 the example with picture and arrow.
        static const TableViewCellStyle styles[] = {TableViewCellStyle::Default, TableViewCellStyle::Default,
                                                    TableViewCellStyle::Value1, TableViewCellStyle::Value2,
                                                    TableViewCellStyle::Subtitle};
        const QString id = QStringLiteral("style%1").arg(ip.row);
        auto* cell = t->dequeueReusableCellWithIdentifier(id);
        if (!cell)
            cell = new TableViewCell(styles[ip.row], id);
        switch (ip.row) {
        case 0:
            // Read each time the cell is filled, so a reload after a refresh is enough to show the
            // new count. The tour waits for this very text with the number 1.
            cell->textLabel()->setText(QStringLiteral("刷新次数：%1").arg(m_refreshes));
            break;
        case 1:
            cell->textLabel()->setText(QStringLiteral("默认样式，带箭头"));
            cell->imageView()->setImage(QStringLiteral("table_checkmark.png"));
            cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
            break;
        case 2:
            cell->textLabel()->setText(QStringLiteral("所在州"));
            cell->detailTextLabel()->setText(QStringLiteral("马萨诸塞州"));
            cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
            break;
        case 3:
            cell->textLabel()->setText(QStringLiteral("排名"));
            cell->detailTextLabel()->setText(QStringLiteral("第 7 名"));
            break;
        default:
            cell->textLabel()->setText(QStringLiteral("哈佛大学"));
            cell->detailTextLabel()->setText(QStringLiteral("Harvard University"));
            cell->setAccessoryType(TableViewCellAccessoryType::DetailDisclosureButton);
            break;
        }
        return cell;
    }
    // Keeps the style examples fixed; only rows backed by m_rows can be deleted.
    bool tableViewCanEditRowAtIndexPath(TableView*, const IndexPath& ip) override { return ip.section == 1; }
    void tableViewCommitEditingStyleForRowAtIndexPath(TableView* t, TableViewCellEditingStyle style,
                                                      const IndexPath& ip) override
    {
        if (style != TableViewCellEditingStyle::Delete || ip.section != 1 || ip.row >= m_rows.size())
            return;
        // The list has to shrink before the table is told. The table takes its row count from the
        // data source, so deleting one of six rows must find five there, or the two would
        // disagree.
        m_rows.removeAt(ip.row);
        t->deleteRowsAtIndexPaths({ip}, TableViewRowAnimation::Fade);
    }
    double tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& ip) override
    {
        // The condition covers both comparisons, so only the last style example is 52 high, which
        // gives its title and subtitle room. Row 4 of the second section stays at 44.
        return ip.section == 0 && ip.row == 4 ? 52 : 44;
    }
    void tableViewDidSelectRowAtIndexPath(TableView* t, const IndexPath& ip) override { t->deselectRowAtIndexPath(ip, true); }

    // Simulates a load that takes 300 milliseconds. The screen is the timer's context, so nothing
    // runs once the screen is gone, and the guard covers a header that goes before it. The flag
    // and the time are updated before finishLoading(), so a header that asks again during that
    // call gets the new answers. The reload comes after the count is raised, so row 0 shows it.
    void pullToRefreshDidTriggerRefresh(PullToRefreshHeaderView* header) override
    {
        m_loading = true;
        QPointer<PullToRefreshHeaderView> guard(header);
        QTimer::singleShot(300, this, [this, guard] {
            m_loading = false;
            ++m_refreshes;
            m_last = QDateTime::currentDateTime();
            if (guard)
                guard->finishLoading();
            m_table->reloadData();
        });
    }
    bool pullToRefreshDataSourceIsLoading(PullToRefreshHeaderView*) override { return m_loading; }
    std::optional<QDateTime> pullToRefreshDataSourceLastUpdated(PullToRefreshHeaderView*) override { return m_last; }

    TableView* m_table = nullptr;
    PullToRefreshHeaderView* m_header = nullptr;
    BarButtonItem* m_edit = nullptr;
    QStringList m_rows;
    bool m_loading = false;
    int m_refreshes = 0;
    // Empty until the first refresh has finished, so the header can tell "not yet" from a real
    // time.
    std::optional<QDateTime> m_last;
};

// --- Grouped table ----------------------------------------------------------------------------

class GroupedTableDemo : public ViewController, private TableViewDataSource, private TableViewDelegate {
public:
    GroupedTableDemo() { setTitle(QStringLiteral("分组表格")); }
    void viewDidLoad() override
    {
        m_table = new TableView(view()->bounds(), TableViewStyle::Grouped, view());
        m_table->setObjectName(QStringLiteral("groupedTable"));
        m_table->setAutoresizingMask(FlexibleSize);
        m_table->setDataSource(this);
        m_table->setTableDelegate(this);
        m_table->reloadData();
    }

private:
    int numberOfSectionsInTableView(TableView*) override { return 2; }
    int tableViewNumberOfRowsInSection(TableView*, int section) override { return section == 0 ? 4 : 2; }
    QString tableViewTitleForHeaderInSection(TableView*, int section) override
    {
        return section == 0 ? QStringLiteral("学校概况") : QStringLiteral("设置");
    }
    QString tableViewTitleForFooterInSection(TableView*, int section) override
    {
        return section == 1 ? QStringLiteral("分组表格的脚注文字") : QString();
    }
    // Makes a new cell for every request and never dequeues one, so no accessory, switch or
    // selection style can be left over from another row. With six rows that costs little.
    TableViewCell* tableViewCellForRowAtIndexPath(TableView*, const IndexPath& ip) override
    {
        static const TableViewCellStyle styles[] = {TableViewCellStyle::Default, TableViewCellStyle::Value1,
                                                    TableViewCellStyle::Value2, TableViewCellStyle::Subtitle};
        // The array is indexed only for the first section, whose four rows match its four entries.
        // Both rows of the second section use Value1.
        const TableViewCellStyle style = ip.section == 0 ? styles[ip.row] : TableViewCellStyle::Value1;
        auto* cell = new TableViewCell(style, QString());
        if (ip.section == 0) {
            switch (ip.row) {
            case 0:
                cell->textLabel()->setText(QStringLiteral("学校简介"));
                cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
                break;
            case 1:
                cell->textLabel()->setText(QStringLiteral("所在城市"));
                cell->detailTextLabel()->setText(QStringLiteral("剑桥"));
                break;
            case 2:
                cell->textLabel()->setText(QStringLiteral("创建"));
                cell->detailTextLabel()->setText(QStringLiteral("1636 年"));
                break;
            default:
                cell->textLabel()->setText(QStringLiteral("哈佛大学"));
                cell->detailTextLabel()->setText(QStringLiteral("Harvard University"));
                cell->setAccessoryType(TableViewCellAccessoryType::Checkmark);
                break;
            }
        } else if (ip.row == 0) {
            cell->textLabel()->setText(QStringLiteral("数据库版本"));
            cell->detailTextLabel()->setText(QStringLiteral("1.0"));
            cell->setAccessoryType(TableViewCellAccessoryType::DetailDisclosureButton);
        } else {
            cell->textLabel()->setText(QStringLiteral("接收推送"));
            // Made without a parent, because it is handed to the cell as its accessory view. Row
            // selection is turned off below, so that a touch beside the switch does not light up
            // the row.
            auto* sw = new Switch(QRectF(0, 0, 79, 27));
            sw->setOn(true);
            cell->setAccessoryView(sw);
            cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        }
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(TableView* t, const IndexPath& ip) override { t->deselectRowAtIndexPath(ip, true); }
    TableView* m_table = nullptr;
};

// --- Alerts and sheets ------------------------------------------------------------------------

class AlertsDemo : public DemoScreen {
public:
    AlertsDemo() : DemoScreen(QStringLiteral("提示框与操作表")) {}
    void viewDidLoad() override
    {
        View* v = view();
        // The four buttons are 44 high and 54 apart, starting at 20, 74, 128 and 182. Each calls a
        // public method, so the tour can open the same alert without a tap.
        connect(addButton(v, QRectF(20, 20, 280, 44), QStringLiteral("普通提示框")), &Control::touchUpInside, this,
                [this] { showPlain(); });
        connect(addButton(v, QRectF(20, 74, 280, 44), QStringLiteral("竖排提示框")), &Control::touchUpInside, this,
                [this] { showStacked(); });
        connect(addButton(v, QRectF(20, 128, 280, 44), QStringLiteral("带输入框的提示框")), &Control::touchUpInside,
                this, [this] { showTextInput(); });
        connect(addButton(v, QRectF(20, 182, 280, 44), QStringLiteral("操作表")), &Control::touchUpInside, this,
                [this] { showSheet(); });
        m_result = addLabel(v, QRectF(20, 240, 280, 24), QStringLiteral("还没有选择"), 16, true);
        m_result->setObjectName(QStringLiteral("alertResult"));
    }
    void showPlain() { track(new AlertView(QStringLiteral("提示"), QStringLiteral("这是一个普通的提示框。"), nullptr,
                                          QStringLiteral("取消"), {QStringLiteral("确定")})); }
    void showStacked()
    {
        auto* a = new AlertView(QStringLiteral("发现新版本"), QStringLiteral("新的学校数据库已经发布，是否现在更新？"), nullptr,
                                QStringLiteral("稍后再说"), {QStringLiteral("立即更新"), QStringLiteral("查看详情")});
        // Layout and width are set before track(), because track() also shows the alert.
        a->setButtonLayout(AlertView::ButtonLayout::Stacked);
        a->setAlertWidth(250);
        track(a);
    }
    void showTextInput()
    {
        auto* a = new AlertView(QStringLiteral("绑定邮箱"), QStringLiteral("请输入您的邮箱地址"), nullptr,
                                QStringLiteral("取消"), {QStringLiteral("绑定")});
        a->setAlertViewStyle(AlertView::Style::PlainTextInput);
        track(a);
    }
    void showSheet()
    {
        auto* s = new ActionSheet(QStringLiteral("分享到"), nullptr, QStringLiteral("取消"), QString(),
                                  {QStringLiteral("新浪微博"), QStringLiteral("腾讯微博"), QStringLiteral("QQ空间"),
                                   QStringLiteral("人人网"), QStringLiteral("邮件"), QStringLiteral("短信")});
        // The sheet is captured to turn the index into a title. The handler runs only on the
        // sheet's own signal, so the pointer is good whenever it is used.
        connect(s, &ActionSheet::clickedButtonAtIndex, this,
                [this, s](int i) { m_result->setText(QStringLiteral("选择了：") + s->buttonTitleAtIndex(i)); });
        // Shown in the window when there is one, so the sheet can cover the navigation bar too;
        // otherwise in the screen's own view. The cast gives both branches a common type.
        s->showInView(view()->window() ? static_cast<QWidget*>(view()->window()) : view());
    }

private:
    void track(AlertView* a)
    {
        connect(a, &AlertView::clickedButtonAtIndex, this, [this, a](int i) {
            QString text = QStringLiteral("选择了：") + a->buttonTitleAtIndex(i);
            if (!a->text().isEmpty())
                text += QStringLiteral("（") + a->text() + QStringLiteral("）");
            m_result->setText(text);
        });
        a->show();
    }
    Label* m_result = nullptr;
};

// --- Progress overlays and notices ------------------------------------------------------------

class ProgressDemo : public DemoScreen {
public:
    ProgressDemo() : DemoScreen(QStringLiteral("进度与提示")) {}
    void viewDidLoad() override
    {
        View* v = view();
        // The delay is added here and not inside spinner(). A tapped overlay goes away after two
        // seconds, while the tour calls spinner() itself and gets one that stays for the shot.
        // determinate() is split in the same way.
        connect(addButton(v, QRectF(20, 20, 130, 44), QStringLiteral("转圈")), &Control::touchUpInside, this,
                [this] { spinner()->hideAfterDelay(true, 2); });
        connect(addButton(v, QRectF(170, 20, 130, 44), QStringLiteral("进度")), &Control::touchUpInside, this,
                [this] { determinate()->hideAfterDelay(true, 2); });
        connect(addButton(v, QRectF(20, 74, 130, 44), QStringLiteral("图片提示")), &Control::touchUpInside, this,
                [this] { pictureNotice(); });
        connect(addButton(v, QRectF(170, 74, 130, 44), QStringLiteral("文字提示")), &Control::touchUpInside, this,
                [this] { textNotice(); });
        connect(addButton(v, QRectF(20, 128, 280, 44), QStringLiteral("网络错误提示")), &Control::touchUpInside, this,
                [this] { ProgressHUD::showNetworkFailureNotice(host()); });
    }
    // The window if the view is in one, so overlays can lie over the bars as well; otherwise the
    // view alone. Public because the tour shows the network notice on it directly.
    QWidget* host() { return view()->window() ? static_cast<QWidget*>(view()->window()) : view(); }
    ProgressHUD* spinner()
    {
        auto* hud = ProgressHUD::showHUDAddedTo(host(), true);
        hud->setLabelText(QStringLiteral("正在加载"));
        return hud;
    }
    ProgressHUD* determinate()
    {
        auto* hud = ProgressHUD::showHUDAddedTo(host(), true);
        hud->setMode(ProgressHUD::Mode::Determinate);
        // Matches the 60% written in the details line below; the two are set separately and have
        // to be changed together.
        hud->setProgress(0.6f);
        hud->setLabelText(QStringLiteral("正在下载数据库"));
        hud->setDetailsLabelText(QStringLiteral("已完成 60%"));
        return hud;
    }
    void pictureNotice()
    {
        ProgressHUD::showNotice(host(), QStringLiteral("operation_collect_success.png"), QStringLiteral("收藏成功"),
                                ProgressHUD::kConfirmationNoticeSeconds);
    }
    void textNotice()
    {
        ProgressHUD::showTextNotice(host(), QStringLiteral("已复制到剪贴板"), ProgressHUD::kConfirmationNoticeSeconds);
    }
};

// --- Web view ---------------------------------------------------------------------------------

class WebDemo : public ViewController {
public:
    WebDemo() { setTitle(QStringLiteral("网页")); }
    void viewDidLoad() override
    {
        m_web = new WebView(view()->bounds(), view());
        m_web->setObjectName(QStringLiteral("demoWeb"));
        m_web->setAutoresizingMask(FlexibleSize);
        // The view is configured before the load, so the settings are in place when the article is
        // laid out.
        m_web->configureForArticle();
        m_web->loadHTMLString(articleHTML(), WebEngine::resourceBaseURL());
    }
    WebView* webView() const { return m_web; }
    // The page comes from a string with its styles inside, so showing it needs no request for the
    // page itself. It covers a heading, a date line, paragraphs and a link, which is followed only
    // when touched.
    static QString articleHTML()
    {
        return QStringLiteral(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
            "body{font-family:'Noto Sans CJK SC',sans-serif;margin:12px;color:#222;background:#fff}"
            "h1{font-size:20px;margin:0 0 6px}p.date{color:#888;font-size:12px;margin:0 0 12px}"
            "p{font-size:15px;line-height:1.6}</style></head><body>"
            "<h1>哈佛大学公布 2014 年录取结果</h1><p class=\"date\">2013-12-30</p>"
            "<p>哈佛大学于本周公布了提前录取结果，共有 992 名学生获得录取，录取率约为 21%。</p>"
            "<p>招生办公室表示，今年的申请人数再创新高，来自中国的申请者也明显增加。</p>"
            "<p><a href=\"http://www.example.com/\">阅读原文</a></p></body></html>");
    }

private:
    WebView* m_web = nullptr;
};

// --- Composers --------------------------------------------------------------------------------

class ComposersDemo : public DemoScreen, private MailComposeViewControllerDelegate,
                      private MessageComposeViewControllerDelegate {
public:
    ComposersDemo() : DemoScreen(QStringLiteral("邮件与短信")) {}
    void viewDidLoad() override
    {
        connect(addButton(view(), QRectF(20, 20, 280, 44), QStringLiteral("写邮件")), &Control::touchUpInside, this,
                [this] { presentMail(); });
        connect(addButton(view(), QRectF(20, 74, 280, 44), QStringLiteral("写短信")), &Control::touchUpInside, this,
                [this] { presentMessage(); });
        m_result = addLabel(view(), QRectF(20, 132, 280, 24), QString(), 15);
    }
    // The buttons use the animated default. The tour passes false, so the composer is in place at
    // once for the shot.
    void presentMail(bool animated = true)
    {
        auto* mail = new MailComposeViewController;
        mail->setMailComposeDelegate(this);
        mail->setSubject(QStringLiteral("推荐一个留学应用"));
        // The flag marks the body as HTML, so the paragraph tags are not shown as text. The
        // message below carries the same sentence as plain text.
        mail->setMessageBodyIsHTML(QStringLiteral("<p>我正在用这个应用了解美国大学，推荐给你。</p>"), true);
        presentModalViewController(mail, animated);
    }
    void presentMessage(bool animated = true)
    {
        auto* message = new MessageComposeViewController;
        message->setMessageComposeDelegate(this);
        message->setBody(QStringLiteral("我正在用这个应用了解美国大学，推荐给你。"));
        presentModalViewController(message, animated);
    }

private:
    void mailComposeControllerDidFinishWithResultError(MailComposeViewController*, MailComposeResult result,
                                                       const QString&) override
    {
        // Every result other than Cancelled reads as saved. The text is written before the
        // composer is dismissed, so it is already there when this screen comes back into view.
        m_result->setText(result == MailComposeResult::Cancelled ? QStringLiteral("邮件已取消") : QStringLiteral("邮件已保存"));
        dismissModalViewControllerAnimated(true);
    }
    void messageComposeViewControllerDidFinishWithResult(MessageComposeViewController*, MessageComposeResult result) override
    {
        m_result->setText(result == MessageComposeResult::Cancelled ? QStringLiteral("短信已取消") : QStringLiteral("短信已保存"));
        dismissModalViewControllerAnimated(true);
    }
    Label* m_result = nullptr;
};

// --- App chrome -------------------------------------------------------------------------------

class ChromeBarsDemo : public DemoScreen, private ZYSlidingTabsControlDelegate {
public:
    ChromeBarsDemo() : DemoScreen(QStringLiteral("导航组件")) {}
    void viewDidLoad() override
    {
        View* v = view();
        auto* tabs = new ZYSlidingTabsControl(3, this, v);
        tabs->setOrigin(QPointF(0, 0));
        tabs->setObjectName(QStringLiteral("demoTabs"));
        tabs->setBackgroundColor(QColor(0x2F, 0x5E, 0x52)); // the dark band the tabs sit on in the school center
        // Written by hand to stand for the first tab in descending order. Later texts come from
        // the tab callback in the same pattern.
        m_status = addLabel(v, QRectF(20, 56, 280, 22), QStringLiteral("排序：热门 降序"), 15);
        addLabel(v, QRectF(20, 96, 280, 20), QStringLiteral("应用的导航栏"), 13, true);
        auto* bar = SCNavigationBar::customizedBar();
        // The bar is made without a parent, so it is given one here. In Qt a widget is hidden when
        // its parent changes, so the show() at the end is needed. The frame is set after the
        // parent because it is relative to it.
        bar->setParent(v);
        bar->setFrame(QRectF(0, 120, 320, NavigationBar::kHeight));
        auto* first = new NavigationItem(bar);
        first->setTitle(QStringLiteral("首页"));
        auto* second = new NavigationItem(bar);
        second->setTitle(QStringLiteral("学校中心"));
        // With two items the bar looks as it does after a push: the second item's title is current
        // and the first is the one to go back to. The items are children of the bar and live as
        // long as it does.
        bar->setItems({first, second});
        bar->show();
        addLabel(v, QRectF(20, 180, 280, 20), QStringLiteral("低矮的导航栏"), 13, true);
        auto* compact = SCNavigationBar::customizedBar();
        compact->setParent(v);
        // The same bar at a height of 32, with a single item and so nothing to go back to.
        compact->setFrame(QRectF(0, 204, 320, 32));
        auto* only = new NavigationItem(compact);
        only->setTitle(QStringLiteral("32 点高"));
        compact->setItems({only});
        compact->show();
    }

private:
    QString titleForAtIndex(ZYSlidingTabsControl*, int index) override
    {
        static const QString titles[] = {QStringLiteral("热门"), QStringLiteral("排名"), QStringLiteral("字母")};
        // An index outside 0 to 2 gives no title instead of reading past the array. The array must
        // have as many entries as the tab count passed to the control.
        return index >= 0 && index < 3 ? titles[index] : QString();
    }
    void touchUpInsideTabIndexWithDirection(int index, int direction) override
    {
        // The label is created after the tabs, so a callback arriving while they are being built
        // would find it null. Direction 1 reads as ascending and any other value as descending:
        // index 1 with direction 0 gives 排序：排名 降序.
        if (m_status)
            m_status->setText(QStringLiteral("排序：%1 %2").arg(titleForAtIndex(nullptr, index),
                                                              direction == 1 ? QStringLiteral("升序") : QStringLiteral("降序")));
    }
    Label* m_status = nullptr;
};

// Puts the five loading view styles side by side in two columns, each with the title at the same
// index as its style. The last cell of the grid is free and takes the caption.
class LoadingViewsDemo : public DemoScreen {
public:
    LoadingViewsDemo() : DemoScreen(QStringLiteral("加载视图")) {}
    void viewDidLoad() override
    {
        View* v = view();
        v->setBackgroundColor(QColor(0x6E, 0x7B, 0x76)); // dark enough for the clear styles' white
        const QString titles[] = {QStringLiteral("正在加载"), QStringLiteral("加载完成"), QString(),
                                  QStringLiteral("正在刷新"), QStringLiteral("没有更多了")};
        for (int style = 0; style < 5; ++style) {
            // Even styles go left and odd ones right, and the integer division gives the row, 108
            // points apart for views 100 high. Style 3 lands at (170, 116) and style 4 at (20,
            // 224).
            const QPointF origin(style % 2 == 0 ? 20 : 170, 8 + (style / 2) * 108);
            auto* loading = new LoadingView(QRectF(origin, QSizeF(130, 100)), style, v);
            loading->setTitle(titles[style]);
        }
        auto* caption = addLabel(v, QRectF(170, 250, 130, 60), QStringLiteral("样式 0 至 4"), 13);
        caption->setTextAlignment(TextAlignment::Center);
        caption->setTextColor(Qt::white);
    }
};

// --- The list ---------------------------------------------------------------------------------

struct DemoEntry {
    QString title;
    QString detail;
    // Creates a new screen on every call and gives it to the caller. Holding a function instead of
    // a screen means nothing is built until its row is chosen.
    std::function<ViewController*()> make;
};

// The list is built on the first call and kept, so references into it stay good. A row's index in
// the table is its position here: adding an entry adds a row, with no count to change elsewhere.
const std::vector<DemoEntry>& entries()
{
    static const std::vector<DemoEntry> list{
        {QStringLiteral("按钮"), QStringLiteral("状态、图片按钮、按下与抬起"), [] { return new ButtonsDemo; }},
        {QStringLiteral("开关与指示器"), QStringLiteral("开关、转圈、页面圆点、角标"), [] { return new ControlsDemo; }},
        {QStringLiteral("文本框"), QStringLiteral("占位文字与输入辅助栏"), [] { return new TextFieldDemo; }},
        {QStringLiteral("分页滚动"), QStringLiteral("整页滑动的滚动视图"), [] { return new PagingDemo; }},
        {QStringLiteral("普通表格"), QStringLiteral("四种单元格、删除、下拉刷新"), [] { return new PlainTableDemo; }},
        {QStringLiteral("分组表格"), QStringLiteral("分组样式与附件"), [] { return new GroupedTableDemo; }},
        {QStringLiteral("提示框与操作表"), QStringLiteral("普通、竖排、输入框、操作表"), [] { return new AlertsDemo; }},
        {QStringLiteral("进度与提示"), QStringLiteral("进度浮层与短暂提示"), [] { return new ProgressDemo; }},
        {QStringLiteral("导航栏与工具栏"), QStringLiteral("返回按钮、标题、工具栏按钮"), [] { return new BarsDemo; }},
        {QStringLiteral("文字"), QStringLiteral("省略方式与多种字体"), [] { return new LabelsDemo; }},
        {QStringLiteral("网页"), QStringLiteral("文章页面"), [] { return new WebDemo; }},
        {QStringLiteral("邮件与短信"), QStringLiteral("撰写邮件与短信的页面"), [] { return new ComposersDemo; }},
        {QStringLiteral("导航组件"), QStringLiteral("排序标签与应用导航栏"), [] { return new ChromeBarsDemo; }},
        {QStringLiteral("加载视图"), QStringLiteral("五种加载视图"), [] { return new LoadingViewsDemo; }},
    };
    return list;
}

// Shows entries() as a table and opens the chosen one. Row count, cell texts and the screen to
// push all read the same list by row index, so they cannot fall out of step.
class DemoListController : public ViewController, private TableViewDataSource, private TableViewDelegate {
public:
    DemoListController() { setTitle(QStringLiteral("组件演示")); }

    void viewDidLoad() override
    {
        m_table = new TableView(view()->bounds(), TableViewStyle::Plain, view());
        m_table->setObjectName(QStringLiteral("demoList"));
        m_table->setAutoresizingMask(FlexibleSize);
        m_table->setRowHeight(52);
        m_table->setDataSource(this);
        m_table->setTableDelegate(this);
        m_table->reloadData();
    }

private:
    int tableViewNumberOfRowsInSection(TableView*, int) override { return int(entries().size()); }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* t, const IndexPath& ip) override
    {
        auto* cell = t->dequeueReusableCellWithIdentifier(QStringLiteral("demo"));
        if (!cell)
            cell = new TableViewCell(TableViewCellStyle::Subtitle, QStringLiteral("demo"));
        const DemoEntry& e = entries().at(size_t(ip.row));
        cell->textLabel()->setText(e.title);
        cell->detailTextLabel()->setText(e.detail);
        // Set again on every use, though all cells here share one identifier and one look, so a
        // reused cell needs nothing cleared.
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(TableView* t, const IndexPath& ip) override
    {
        // Deselects at once, since the push that follows already moves the list away. The pushed
        // screen is new each time, so counters, typed text and deleted rows start over. Without a
        // navigation controller the tap does nothing more.
        t->deselectRowAtIndexPath(ip, false);
        if (auto* nav = navigationController())
            nav->pushViewController(entries().at(size_t(ip.row)).make(), true);
    }
    TableView* m_table = nullptr;
};

// The demonstration screens come in their own stack, presented over whatever the app shows, so
// they look the same whether the app's root shows its bar or not.
NavigationController* presentDemoStack(TourContext& ctx)
{
    // The stack starts with the list as its root, so a pushed screen gets a back button leading to
    // it, just as when opened by hand.
    auto* nav = new NavigationController(new DemoListController, SCNavigationBar::customizedBar());
    ctx.present(nav);
    return nav;
}

// Returns the screen by its own type, so a step can call methods such as showPlain() or table(). T
// needs a constructor without arguments. After ctx.reset() the steps call this again for a fresh
// screen and do not use the old pointer.
template <typename T> T* pushDemo(TourContext& ctx)
{
    presentDemoStack(ctx);
    auto* screen = new T;
    ctx.push(screen);
    return screen;
}

} // namespace

// The same stack without a tour, for a caller that wants the demonstration as its root. It is
// returned unpresented, and showing it is up to the caller.
NavigationController* makeKitDemoRoot()
{
    auto* nav = new NavigationController(new DemoListController, SCNavigationBar::customizedBar());
    return nav;
}

// Registers steps 950 to 963. The shot names start with the step's number, so pictures can be
// traced back to their step. The functions capture nothing and get all they need from the context,
// so they can run long after this call has returned.
void registerKitTourSteps()
{
    Tour::registerStep(950, QStringLiteral("kit-demo-list"), [](TourContext& ctx) {
        presentDemoStack(ctx);
        ctx.shot(QStringLiteral("950-kit-demo-list"));
    });
    Tour::registerStep(951, QStringLiteral("kit-bars"), [](TourContext& ctx) {
        pushDemo<BarsDemo>(ctx);
        ctx.shot(QStringLiteral("951-kit-bars"));
    });
    Tour::registerStep(952, QStringLiteral("kit-buttons"), [](TourContext& ctx) {
        pushDemo<ButtonsDemo>(ctx);
        ctx.shot(QStringLiteral("952-kit-buttons"));
    });
    Tour::registerStep(953, QStringLiteral("kit-labels"), [](TourContext& ctx) {
        pushDemo<LabelsDemo>(ctx);
        ctx.shot(QStringLiteral("953-kit-labels"));
    });
    Tour::registerStep(954, QStringLiteral("kit-controls"), [](TourContext& ctx) {
        pushDemo<ControlsDemo>(ctx);
        ctx.shot(QStringLiteral("954-kit-controls"));
    });
    Tour::registerStep(955, QStringLiteral("kit-text-field"), [](TourContext& ctx) {
        auto* screen = pushDemo<TextFieldDemo>(ctx);
        ctx.shot(QStringLiteral("955-kit-text-field"));
        Driver& d = ctx.driver();
        // The tap gives the field the focus, which type() needs. If the tap fails, typing is
        // skipped, so lastError() still holds the tap's reason.
        if (!d.tap(screen->field()) || !d.type(QStringLiteral("哈佛大学")))
            ctx.fail(d.lastError());
        ctx.shot(QStringLiteral("955-kit-text-field-editing"));
        // Gives up the focus only after the shot, so the picture shows the editing state and the
        // step does not end with the field still focused.
        screen->field()->resignFirstResponder();
    });
    Tour::registerStep(956, QStringLiteral("kit-paging"), [](TourContext& ctx) {
        pushDemo<PagingDemo>(ctx);
        ctx.shot(QStringLiteral("956-kit-paging-1"));
        // Without a scroll view given, the front-most one is swiped, here the pager. Moving the
        // finger left brings in the page to the right, so the second shot shows page 2.
        if (!ctx.driver().swipe(SwipeDirection::Left))
            ctx.fail(ctx.driver().lastError());
        ctx.shot(QStringLiteral("956-kit-paging-2"));
    });
    Tour::registerStep(957, QStringLiteral("kit-plain-table"), [](TourContext& ctx) {
        auto* screen = pushDemo<PlainTableDemo>(ctx);
        ctx.shot(QStringLiteral("957-kit-plain-table"));
        Driver& d = ctx.driver();
        // Pulls 80 points, past the 65-point refresh threshold, and holds there so the header can
        // be photographed. endPull() then lets go, which starts the simulated load for the next
        // shot.
        if (!d.pull(screen->table(), 80, false))
            ctx.fail(d.lastError());
        ctx.shot(QStringLiteral("957-kit-plain-table-pulling"));
        d.endPull();
        ctx.shot(QStringLiteral("957-kit-plain-table-loading"));
        // The load takes 300 milliseconds and ends with a reload. Waiting for the new count keeps
        // that reload from falling into the editing shots below.
        d.waitForText(QStringLiteral("刷新次数：1"), 3000);
        screen->setEditing(true, false);
        // Row 0 of section 1 is the first deletable row. Scrolling it to the top without animation
        // brings the delete controls into the picture at once.
        screen->table()->scrollToRowAtIndexPath(IndexPath::forRowInSection(0, 1), TableViewScrollPosition::Top, false);
        ctx.shot(QStringLiteral("957-kit-plain-table-editing"));
        // Editing mode is left first, so the next shot shows the confirmation that a swipe brings
        // up on a single row, here the second deletable one.
        screen->setEditing(false, false);
        screen->table()->swipeToDeleteRowAtIndexPath(IndexPath::forRowInSection(1, 1));
        ctx.shot(QStringLiteral("957-kit-plain-table-delete-confirmation"));
    });
    Tour::registerStep(958, QStringLiteral("kit-grouped-table"), [](TourContext& ctx) {
        pushDemo<GroupedTableDemo>(ctx);
        ctx.shot(QStringLiteral("958-kit-grouped-table"));
    });
    Tour::registerStep(959, QStringLiteral("kit-alerts"), [](TourContext& ctx) {
        auto* screen = pushDemo<AlertsDemo>(ctx);
        screen->showPlain();
        ctx.shot(QStringLiteral("959-kit-alert"));
        // Clears away the alert and its stack, so the next one is photographed over a clean
        // screen. The same follows after each of the shots below except the last.
        ctx.reset();
        screen = pushDemo<AlertsDemo>(ctx);
        screen->showStacked();
        ctx.shot(QStringLiteral("959-kit-alert-stacked-250"));
        ctx.reset();
        screen = pushDemo<AlertsDemo>(ctx);
        screen->showTextInput();
        // Goes to whatever has the focus. Nothing is tapped before it, so this relies on the
        // alert's field taking the focus when shown.
        ctx.driver().type(QStringLiteral("student@example.com"));
        ctx.shot(QStringLiteral("959-kit-alert-text-field"));
        ctx.reset();
        screen = pushDemo<AlertsDemo>(ctx);
        screen->showSheet();
        ctx.shot(QStringLiteral("959-kit-action-sheet"));
    });
    Tour::registerStep(960, QStringLiteral("kit-progress"), [](TourContext& ctx) {
        auto* screen = pushDemo<ProgressDemo>(ctx);
        // Called directly and not through the button, so no hide is scheduled and the overlay is
        // still there for the shot. The notices further down do run out, so each is photographed
        // right after it appears.
        screen->spinner();
        ctx.shot(QStringLiteral("960-kit-progress-spinner"));
        ctx.reset();
        screen = pushDemo<ProgressDemo>(ctx);
        screen->determinate();
        ctx.shot(QStringLiteral("960-kit-progress-determinate"));
        ctx.reset();
        screen = pushDemo<ProgressDemo>(ctx);
        screen->pictureNotice();
        ctx.shot(QStringLiteral("960-kit-notice-picture"));
        ctx.reset();
        screen = pushDemo<ProgressDemo>(ctx);
        screen->textNotice();
        ctx.shot(QStringLiteral("960-kit-notice-text"));
        ctx.reset();
        screen = pushDemo<ProgressDemo>(ctx);
        ProgressHUD::showNetworkFailureNotice(screen->host());
        ctx.shot(QStringLiteral("960-kit-notice-network-failure"));
    });
    Tour::registerStep(961, QStringLiteral("kit-web"), [](TourContext& ctx) {
        auto* screen = pushDemo<WebDemo>(ctx);
        // Guarded, because the event loop runs during the wait and the view could go away
        // meanwhile.
        QPointer<WebView> web = screen->webView();
        bool finished = false;
        QObject::connect(web, &WebView::didFinishLoad, web, [&finished] { finished = true; });
        QObject::connect(web, &WebView::didFailLoad, web, [&finished] { finished = true; });
        // The load began when the screen was pushed, so it may have ended before the signals were
        // connected; isLoading() covers that case. The wait also ends if the view is gone. Only 15
        // seconds with none of these counts as a failure.
        if (!ctx.driver().waitFor([&] { return finished || !web || !web->isLoading(); }, 15000))
            ctx.fail(QStringLiteral("the article did not load"));
        ctx.settle(300); // the first frame after the load
        ctx.shot(QStringLiteral("961-kit-web-article"));
    });
    Tour::registerStep(962, QStringLiteral("kit-composers"), [](TourContext& ctx) {
        auto* screen = pushDemo<ComposersDemo>(ctx);
        screen->presentMail(false);
        // Lets the composer lay itself out and finish any animation before the picture is taken.
        ctx.settle();
        ctx.shot(QStringLiteral("962-kit-mail-composer"));
        ctx.reset();
        screen = pushDemo<ComposersDemo>(ctx);
        screen->presentMessage(false);
        ctx.settle();
        ctx.shot(QStringLiteral("962-kit-message-composer"));
    });
    Tour::registerStep(963, QStringLiteral("kit-chrome"), [](TourContext& ctx) {
        pushDemo<ChromeBarsDemo>(ctx);
        ctx.shot(QStringLiteral("963-chrome-bars"));
        // Finds the second tab by its title and taps it. That runs the tab callback, so the second
        // shot also shows the changed status line.
        if (!ctx.driver().tap(QStringLiteral("排名")))
            ctx.fail(ctx.driver().lastError());
        ctx.shot(QStringLiteral("963-chrome-bars-second-tab"));
        ctx.reset();
        pushDemo<LoadingViewsDemo>(ctx);
        ctx.shot(QStringLiteral("963-chrome-loading-views"));
    });
}

} // namespace kit::automation
