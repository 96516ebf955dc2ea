// The form kit: rows from elements, values gathered under their keys, the table kept clear of
// the keyboard, and the wheel picker shown in the keyboard's place.
#include "kit/form/EntryElement.h"
#include "kit/form/FormController.h"
#include "kit/form/LabelElement.h"
#include "kit/form/PickerEntryElement.h"
#include "kit/form/PickerEntryTableViewCell.h"
#include "kit/form/PickerView.h"
#include "kit/form/RootElement.h"
#include "kit/form/Section.h"
#include "kit/form/TextElement.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <memory>

using namespace kit::form;
using namespace kit::ui;

namespace {

// A wheel of "A0".."A<n-1>" and, when asked, a second of "B0".."B3"; the choices are recorded.
class Wheels : public PickerViewDataSource, public PickerViewDelegate {
public:
    // Applies to the first wheel alone, the second always having 4 rows. A test lowers it to 3 and
    // reloads to see what becomes of a choice that no longer exists.
    int rows = 10;
    int components = 1;
    // Holds pairs of row and component in the order they were told. Tests compare the whole list,
    // so a call too many shows up as surely as one that is missing.
    QList<QPair<int, int>> picked;
    int numberOfComponentsInPickerView(PickerView*) override { return components; }
    int pickerViewNumberOfRowsInComponent(PickerView*, int c) override { return c == 0 ? rows : 4; }
    QString pickerViewTitleForRowForComponent(PickerView*, int row, int c) override
    {
        return QStringLiteral("%1%2").arg(c == 0 ? QLatin1Char('A') : QLatin1Char('B')).arg(row);
    }
    // Two wheels of 120 take 240 of a picker 320 wide, which leaves 80 for the gap and the
    // margins.
    double pickerViewWidthForComponent(PickerView*, int) override { return 120; }
    // The unit behind the offsets in wheelsByTouch: 50 points of travel are one row and 100 are
    // two.
    double pickerViewRowHeightForComponent(PickerView*, int) override { return 50; }
    void pickerViewDidSelectRowInComponent(PickerView*, int row, int c) override { picked.append({row, c}); }
};

// Keeps the chosen row in value. The picker opens on the row that rowForCurrentValueInComponent
// returns, and didPickRowInComponent writes the new row back, so value outlives the picker itself.
class ColourCell : public PickerEntryTableViewCell {
public:
    using PickerEntryTableViewCell::PickerEntryTableViewCell;
    int value = 0;
    int numberOfComponentsInPickerView(PickerView*) override { return 1; }
    int pickerViewNumberOfRowsInComponent(PickerView*, int) override { return 3; }
    QString pickerViewTitleForRowForComponent(PickerView*, int row, int) override { return QString::number(row); }
    int rowForCurrentValueInComponent(int) override { return value; }
    void didPickRowInComponent(int row, int) override { value = row; }
};

// Has no value of its own: both the description and the gathered value are read from the cell.
// Before a cell exists the description is empty and no key is added to the object.
class ColourElement : public PickerEntryElement {
public:
    using PickerEntryElement::PickerEntryElement;
    // The static_cast holds because makeCell creates nothing but a ColourCell. A null cell passes
    // through it as null, so callers check the result or make sure first that the row has been
    // shown.
    ColourCell* colourCell() const { return static_cast<ColourCell*>(cell()); }
    QString valueDescription() const override { return colourCell() ? QString::number(colourCell()->value) : QString(); }
    void fetchValueIntoObject(QVariantMap& object) const override
    {
        if (colourCell())
            object.insert(key(), colourCell()->value);
    }

protected:
    TableViewCell* makeCell(const QString& id) override { return new ColourCell(id); }
};

// Delivers one left-button event straight to the widget and returns after it has been handled, so
// the result can be checked on the next line. It serves for moves too, as the type is passed in.
void press(QWidget* w, const QPointF& p, QEvent::Type type)
{
    // The buttons argument is the state after the event: none is held once the button is released,
    // while a press or a move reports the left one as down.
    QMouseEvent e(type, p, w->mapToGlobal(p), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

// Each test builds its own form in its own window through showForm, and cleanup takes it down
// again. The keyboard is a shared object, so its first responder and simulated height have to be
// put back between tests.
class tst_FormKit : public QObject {
    Q_OBJECT
    std::unique_ptr<Window> m_window;
    NavigationController* m_nav = nullptr;

    // Section 0 holds the paragraph. Section 1 holds the entries with keys k0, k1 and so on, then
    // the label, then the colour row. With 3 entries the label is at {1, 3}, the colour at {1, 4},
    // and the section has 5 rows. Tests that change the row order here must change their index
    // paths too.
    FormController* showForm(int entries)
    {
        auto* root = new RootElement(QStringLiteral("表单"));
        auto* intro = new Section;
        intro->addElement(new TextElement(QStringLiteral("一段很长的说明文字, 需要折成好几行才能放得下, 所以这一行比别的行要高一些.")));
        root->addSection(intro);
        auto* s = new Section(QStringLiteral("信息"));
        for (int i = 0; i < entries; ++i)
            s->addElement(new EntryElement(QStringLiteral("项目%1").arg(i), QString(), QString(), QStringLiteral("k%1").arg(i)));
        auto* label = new LabelElement(QStringLiteral("学校"), QStringLiteral("请选择"));
        // The label gets a key so that rowsAndGatheredValues can show it is left out of the values
        // for being a label, not for lacking a key.
        label->setKey(QStringLiteral("school"));
        s->addElement(label);
        s->addElement(new ColourElement(QStringLiteral("颜色"), QStringLiteral("colour")));
        root->addSection(s);
        auto* form = new FormController(root);
        form->setResizeWhenKeyboardPresented(true);
        m_window = std::make_unique<Window>();
        m_nav = new NavigationController(form);
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
        // Handles the pending show and layout events, since the tests read cells and frames as
        // soon as the form is returned.
        QApplication::processEvents();
        return form;
    }

    // Compares in content coordinates. The visible band starts at the content offset and ends at
    // the table's height less the bottom inset: with offset 100, height 400 and inset 216 it is
    // 100 to 284, so a row from 240 to 284 still counts. Half a point at either end absorbs
    // rounding.
    static bool rowVisible(TableView* table, const IndexPath& ip)
    {
        const QRectF r = table->rectForRowAtIndexPath(ip);
        const double top = table->contentOffset().y();
        return r.top() >= top - 0.5 && r.bottom() <= top + table->bounds().height() - table->contentInset().bottom() + 0.5;
    }

private slots:
    // With animations off, scrolls and insets are at their final values when the next line checks
    // them.
    void initTestCase() { Animation::setAnimationsEnabled(false); }
    // The order matters: editing ends while the text field still exists, then the keyboard height
    // is reset, and the window goes last.
    void cleanup()
    {
        if (TextField* f = Keyboard::shared()->firstResponder())
            f->resignFirstResponder();
        Keyboard::shared()->setSimulatedHeight(0);
        m_window.reset();
        // Objects given to deleteLater would otherwise wait for an event loop. Sending their
        // delete events here keeps them from lingering into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void rowsAndGatheredValues()
    {
        FormController* form = showForm(3);
        QCOMPARE(form->title(), QStringLiteral("表单"));
        TableView* table = form->tableView();
        QCOMPARE(table->style(), TableViewStyle::Grouped);
        QCOMPARE(table->numberOfSections(), 2);
        // Three entries, the label and the colour row.
        QCOMPARE(table->numberOfRowsInSection(1), 5);
        QVERIFY(table->rectForRowAtIndexPath({0, 0}).height() > 44); // the paragraph's height
        auto* first = qobject_cast<EntryElement*>(form->root()->elementWithKey(QStringLiteral("k0")));
        auto* cell = qobject_cast<EntryTableViewCell*>(first->cell());
        QVERIFY(cell);
        // The fields of a section line up after its widest title.
        auto* third = qobject_cast<EntryTableViewCell*>(form->root()->elementWithKey(QStringLiteral("k2"))->cell());
        QCOMPARE(cell->textField()->frame().left(), third->textField()->frame().left());
        QVERIFY(cell->textField()->frame().left() > cell->textLabel()->frame().right());
        // The text goes into the field and not into the element, so the value gathered below must
        // have come by way of the cell.
        cell->textField()->setText(QStringLiteral("甲"));
        QVariantMap values;
        form->fetchValuesIntoObject(values);
        QCOMPARE(values.value(QStringLiteral("k0")).toString(), QStringLiteral("甲"));
        QVERIFY(!values.contains(QStringLiteral("k1")));     // empty
        QVERIFY(!values.contains(QStringLiteral("school"))); // a label shows, it gathers nothing
        QCOMPARE(values.value(QStringLiteral("colour")).toInt(), 0);
    }

    // Scrolls the first entry out of sight and back. It must keep the same cell object and its
    // text, and that text must not turn up in another entry, as it would if cells were handed from
    // row to row.
    void cellsStayWithTheirElementsWhileScrolling()
    {
        FormController* form = showForm(20);
        TableView* table = form->tableView();
        auto* first = qobject_cast<EntryElement*>(form->root()->elementWithKey(QStringLiteral("k0")));
        auto* cell = qobject_cast<EntryTableViewCell*>(first->cell());
        cell->textField()->setText(QStringLiteral("留下"));
        // Row 20 is the label, just after entries 0 to 19, so the first entry is far off the
        // screen by then.
        table->scrollToRowAtIndexPath({1, 20}, TableViewScrollPosition::Bottom, false);
        QApplication::processEvents();
        table->scrollToRowAtIndexPath({1, 0}, TableViewScrollPosition::Top, false);
        QApplication::processEvents();
        QCOMPARE(first->cell(), cell);
        QCOMPARE(cell->textField()->text(), QStringLiteral("留下"));
        for (int i = 1; i < 20; ++i) {
            auto* e = qobject_cast<EntryElement*>(form->root()->elementWithKey(QStringLiteral("k%1").arg(i)));
            // An entry that has not been shown may have no cell yet, and there is nothing to
            // compare for it.
            if (auto* c = qobject_cast<EntryTableViewCell*>(e->cell()))
                QCOMPARE(c->textField()->text(), QString());
        }
    }

    // The same checks run for both heights. At 0 the accessory bar is what remains for the table
    // to clear.
    void tableKeepsClearOfTheKeyboard_data()
    {
        QTest::addColumn<double>("keyboard");
        QTest::newRow("desktop (accessory only)") << 0.0;
        QTest::newRow("phone keyboard") << 216.0;
    }
    void tableKeepsClearOfTheKeyboard()
    {
        QFETCH(double, keyboard);
        Keyboard::shared()->setSimulatedHeight(keyboard);
        FormController* form = showForm(12);
        TableView* table = form->tableView();
        // Taken before editing starts, to prove afterwards that the table's height is what it was.
        const double full = table->frame().height();
        // The last of the 12 entries, though not the last row: the label and the colour follow it
        // at rows 12 and 13.
        const IndexPath last{1, 11};
        table->scrollToRowAtIndexPath(last, TableViewScrollPosition::Bottom, false);
        QApplication::processEvents();
        auto* e = qobject_cast<EntryElement*>(form->root()->elementAt(1, 11));
        auto* cell = qobject_cast<EntryTableViewCell*>(e->cell());
        QVERIFY(cell);
        // The bar is added before the tap, so it already counts in the keyboard frame read once
        // editing has begun.
        cell->textField()->addAccessoryBarWithItem(QStringLiteral("完成"));
        table->tapRowAtIndexPath(last);
        QVERIFY(cell->textField()->isEditing());
        const QRectF kb = Keyboard::shared()->frame();
        // Both rectangles must be in window coordinates to be compared. A table ending at 480 with
        // a bottom inset of 216, for example, has to meet a keyboard whose top is at 264.
        const QRectF tableInWindow = table->convertRectToView(table->bounds(), nullptr);
        QCOMPARE(tableInWindow.bottom() - table->contentInset().bottom(), kb.top());
        QVERIFY(rowVisible(table, last));
        cell->textField()->resignFirstResponder();
        QCOMPARE(table->contentInset().bottom(), 0.0);
        QCOMPARE(table->frame().height(), full);
        // With the inset gone, the table may not stay scrolled past its content. Content 700 high
        // in a table of 400 allows an offset of 300 at most, give or take the half point.
        QVERIFY(table->contentOffset().y() <= table->contentSize().height() - full + 0.5);
    }

    void pickerInTheKeyboardsPlace()
    {
        FormController* form = showForm(12);
        TableView* table = form->tableView();
        // A static_cast, as ColourElement has no Q_OBJECT of its own and qobject_cast needs one.
        auto* colour = static_cast<ColourElement*>(form->root()->elementWithKey(QStringLiteral("colour")));
        const IndexPath ip = form->indexPathForElement(colour);
        // Brings the row on screen so that its cell exists, because the next step dereferences
        // colourCell().
        table->scrollToRowAtIndexPath(ip, TableViewScrollPosition::Top, false);
        QApplication::processEvents();
        // Set before the tap and different from 0, so a picker that merely opened on its first row
        // would be caught below.
        colour->colourCell()->value = 2;
        table->tapRowAtIndexPath(ip);
        ColourCell* cell = colour->colourCell();
        PickerView* picker = cell->pickerView();
        QVERIFY(picker);
        QVERIFY(cell->isHighlighted());
        QCOMPARE(picker->selectedRowInComponent(0), 2); // on the current value
        QCOMPARE(picker->window(), m_window.get());
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->frame().bottom(), m_window->bounds().bottom());
        QCOMPARE(Keyboard::shared()->frame().bottom(), m_window->bounds().bottom());
        QVERIFY(rowVisible(table, ip));
        // The clearance rule is the one for typing: the keyboard's frame now stands for the
        // picker, and the table's inset must end at its top.
        QCOMPARE(table->convertRectToView(table->bounds(), nullptr).bottom() - table->contentInset().bottom(),
                 Keyboard::shared()->frame().top());
        // Acts as a user's choice, so it reaches the cell's didPickRowInComponent. Selecting a row
        // with selectRowInComponent, as wheelsByTouch shows, tells the delegate nothing.
        picker->pickRowInComponent(1, 0);
        QCOMPARE(cell->value, 1);
        colour->valueChanged();
        QCOMPARE(cell->detailTextLabel()->text(), QStringLiteral("1"));
        // "完成" ends it and the picker goes.
        QPointer<PickerView> gone(picker);
        cell->endPicking();
        QVERIFY(!cell->pickerView());
        QVERIFY(!cell->isHighlighted());
        // The cell lets go of the picker at once, but the object may live until the event loop has
        // run, so this waits.
        QTRY_VERIFY(!gone);
        QVariantMap values;
        form->fetchValuesIntoObject(values);
        QCOMPARE(values.value(QStringLiteral("colour")).toInt(), 1);
    }

    void wheelsByTouch()
    {
        // Declared before the picker, so it is destroyed after it and the picker's data source and
        // delegate stay valid throughout.
        Wheels wheels;
        wheels.components = 2;
        PickerView picker(QRectF(0, 0, 320, 216));
        picker.setDataSource(&wheels);
        picker.setDelegate(&wheels);
        picker.reloadAllComponents();
        picker.show();
        // The sum checked next is 320 only when the left and right margins are equal. With a gap
        // of 4, for example, the wheels would run from 38 to 282, and 38 + 282 = 320.
        QCOMPARE(picker.rectForComponent(0).width(), 120.0);
        // Two 120-point wheels centred with a small gap.
        QCOMPARE(picker.rectForComponent(0).left() + picker.rectForComponent(1).right(), 320.0);
        picker.selectRowInComponent(5, 0);
        QVERIFY(wheels.picked.isEmpty()); // only a user's choice is told
        const QRectF band = picker.selectionBandForComponent(0);
        QCOMPARE(band.height(), 50.0);
        // A touch one row below the band turns the wheel there.
        const QPointF below(band.center().x(), band.center().y() + 50);
        // Press and release at the same point make a tap, which moves the wheel from row 5 to row
        // 6.
        press(&picker, below, QEvent::MouseButtonPress);
        press(&picker, below, QEvent::MouseButtonRelease);
        QCOMPARE(picker.selectedRowInComponent(0), 6);
        // A drag of two rows down goes two rows back.
        const QPointF from = band.center();
        // From row 6, 100 points of travel at 50 a row give 6 - 2 = 4. The release repeats the
        // last position, so it adds no travel.
        press(&picker, from, QEvent::MouseButtonPress);
        press(&picker, from + QPointF(0, 50), QEvent::MouseMove);
        press(&picker, from + QPointF(0, 100), QEvent::MouseMove);
        press(&picker, from + QPointF(0, 100), QEvent::MouseButtonRelease);
        QCOMPARE(picker.selectedRowInComponent(0), 4);
        // Not past the ends.
        press(&picker, from, QEvent::MouseButtonPress);
        // 2000 points would be 40 rows on from row 4. The wheel stops at 9, the last of its 10
        // rows.
        press(&picker, from + QPointF(0, -2000), QEvent::MouseMove);
        press(&picker, from + QPointF(0, -2000), QEvent::MouseButtonRelease);
        QCOMPARE(picker.selectedRowInComponent(0), 9);
        // One record for each gesture, with the row where the wheel came to rest: neither the rows
        // passed during a drag nor the earlier programmatic choice of 5 may appear.
        QCOMPARE(wheels.picked, (QList<QPair<int, int>>{{6, 0}, {4, 0}, {9, 0}}));
        QCOMPARE(picker.selectedRowInComponent(1), 0);
        // There are components 0 and 1 only, and asking for another gives -1.
        QCOMPARE(picker.selectedRowInComponent(2), -1);
        // Fewer rows after a reload keep the choice inside them.
        wheels.rows = 3;
        // Row 9 no longer exists among 3 rows, so the choice falls back to the last one, 2.
        picker.reloadAllComponents();
        QCOMPARE(picker.selectedRowInComponent(0), 2);
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in a source file and not
// in a header.
QTEST_MAIN(tst_FormKit)
#include "tst_FormKit.moc"
