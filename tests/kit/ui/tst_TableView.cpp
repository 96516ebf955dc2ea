// Tables: only the rows in view hold cells, cells are reused, rows are deleted and edited.
#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "support/TestHome.h"

#include <QtTest>

using namespace kit::ui;

namespace {

// A list of texts, one row each, in one or more sections.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    // The table learns its counts and texts from here. A test that changes the list must tell the
    // table as well, unless it checks what happens when it does not.
    QList<QStringList> sections;
    // May be shorter than sections: a missing entry reads as an empty title, and a plain section
    // without a title gets no header.
    QList<QString> headerTitles;
    int created = 0;
    int configured = 0;
    bool editable = false;
    QString deleteTitle;
    QList<IndexPath> selected;
    QList<IndexPath> committed;
    // Left empty, every row gets the table's own row height.
    std::function<double(const IndexPath&)> height;
    QString identifier = QStringLiteral("Cell");

    int numberOfSectionsInTableView(TableView*) override { return int(sections.size()); }
    // value() gives an empty list for a section that is gone, so the count is 0 instead of an
    // access out of range.
    int tableViewNumberOfRowsInSection(TableView*, int s) override { return int(sections.value(s).size()); }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* t, const IndexPath& ip) override
    {
        // A cell from the pool comes first and a new one is built only when there is none. The
        // counter of built cells thus shows how well reuse works.
        TableViewCell* cell = t->dequeueReusableCellWithIdentifier(identifier);
        if (!cell) {
            cell = new TableViewCell(TableViewCellStyle::Subtitle, identifier);
            // The same for every row, so it is set once when the cell is built. The text differs
            // by row and has to be set on each request, or a reused cell would show its old row.
            cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
            ++created;
        }
        ++configured;
        cell->textLabel()->setText(sections[ip.section][ip.row]);
        return cell;
    }
    QString tableViewTitleForHeaderInSection(TableView*, int s) override { return headerTitles.value(s); }
    bool tableViewCanEditRowAtIndexPath(TableView*, const IndexPath&) override { return editable; }
    void tableViewCommitEditingStyleForRowAtIndexPath(TableView* t, TableViewCellEditingStyle style, const IndexPath& ip) override
    {
        // QCOMPARE returns from this method when it fails, so an unexpected style neither records
        // nor deletes anything.
        QCOMPARE(style, TableViewCellEditingStyle::Delete);
        committed << ip;
        // The row leaves the data before the table is told. The table checks its new count against
        // the data source and reloads if the two disagree.
        sections[ip.section].removeAt(ip.row);
        t->deleteRowsAtIndexPaths({ip}, TableViewRowAnimation::Fade);
    }
    double tableViewHeightForRowAtIndexPath(TableView* t, const IndexPath& ip) override
    {
        return height ? height(ip) : t->rowHeight();
    }
    void tableViewDidSelectRowAtIndexPath(TableView* t, const IndexPath& ip) override
    {
        selected << ip;
        // Selection is dropped at once with an animated fade, so after a tap the table reports no
        // selected row although the delegate was called.
        t->deselectRowAtIndexPath(ip, true);
    }
    QString tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView* t, const IndexPath& ip) override
    {
        // An empty title falls back to the base class, whose wording the editing test expects.
        return deleteTitle.isEmpty() ? TableViewDelegate::tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(t, ip) : deleteTitle;
    }
};

// Numbers start at 0, so a row's text is its original index. After a deletion the texts still tell
// which row went. For n = 0 the list is empty.
QStringList numbered(int n)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << QStringLiteral("第%1行").arg(i);
    return list;
}

// Keeps the order of the cells it is given, so comparing with a list also checks that visibleCells
// runs from top to bottom.
QStringList texts(const QList<TableViewCell*>& cells)
{
    QStringList list;
    for (TableViewCell* c : cells)
        list << c->textLabel()->text();
    return list;
}


// How one row configures its cell.
struct RowLook {
    QString title;
    QString detail;
    // An image name, or empty for a row without a picture.
    QString picture;
    TableViewCellAccessoryType accessory = TableViewCellAccessoryType::None;
};

// Rows of one style, each configured from its look; cells are reused across rows.
class Looks : public TableViewDataSource {
public:
    TableViewCellStyle style = TableViewCellStyle::Default;
    QList<RowLook> rows;
    // Remembers the cells it built without owning them. One entry after a scroll proves that the
    // second row reused the first one's cell.
    QList<TableViewCell*> created;

    int tableViewNumberOfRowsInSection(TableView*, int) override { return int(rows.size()); }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* t, const IndexPath& ip) override
    {
        TableViewCell* cell = t->dequeueReusableCellWithIdentifier(QStringLiteral("Look"));
        if (!cell) {
            cell = new TableViewCell(style, QStringLiteral("Look"));
            created << cell;
        }
        configure(cell, rows[ip.row]);
        return cell;
    }
    // Shared by the table's cells and the fresh cells they are compared with. Any difference in
    // layout must then come from reuse and not from how the cell was filled.
    static void configure(TableViewCell* cell, const RowLook& look)
    {
        cell->textLabel()->setText(look.title);
        // The default style has no detail label and returns null here.
        if (Label* d = cell->detailTextLabel())
            d->setText(look.detail);
        // An empty image is set on purpose: skipping the call would leave the last row's picture
        // in a reused cell.
        cell->imageView()->setImage(look.picture.isEmpty() ? Image() : Image::named(look.picture));
        if (cell->accessoryType() != look.accessory) // a data source sets it only when it changes
            cell->setAccessoryType(look.accessory);
    }
};

// The frames of a cell's standard views, for comparing two cells' layouts.
QList<QRectF> standardFrames(TableViewCell* cell)
{
    QList<QRectF> frames{cell->contentView()->frame(), cell->textLabel()->frame(), cell->imageView()->frame()};
    if (Label* d = cell->detailTextLabel())
        frames << d->frame();
    return frames;
}

} // namespace

// Lets a RowLook travel through the test's data columns. The macro has to stand at global scope,
// after the type is complete.
Q_DECLARE_METATYPE(RowLook)

class TestTableView : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        Animation::setAnimationsEnabled(false);
        m_home = std::make_unique<testing::TestHome>();
        m_window = std::make_unique<Window>();
        // 416 points hold nine whole rows of 44 and part of a tenth (9 * 44 = 396). Most of the
        // cell counts below follow from this.
        m_table = new TableView(QRectF(0, 20, 320, 416));
        m_window->addSubview(m_table);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        m_window.reset();
        m_home.reset();
    }

    void onlyVisibleRowsHoldCells_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("30") << 30;
        // A hundred times the rows must keep to the same limits on cells, so their number follows
        // the view and not the data.
        QTest::newRow("3000") << 3000;
    }
    void onlyVisibleRowsHoldCells()
    {
        QFETCH(int, rows);
        Rows data;
        data.sections = {numbered(rows)};
        m_table->setDataSource(&data);
        m_table->setTableDelegate(&data);
        m_table->reloadData();
        // 416 points of 44-point rows: rows 0..9 are (partly) in view.
        QCOMPARE(m_table->visibleCells().size(), 10);
        QCOMPARE(data.created, 10);
        QCOMPARE(m_table->contentSize().height(), rows * 44.0);
        QCOMPARE(texts(m_table->visibleCells()).first(), QStringLiteral("第0行"));

        // One screen down, and on to the end: cells come from the pool.
        m_table->setContentOffset(QPointF(0, 416));
        // Row 9 covers 396 to 440, so it is cut by the edge at 416 and is still the first row in
        // view.
        QCOMPARE(m_table->indexPathsForVisibleRows().first(), IndexPath::forRowInSection(9, 0));
        m_table->setContentOffset(m_table->maximumContentOffset());
        QCOMPARE(texts(m_table->visibleCells()).last(), QStringLiteral("第%1行").arg(rows - 1));
        // A view 416 high can cut both its first and its last row. From offset 40, for instance,
        // it reaches to 456 and touches rows 0 to 10, which makes eleven.
        QVERIFY(m_table->visibleCells().size() <= 11);
        QVERIFY(data.created <= 11);
        QVERIFY(m_table->cellCount() <= 12);
        for (TableViewCell* c : m_table->visibleCells()) {
            const auto ip = m_table->indexPathForCell(c);
            // The lookup can come back empty, so it is checked before it is dereferenced on the
            // next line.
            QVERIFY(ip);
            QCOMPARE(c->frame(), m_table->rectForRowAtIndexPath(*ip));
            QVERIFY(c->isVisible());
        }
    }

    void reuseHandsOutCellsThatLeftTheView()
    {
        Rows data;
        data.sections = {numbered(100)};
        m_table->setDataSource(&data);
        m_table->reloadData();
        TableViewCell* first = m_table->cellForRowAtIndexPath(IndexPath::forRowInSection(0, 0));
        QVERIFY(first);
        // 220 points down, rows 0 to 4 are wholly above the view and rows 5 to 14 are in it.
        // Asking for the cell of a row out of view gives null.
        m_table->setContentOffset(QPointF(0, 44 * 5));
        QVERIFY(!m_table->cellForRowAtIndexPath(IndexPath::forRowInSection(0, 0)));
        // The first cell left and came back as a lower row, with its new text.
        bool reused = false;
        // Which new row gets the first cell is left open. Its text must match whatever row the
        // table says it stands for.
        for (TableViewCell* c : m_table->visibleCells()) {
            if (c == first) {
                reused = true;
                QCOMPARE(c->textLabel()->text(), QStringLiteral("第%1行").arg(m_table->indexPathForCell(c)->row));
            }
        }
        QVERIFY(reused);
        QCOMPARE(data.created, 10); // rows 10..14 took the cells of rows 0..4
        // A cell of another identifier is not handed out for this one.
        QVERIFY(!m_table->dequeueReusableCellWithIdentifier(QStringLiteral("Other")));
    }

    void perRowHeightsAndSections()
    {
        Rows data;
        data.sections = {numbered(3), numbered(2)};
        data.headerTitles = {QStringLiteral("甲"), QString()};
        // Section 0 has rows of 64 and section 1 has 30 and then 31, so both the section and the
        // row have to reach the delegate for the sums below to hold.
        data.height = [](const IndexPath& ip) { return ip.section == 0 ? 64.0 : 30.0 + ip.row; };
        m_table->setDataSource(&data);
        m_table->setTableDelegate(&data);
        m_table->reloadData();
        QCOMPARE(m_table->numberOfSections(), 2);
        // The 22 points above the first row are the titled section's header.
        QCOMPARE(m_table->rectForRowAtIndexPath(IndexPath::forRowInSection(0, 0)), QRectF(0, 22, 320, 64));
        QCOMPARE(m_table->rectForRowAtIndexPath(IndexPath::forRowInSection(1, 0)).top(), 22.0 + 64);
        // A plain section without a title has no header.
        QCOMPARE(m_table->rectForRowAtIndexPath(IndexPath::forRowInSection(0, 1)).top(), 22.0 + 3 * 64);
        QCOMPARE(m_table->rectForRowAtIndexPath(IndexPath::forRowInSection(1, 1)).height(), 31.0);
        // One header of 22, three rows of 64, then 30 and 31 make 275. A header for the untitled
        // section would show up here as extra height.
        QCOMPARE(m_table->contentSize().height(), 22 + 3 * 64 + 30 + 31.0);
        QVERIFY(m_table->headerViewForSection(0));
        QVERIFY(!m_table->headerViewForSection(1));
        // y is 219, 5 points into the first row of section 1, which starts at 214.
        QCOMPARE(m_table->indexPathForRowAtPoint(QPointF(10, 22 + 64 * 3 + 5)), IndexPath::forRowInSection(0, 1));
    }

    void groupedRowsAreInset()
    {
        auto* grouped = new TableView(QRectF(0, 20, 320, 416), TableViewStyle::Grouped);
        m_window->addSubview(grouped);
        Rows data;
        data.sections = {numbered(3), numbered(1)};
        grouped->setDataSource(&data);
        grouped->reloadData();
        TableViewCell* c = grouped->cellForRowAtIndexPath(IndexPath::forRowInSection(0, 1));
        QCOMPARE(c->frame().x(), 10.0);
        // Inset by 10 on both sides: 320 - 20 = 300.
        QCOMPARE(c->frame().width(), 300.0);
        // The position comes from the row's place in its own section. One row alone is Single, and
        // of three the first is Top and the last Bottom.
        QCOMPARE(c->groupPosition(), TableViewCell::GroupPosition::Single);
        QCOMPARE(grouped->cellForRowAtIndexPath(IndexPath::forRowInSection(0, 0))->groupPosition(), TableViewCell::GroupPosition::Top);
        QCOMPARE(grouped->cellForRowAtIndexPath(IndexPath::forRowInSection(2, 0))->groupPosition(), TableViewCell::GroupPosition::Bottom);
        // Sections are 10 points apart at each end.
        QCOMPARE(grouped->rectForRowAtIndexPath(IndexPath::forRowInSection(0, 0)).top(), 10.0);
        // 10 above the first section, 3 * 44 = 132 for its rows, then 10 below it and 10 above the
        // next one: 162.
        QCOMPARE(grouped->rectForRowAtIndexPath(IndexPath::forRowInSection(0, 1)).top(), 10 + 3 * 44 + 10 + 10.0);
    }

    void headerAndFooterViews()
    {
        Rows data;
        data.sections = {numbered(2)};
        auto* header = new View(QRectF(0, 0, 320, 30));
        auto* footer = new View(QRectF(0, 0, 320, 50));
        m_table->setTableHeaderView(header);
        m_table->setTableFooterView(footer);
        m_table->setDataSource(&data);
        m_table->reloadData();
        QCOMPARE(m_table->rectForRowAtIndexPath(IndexPath::forRowInSection(0, 0)).top(), 30.0);
        // The table places the footer itself after the header and two rows, 30 + 88 = 118,
        // whatever position it was created with.
        QCOMPARE(footer->frame(), QRectF(0, 30 + 88, 320, 50));
        QCOMPARE(m_table->contentSize().height(), 30 + 88 + 50.0);
        // Removed, the footer is kept by its owner and the content shrinks.
        m_table->setTableFooterView(nullptr);
        QVERIFY(!footer->parentWidget());
        QCOMPARE(m_table->contentSize().height(), 30 + 88.0);
        // Taken out of the table, the footer has no parent left to delete it, so the test does.
        delete footer;
    }

    void selectionAndAnimatedDeselection_data()
    {
        QTest::addColumn<bool>("animationsOn");
        QTest::newRow("instant") << false;
        QTest::newRow("animated") << true;
    }
    // Runs with and without animations, because the selection must be the same right after the tap
    // either way. Only the fading of the highlight may lag behind.
    void selectionAndAnimatedDeselection()
    {
        QFETCH(bool, animationsOn);
        Animation::setAnimationsEnabled(animationsOn);
        Rows data;
        data.sections = {numbered(5)};
        m_table->setDataSource(&data);
        m_table->setTableDelegate(&data);
        m_table->reloadData();
        TableViewCell* cell = m_table->cellForRowAtIndexPath(IndexPath::forRowInSection(2, 0));
        // A finger's tap: press highlights, release selects, the delegate deselects with animation.
        QTest::mousePress(cell, Qt::LeftButton, {}, QPoint(100, 20));
        QVERIFY(cell->isHighlighted());
        QVERIFY(cell->textLabel()->isHighlighted());
        QTest::mouseRelease(cell, Qt::LeftButton, {}, QPoint(100, 20));
        QCOMPARE(data.selected, (QList<IndexPath>{IndexPath::forRowInSection(2, 0)}));
        QVERIFY(!cell->isSelected());
        QVERIFY(!m_table->indexPathForSelectedRow());
        // Brings a running fade to its end, so the label's highlight can be checked without
        // waiting.
        Animation::finishAll();
        QVERIFY(!cell->textLabel()->isHighlighted());

        // No selection style: no highlight, but the row is still selected.
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        // The style changes only the look. The press leaves the label plain, but the release still
        // reports the row, which makes two selections in all.
        QTest::mousePress(cell, Qt::LeftButton, {}, QPoint(100, 20));
        QVERIFY(!cell->textLabel()->isHighlighted());
        QTest::mouseRelease(cell, Qt::LeftButton, {}, QPoint(100, 20));
        QCOMPARE(data.selected.size(), 2);

        m_table->setAllowsSelection(false);
        // With selection switched off the tap is ignored, so the count stays at 2.
        m_table->tapRowAtIndexPath(IndexPath::forRowInSection(1, 0));
        QCOMPARE(data.selected.size(), 2);
    }

    void selectionStylesAsDrawn_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("blue") << int(TableViewCellSelectionStyle::Blue) << QColor(0x3C, 0x9A, 0xF0);
        QTest::newRow("gray") << int(TableViewCellSelectionStyle::Gray) << QColor(0xD2, 0xD2, 0xD2);
        QTest::newRow("none") << int(TableViewCellSelectionStyle::None) << QColor(Qt::white);
    }
    void selectionStylesAsDrawn()
    {
        QFETCH(int, style);
        QFETCH(QColor, expected);
        Rows data;
        data.sections = {numbered(3)};
        m_table->setDataSource(&data);
        m_table->reloadData();
        TableViewCell* cell = m_table->cellForRowAtIndexPath(IndexPath::forRowInSection(1, 0));
        cell->setSelectionStyle(TableViewCellSelectionStyle(style));
        // Selected directly on the cell and without animation, so the picture taken next already
        // shows the final colours.
        cell->setSelected(true, false);
        const QImage img = cell->grab().toImage();
        const double dpr = img.devicePixelRatio();
        // Near the top of the row, right of the text: the top colour of the selection gradient.
        const QColor c(img.pixel(int(280 * dpr), int(1 * dpr)));
        // Each channel may be off by up to 9, as the row is sampled slightly inside the gradient.
        // A failure prints the colour that was found.
        QVERIFY2(qAbs(c.red() - expected.red()) < 10 && qAbs(c.green() - expected.green()) < 10
                     && qAbs(c.blue() - expected.blue()) < 10,
                 qPrintable(c.name()));
    }

    void accessoryPictures()
    {
        TableViewCell cell(TableViewCellStyle::Default, QStringLiteral("x"));
        QCOMPARE(cell.accessoryImageName(), QString());
        cell.setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        QCOMPARE(cell.accessoryImageName(), QStringLiteral("table_disclosure.png"));
        cell.setSelected(true);
        QCOMPARE(cell.accessoryImageName(), QStringLiteral("table_disclosure_highlighted.png"));
        auto* custom = new View(QRectF(0, 0, 30, 20));
        // A view of its own takes the place of the accessory type, so no image name is reported
        // any more although the type is still set.
        cell.setAccessoryView(custom);
        QCOMPARE(cell.accessoryImageName(), QString());
        // 10 points from the right edge and centred in a row of 44: x = 320 - 10 - 30 = 280, y =
        // (44 - 20) / 2 = 12. The content has to end at or before 280.
        QCOMPARE(custom->frame(), QRectF(320 - 10 - 30, 12, 30, 20));
        QVERIFY(cell.contentView()->frame().right() <= custom->frame().left());
    }

    void cellStylesLayOutTheirLabels()
    {
        TableViewCell value1(TableViewCellStyle::Value1, QString());
        value1.textLabel()->setText(QStringLiteral("学费"));
        value1.detailTextLabel()->setText(QStringLiteral("42000"));
        // Marks the cell and lays it out at once. Otherwise the frames would wait for the event
        // loop and the checks would read the old ones.
        value1.setNeedsLayout();
        value1.layoutIfNeeded();
        QVERIFY(value1.detailTextLabel()->frame().left() > value1.textLabel()->frame().right());
        QCOMPARE(value1.detailTextLabel()->textAlignment(), TextAlignment::Right);
        TableViewCell subtitle(TableViewCellStyle::Subtitle, QString());
        subtitle.setFrame(QRectF(0, 0, 320, 60));
        subtitle.textLabel()->setText(QStringLiteral("学校简介"));
        subtitle.detailTextLabel()->setText(QStringLiteral("简介"));
        subtitle.setNeedsLayout();
        subtitle.layoutIfNeeded();
        QVERIFY(subtitle.detailTextLabel()->frame().top() >= subtitle.textLabel()->frame().bottom());
        TableViewCell plain(TableViewCellStyle::Default, QString());
        // The default style has no detail label, so code that serves several styles must check for
        // null.
        QVERIFY(!plain.detailTextLabel());
    }

    // A reused cell shows the layout of its new row, whatever changed from the last one.
    void reusedCellsAreLaidOutForTheirNewRow_data()
    {
        // The style travels as an int and is cast back in the test.
        QTest::addColumn<int>("style");
        QTest::addColumn<RowLook>("from");
        QTest::addColumn<RowLook>("to");
        const RowLook shortTitle{QStringLiteral("2014年度"), QStringLiteral("第7名"), QString()};
        const RowLook longTitle{QStringLiteral("麻省理工学院的历年排名"), QStringLiteral("第1名"), QString()};
        const RowLook longDetail{QStringLiteral("软件更新"), QStringLiteral("版本: 10.20.300"), QString()};
        const RowLook noDetail{QStringLiteral("数据更新"), QString(), QString()};
        const RowLook pictured{QStringLiteral("用户反馈"), QStringLiteral("意见"), QStringLiteral("more_setting_feedback_icon.png")};
        const RowLook arrow{QStringLiteral("关于我们"), QStringLiteral("简介"), QString(), TableViewCellAccessoryType::DisclosureIndicator};
        const struct {
            const char* name;
            TableViewCellStyle style;
        } styles[] = {{"default", TableViewCellStyle::Default}, {"value1", TableViewCellStyle::Value1},
                      {"value2", TableViewCellStyle::Value2}, {"subtitle", TableViewCellStyle::Subtitle}};
        // Nine changes in each of four styles give 36 rows. Most things appear in one row and
        // vanish in another, since a cell can keep too much of its old layout as well as miss
        // something new.
        for (const auto& st : styles) {
            const int style = int(st.style);
            QTest::addRow("%s: title grows", st.name) << style << shortTitle << longTitle;
            QTest::addRow("%s: title shrinks", st.name) << style << longTitle << shortTitle;
            QTest::addRow("%s: detail grows", st.name) << style << shortTitle << longDetail;
            QTest::addRow("%s: detail goes", st.name) << style << longDetail << noDetail;
            QTest::addRow("%s: detail comes", st.name) << style << noDetail << longDetail;
            QTest::addRow("%s: picture comes", st.name) << style << shortTitle << pictured;
            QTest::addRow("%s: picture goes", st.name) << style << pictured << longTitle;
            QTest::addRow("%s: accessory comes", st.name) << style << longTitle << arrow;
            QTest::addRow("%s: accessory goes", st.name) << style << arrow << longDetail;
        }
    }
    void reusedCellsAreLaidOutForTheirNewRow()
    {
        QFETCH(int, style);
        QFETCH(RowLook, from);
        QFETCH(RowLook, to);
        // One row in view at a time: scrolling down one row hands the first row's cell to the second.
        m_table->setFrame(QRectF(0, 20, 320, 44));
        Looks data;
        data.style = TableViewCellStyle(style);
        data.rows = {from, to};
        m_table->setDataSource(&data);
        m_table->reloadData();
        TableViewCell* cell = m_table->cellForRowAtIndexPath({0, 0});
        QVERIFY(cell);
        QCoreApplication::processEvents(); // the first row settles in its own layout
        m_table->setContentOffset(QPointF(0, 44));
        // Braces take the section first and then the row, the other way round from
        // forRowInSection. This is row 1 of section 0.
        QCOMPARE(m_table->cellForRowAtIndexPath({0, 1}), cell);
        QCOMPARE(data.created.size(), 1);

        // A cell that never showed another row gives the expected layout. It gets the same frame,
        // as the labels depend on the width.
        TableViewCell fresh(TableViewCellStyle(style), QStringLiteral("Look"));
        fresh.setFrame(cell->frame());
        Looks::configure(&fresh, to);
        fresh.setNeedsLayout();
        fresh.layoutIfNeeded();
        QCOMPARE(standardFrames(cell), standardFrames(&fresh));
        // Equal frames could still hold text broken for the old width, so the lines as shown are
        // compared too.
        QCOMPARE(cell->textLabel()->displayedLines(), fresh.textLabel()->displayedLines());

        // Changed while it shows, it is marked for layout at once and laid out before it is drawn.
        cell->textLabel()->setText(from.title);
        QVERIFY(cell->needsLayout());
        RowLook retitled = to;
        retitled.title = from.title;
        Looks::configure(&fresh, retitled);
        fresh.setNeedsLayout();
        fresh.layoutIfNeeded();
        // The layout is not forced here: the event loop has to bring it about, as it does in a
        // running program.
        QTRY_VERIFY(!cell->needsLayout());
        QCOMPARE(standardFrames(cell), standardFrames(&fresh));
    }

    void deletionFadesTheRowAndMovesTheRest_data()
    {
        QTest::addColumn<bool>("animationsOn");
        QTest::newRow("instant") << false;
        QTest::newRow("animated") << true;
    }
    void deletionFadesTheRowAndMovesTheRest()
    {
        QFETCH(bool, animationsOn);
        Animation::setAnimationsEnabled(animationsOn);
        Rows data;
        data.sections = {numbered(20)};
        data.editable = true;
        m_table->setDataSource(&data);
        m_table->setTableDelegate(&data);
        m_table->reloadData();
        // Both cells are fetched before the deletion, because afterwards the same index paths
        // stand for other rows.
        TableViewCell* gone = m_table->cellForRowAtIndexPath(IndexPath::forRowInSection(2, 0));
        TableViewCell* below = m_table->cellForRowAtIndexPath(IndexPath::forRowInSection(3, 0));
        // The data changes first and the table is told next, so the 20 rows less one agree with
        // the count the table gets.
        data.sections[0].removeAt(2);
        m_table->deleteRowsAtIndexPaths({IndexPath::forRowInSection(2, 0)}, TableViewRowAnimation::Fade);
        QCOMPARE(m_table->numberOfRowsInSection(0), 19);
        // The row below takes the deleted row's place (its frame animates there).
        QCOMPARE(m_table->cellForRowAtIndexPath(IndexPath::forRowInSection(2, 0)), below);
        QCOMPARE(below->textLabel()->text(), QStringLiteral("第3行"));
        Animation::finishAll();
        // Row 2 starts at 2 * 44 = 88, where the cell below has to arrive.
        QCOMPARE(below->frame().top(), 88.0);
        // The deleted row's cell went back to the pool (and may show another row now).
        QVERIFY(gone->isHidden() || gone->textLabel()->text() != QStringLiteral("第2行"));
        // The fade must not leave its mark on the pooled cell, or the next row to use it would be
        // invisible.
        QCOMPARE(gone->alpha(), 1.0);
        QCOMPARE(m_table->contentSize().height(), 19 * 44.0);
        QCOMPARE(texts(m_table->visibleCells()).mid(0, 4),
                 (QStringList{"第0行", "第1行", "第3行", "第4行"}));
        // The gap at the bottom is filled by one more row, so ten are in view again.
        QCOMPARE(m_table->visibleCells().size(), 10);
    }

    void deletionThatDisagreesWithTheDataSourceReloads()
    {
        Rows data;
        data.sections = {numbered(5)};
        m_table->setDataSource(&data);
        m_table->reloadData();
        // The data source did not drop the row: the table shows what the data source says.
        m_table->deleteRowsAtIndexPaths({IndexPath::forRowInSection(1, 0)}, TableViewRowAnimation::Fade);
        QCOMPARE(m_table->numberOfRowsInSection(0), 5);
        QCOMPARE(texts(m_table->visibleCells()), numbered(5));
    }

    // A data source that shrank without a reload, then a new frame (a screen coming back with an
    // empty search result): the rows that are gone lose their cells instead of being placed.
    void layoutAfterTheDataShrankReloads()
    {
        Rows data;
        data.sections = {numbered(8)};
        m_table->setDataSource(&data);
        m_table->reloadData();
        // 8 * 44 = 352 fits in 416, so all the rows hold cells before the data shrinks.
        QCOMPARE(m_table->visibleCells().size(), 8);
        data.sections = {numbered(1)};
        // The new height is what sets off the layout. It has to ask for the counts again, as
        // placing rows 1 to 7 would ask the data source for texts that no longer exist.
        m_table->setFrame(QRectF(0, 20, 320, 380));
        QCOMPARE(texts(m_table->visibleCells()), numbered(1));
        // Now even the section is gone, so the table must cope with none at all. Going back to 416
        // makes the frame change once more.
        data.sections = {};
        m_table->setFrame(QRectF(0, 20, 320, 416));
        QVERIFY(m_table->visibleCells().isEmpty());
    }

    void editingModeDeletesThroughTheDataSource()
    {
        Rows data;
        data.sections = {numbered(6)};
        data.editable = true;
        m_table->setDataSource(&data);
        m_table->setTableDelegate(&data);
        m_table->reloadData();
        m_table->setEditing(true, false);
        TableViewCell* cell = m_table->cellForRowAtIndexPath(IndexPath::forRowInSection(1, 0));
        QVERIFY(cell->isEditing());
        QVERIFY(cell->deleteControl()->isVisible());
        // The content moves 32 points aside to make room for the delete control.
        QCOMPARE(cell->contentView()->frame().left(), 32.0);
        // Tapping rows does not select in editing mode.
        m_table->tapRowAtIndexPath(IndexPath::forRowInSection(0, 0));
        QVERIFY(data.selected.isEmpty());
        // Sends the action a tap would send. This first step only brings up the confirmation, and
        // nothing is deleted yet.
        static_cast<Button*>(cell->deleteControl())->sendActionsForControlEvents(ControlEventTouchUpInside);
        QVERIFY(cell->showsDeleteConfirmation());
        QCOMPARE(cell->deleteConfirmationButton()->currentTitle(), QStringLiteral("删除"));
        QCOMPARE(m_table->indexPathShowingDeleteConfirmation(), IndexPath::forRowInSection(1, 0));
        // The second step goes through the data source, which removes the row and then tells the
        // table. The path it records is the row's index before the removal.
        cell->deleteConfirmationButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        QCOMPARE(data.committed, (QList<IndexPath>{IndexPath::forRowInSection(1, 0)}));
        QCOMPARE(texts(m_table->visibleCells()), (QStringList{"第0行", "第2行", "第3行", "第4行", "第5行"}));
        // Leaving editing mode takes the controls away.
        m_table->setEditing(false, false);
        for (TableViewCell* c : m_table->visibleCells())
            QVERIFY(!c->isEditing());
    }

    void swipeToDeleteWithItsOwnTitle()
    {
        Rows data;
        data.sections = {numbered(4)};
        data.editable = true;
        data.deleteTitle = QStringLiteral("取消订阅");
        m_table->setDataSource(&data);
        m_table->setTableDelegate(&data);
        m_table->reloadData();
        TableViewCell* cell = m_table->cellForRowAtIndexPath(IndexPath::forRowInSection(0, 0));
        // A horizontal drag over the row: the mouse as a finger.
        QTest::mousePress(cell, Qt::LeftButton, {}, QPoint(250, 20));
        QMouseEvent move(QEvent::MouseMove, QPointF(200, 22), cell->mapToGlobal(QPointF(200, 22)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cell, &move);
        QTest::mouseRelease(cell, Qt::LeftButton, {}, QPoint(200, 22));
        QVERIFY(cell->showsDeleteConfirmation());
        QCOMPARE(cell->deleteConfirmationButton()->currentTitle(), QStringLiteral("取消订阅"));
        QVERIFY(data.selected.isEmpty());
        // A tap elsewhere only takes the button away.
        m_table->tapRowAtIndexPath(IndexPath::forRowInSection(2, 0));
        QVERIFY(!cell->showsDeleteConfirmation());
        QVERIFY(data.selected.isEmpty());
        // Rows the data source does not let go of do not swipe.
        data.editable = false;
        // The table asks the data source before each swipe and reports by its result whether the
        // button came up.
        QVERIFY(!m_table->swipeToDeleteRowAtIndexPath(IndexPath::forRowInSection(1, 0)));
        data.editable = true;
        QVERIFY(m_table->swipeToDeleteRowAtIndexPath(IndexPath::forRowInSection(1, 0)));
        // Commits without pressing the button but takes the same way through the data source, so
        // row 1 leaves the list.
        m_table->commitDeletionOfRowAtIndexPath(IndexPath::forRowInSection(1, 0));
        QCOMPARE(data.sections[0], (QStringList{"第0行", "第2行", "第3行"}));
    }

    void draggingScrollsAndCancelsTheRowTouch()
    {
        Rows data;
        data.sections = {numbered(50)};
        m_table->setDataSource(&data);
        m_table->setTableDelegate(&data);
        m_table->reloadData();
        TableViewCell* cell = m_table->cellForRowAtIndexPath(IndexPath::forRowInSection(3, 0));
        const QPoint start(100, 20);
        // The finger stays where it is on the screen while the content moves under it.
        const QPointF globalStart = cell->mapToGlobal(QPointF(start));
        QTest::mousePress(cell, Qt::LeftButton, {}, start);
        QVERIFY(cell->isHighlighted());
        for (int dy = 10; dy <= 100; dy += 10) {
            const QPointF global = globalStart - QPointF(0, dy);
            // The cell moves with the content, so its local point is worked out again for each
            // event. A fixed local point would drift along with the cell.
            QMouseEvent move(QEvent::MouseMove, cell->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(cell, &move);
        }
        QCOMPARE(m_table->contentOffset().y(), 100.0);
        // The press had highlighted the row. Once the table starts to scroll it takes the touch
        // away, so the release below selects nothing.
        QVERIFY(!cell->isHighlighted());
        QVERIFY(m_table->isDragging());
        QVERIFY(m_table->contentOffset().y() > 50);
        QTest::mouseRelease(cell, Qt::LeftButton, {}, QPoint(100, -80));
        QVERIFY(data.selected.isEmpty());
        QVERIFY(!m_table->isDragging());
    }

    void hiddenTableAndBackgroundView()
    {
        Rows data;
        data.sections = {numbered(3)};
        // Created without a size: the table stretches it over its whole area. Being first among
        // the subviews keeps it behind the cells.
        auto* bg = new View(QRectF());
        m_table->setBackgroundView(bg);
        m_table->setDataSource(&data);
        m_table->reloadData();
        QCOMPARE(bg->frame(), QRectF(0, 0, 320, 416));
        QCOMPARE(m_table->subviews().first(), bg);
        m_table->setHidden(true);
        QVERIFY(!m_table->isVisible());
        // A reload while hidden still builds the cells, so a table can be filled before its screen
        // is shown.
        m_table->reloadData();
        QCOMPARE(m_table->visibleCells().size(), 3);
    }

private:
    std::unique_ptr<testing::TestHome> m_home;
    std::unique_ptr<Window> m_window;
    TableView* m_table = nullptr;
};

// Supplies main and the application object. The moc file below belongs to the test class, which is
// defined in this source file and has Q_OBJECT.
QTEST_MAIN(TestTableView)
#include "tst_TableView.moc"
