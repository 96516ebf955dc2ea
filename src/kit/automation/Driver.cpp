/*
 * Works a running widget window as a finger and keyboard would, and reads back what it shows. A
 * query becomes a view by walking the widget tree front to back and testing text, tag, name or
 * picture together with real visibility; the view becomes a point in window coordinates, and a
 * Pointer on the window's handle sends the touch there. Touches that complete end in settle(), so
 * the next lookup sees a finished screen. Failures leave their reason in m_error and return false.
 * A drag left unreleased is remembered in m_pulling and m_pullPoint until endPull() lets go.
 */
#include "kit/automation/Driver.h"

#include "kit/automation/Pointer.h"

#include "kit/overlays/OverlayView.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "kit/web/WebView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QWindow>
#include <cmath>

namespace kit::automation {

namespace {

// Front to back: a widget's children (last added or raised first) lie in front of it.
void frontToBack(QWidget* w, const std::function<bool(QWidget*)>& visit, bool& stop)
{
    // This is the widget's live child list, not a copy, so a visitor must not add, delete or raise
    // widgets during the walk. Visitors here just note what they found, and the callers act on it
    // afterwards.
    const QObjectList& kids = w->children();
    for (auto it = kids.crbegin(); it != kids.crend() && !stop; ++it) {
        if (!(*it)->isWidgetType())
            continue;
        auto* c = static_cast<QWidget*>(*it);
        // Child dialogs are windows with coordinates of their own, and a hidden child takes its
        // whole subtree with it.
        if (c->isWindow() || c->isHidden())
            continue;
        frontToBack(c, visit, stop);
    }
    // The widget itself comes after its children, so a label is offered before the panel that
    // holds it. stop is one flag shared by all levels of the recursion, so a single true from
    // visit ends the whole walk.
    if (!stop && visit(w))
        stop = true;
}

void eachFrontToBack(QWidget* root, const std::function<bool(QWidget*)>& visit)
{
    // Without a window nothing is visited, so the finders come back empty-handed without a check
    // of their own.
    if (!root)
        return;
    bool stop = false;
    frontToBack(root, visit, stop);
}

QString stripPictureName(QString name)
{
    if (name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        name.chop(4);
    if (name.endsWith(QLatin1String("@2x")))
        name.chop(3);
    return name;
}

bool samePicture(const QString& a, const QString& b)
{
    // Two empty names do not count as equal; otherwise an empty query would match views that have
    // no picture.
    return !a.isEmpty() && !b.isEmpty() && stripPictureName(a) == stripPictureName(b);
}

bool isTransparent(const QWidget* w)
{
    // Looks at this widget alone; isVisibleInWindow() asks it again for each ancestor, because a
    // faded parent hides its children too.
    if (auto* v = qobject_cast<const ui::View*>(w); v && v->alpha() < 0.01)
        return true;
    if (auto* e = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect()); e && e->isEnabled() && e->opacity() < 0.01)
        return true;
    return false;
}

// A button's title label: the button answers for it, so a text finds the control.
bool isButtonTitle(const QWidget* w)
{
    auto* b = qobject_cast<const ui::Button*>(w->parentWidget());
    return b && static_cast<const QWidget*>(b->titleLabel()) == w;
}

bool related(const QWidget* a, const QWidget* b)
{
    return a == b || a->isAncestorOf(b) || b->isAncestorOf(a);
}

// Whether a widget hides what lies behind it: views with an opaque background or picture, shown
// pictures, bars,
// and plain widgets (panels, web pages) other than see-through texts. Dimming layers do not.
bool coversWhatIsBehind(const QWidget* c)
{
    // Asked before the background tests, so a dimming layer counts as see-through whatever its own
    // background is.
    if (qobject_cast<const OverlayView*>(c))
        return false;
    if (auto* v = qobject_cast<const ui::View*>(c)) {
        if (qobject_cast<const ui::NavigationBar*>(c) || v->isOpaque())
            return true;
        // Pictures hide what they are drawn over (a guide page, a picture button).
        if (auto* iv = qobject_cast<const ui::ImageView*>(c); iv && !iv->currentImage().isNull())
            return true;
        if (auto* b = qobject_cast<const ui::Button*>(c); b && !b->currentBackgroundImage().isNull())
            return true;
        if (!v->backgroundPatternImage().isNull())
            return true;
        // A nearly solid background is enough: alpha 0.95 covers, 0.5 leaves what is behind
        // readable. No background colour at all covers nothing.
        return v->backgroundColor().isValid() && v->backgroundColor().alphaF() >= 0.9;
    }
    return !qobject_cast<const QLabel*>(c) && !qobject_cast<const QAbstractButton*>(c);
}

} // namespace

Driver::Driver(QWidget* window) : m_window(window) {}

// Looked up afresh on each call in a fixed order: the window given to the constructor, the visible
// key window, the active window, then the first visible top-level one that is not minimized.
// Without a fixed window, the answer can therefore change between two calls when another window
// opens.
QWidget* Driver::window() const
{
    if (m_window)
        return m_window;
    if (ui::Window* k = ui::Window::keyWindow(); k && k->isVisible())
        return k;
    if (QWidget* a = QApplication::activeWindow())
        return a;
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget* t : tops)
        if (t->isVisible() && !t->isMinimized())
            return t;
    return nullptr;
}

bool Driver::fail(const QString& reason)
{
    // Returns false so that callers can write "return fail(...)". Successful calls here do not
    // reset the reason, so it is meaningful right after a false result.
    m_error = reason;
    return false;
}

// --- Reading views ---------------------------------------------------------------------------

QString Driver::textOf(const QWidget* w)
{
    if (!w)
        return {};
    if (auto* l = qobject_cast<const ui::Label*>(w))
        return l->text();
    if (auto* b = qobject_cast<const ui::Button*>(w))
        return b->currentTitle();
    // Markup is reduced to the text a reader sees, so a label holding "<b>Hi</b>" is found as
    // "Hi". Automatic format is judged by Qt's own guess about the text.
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()))
            ? QTextDocumentFragment::fromHtml(l->text()).toPlainText()
            : l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    // An empty field answers with its placeholder, so it can be found by its hint. A field that
    // masks its input gives an empty text instead of what was typed.
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text().isEmpty() ? e->placeholderText() : (e->echoMode() == QLineEdit::Normal ? e->text() : QString());
    if (auto* t = qobject_cast<const QTextEdit*>(w))
        return t->toPlainText();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w))
        return t->toPlainText();
    return {};
}

QString Driver::pictureOf(const QWidget* w)
{
    if (auto* b = qobject_cast<const ui::Button*>(w)) {
        // The foreground picture names the button; the background picture counts when there is no
        // foreground one.
        const QString image = b->currentImageName();
        return image.isEmpty() ? b->currentBackgroundImageName() : image;
    }
    if (auto* iv = qobject_cast<const ui::ImageView*>(w))
        return iv->imageName();
    return {};
}

QString Driver::pictureOf(const QString& query) const { return pictureOf(find(query)); }

bool Driver::isVisibleInWindow(const QWidget* w) const
{
    QWidget* top = window();
    // Being in the same window is also what makes the mapTo() calls below valid, since they need
    // top to be an ancestor of the view or the view itself.
    if (!w || !top || !w->isVisible() || w->window() != top)
        return false;
    if (w->width() <= 0 || w->height() <= 0)
        return false;
    // The part of the view left after clipping by every ancestor.
    QRect visible(w->mapTo(top, QPoint(0, 0)), w->size());
    // Each ancestor cuts the rectangle down to its own bounds. A row at y 500 of height 100, in a
    // list that starts at y 64 and is 480 high, keeps y 500 to 543. A row scrolled out entirely
    // ends up empty and counts as invisible.
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (isTransparent(p))
            return false;
        if (p != w)
            visible &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
        if (p == top)
            break;
    }
    visible &= top->rect();
    if (visible.isEmpty())
        return false;
    // Covered by something drawn in front (a pushed screen, a panel): see coveredAt(). The
    // dimming of an alert or sheet leaves what is beneath it visible.
    return !coveredAt(w, visible.center());
}

bool Driver::coveredAt(const QWidget* w, const QPoint& windowPoint) const
{
    QWidget* top = window();
    bool covered = false;
    // Walks from the front until it meets the view itself; whatever was met earlier lies in front
    // of it and may cover it.
    eachFrontToBack(top, [&](QWidget* c) {
        if (c == w || c == top)
            return true; // reached: nothing in front covers it
        // The view's own descendants come up before it in the walk. They are part of it, so they
        // do not count as cover.
        if (related(c, w) || !coversWhatIsBehind(c))
            return false;
        // The candidate is clipped by its parents as well, so the part of a panel scrolled out of
        // its container covers nothing.
        QRect r(c->mapTo(top, QPoint(0, 0)), c->size());
        for (const QWidget* p = c->parentWidget(); p && p != top; p = p->parentWidget())
            r &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
        if (r.contains(windowPoint) && !isTransparent(c)) {
            covered = true;
            return true;
        }
        return false;
    });
    return covered;
}

// --- Finders ----------------------------------------------------------------------------------

QWidget* Driver::find(const QString& query) const
{
    // "#12" means tag 12 and nothing else: if no visible view has it, the result is null, with no
    // text search. "#abc" is not a number and goes on to the text search, as does a lone "#".
    if (query.size() > 1 && query.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const int tag = query.mid(1).toInt(&ok);
        if (ok)
            return findByTag(tag);
    }
    if (query.size() > 1 && query.startsWith(QLatin1Char('@')))
        return findByName(query.mid(1));
    // Text is tried before pictures, so a caption equal to a picture's name wins.
    if (QWidget* w = findByText(query))
        return w;
    return findByPicture(query);
}

QList<QWidget*> Driver::findAllByText(const QString& text) const
{
    QList<QWidget*> exact, partial;
    // Each text contains the empty string, so an empty query would otherwise match every view with
    // a text.
    if (text.isEmpty())
        return {};
    eachFrontToBack(window(), [&](QWidget* w) {
        if (isButtonTitle(w))
            return false;
        const QString t = textOf(w);
        // The text test comes before the visibility test because the latter walks the tree again
        // in coveredAt().
        if (t.isEmpty() || !t.contains(text))
            return false;
        if (!isVisibleInWindow(w))
            return false;
        (t == text ? exact : partial).append(w);
        return false;
    });
    // Exact matches come first, each group in front-to-back order. For "Save", a button "Save" at
    // the back is listed before a label "Save as" in front of it.
    return exact + partial;
}

QWidget* Driver::findByText(const QString& text) const
{
    const QList<QWidget*> all = findAllByText(text);
    return all.isEmpty() ? nullptr : all.first();
}

QWidget* Driver::findByTag(int tag) const
{
    // 0 is treated as "no tag" and is not searched for.
    if (tag == 0)
        return nullptr;
    QWidget* found = nullptr;
    eachFrontToBack(window(), [&](QWidget* w) {
        auto* v = qobject_cast<ui::View*>(w);
        if (v && v->tag() == tag && isVisibleInWindow(w)) {
            found = w;
            return true;
        }
        return false;
    });
    return found;
}

QWidget* Driver::findByName(const QString& name) const
{
    // Many widgets have no name at all, so an empty name would match the first visible one.
    if (name.isEmpty())
        return nullptr;
    QWidget* found = nullptr;
    eachFrontToBack(window(), [&](QWidget* w) {
        if ((w->objectName() == name || w->accessibleName() == name) && isVisibleInWindow(w)) {
            found = w;
            return true;
        }
        return false;
    });
    return found;
}

QWidget* Driver::findByPicture(const QString& pictureName) const
{
    QWidget* found = nullptr;
    eachFrontToBack(window(), [&](QWidget* w) {
        if (samePicture(pictureOf(w), pictureName) && isVisibleInWindow(w)) {
            found = w;
            return true;
        }
        return false;
    });
    return found;
}

QStringList Driver::visibleTexts() const
{
    QStringList out;
    // The order is front to back, not reading order. Button title labels are left out because the
    // button reports the same text.
    eachFrontToBack(window(), [&](QWidget* w) {
        const QString t = isButtonTitle(w) ? QString() : textOf(w);
        if (!t.isEmpty() && isVisibleInWindow(w))
            out.append(t);
        return false;
    });
    return out;
}

// --- Touches ----------------------------------------------------------------------------------

QPointF Driver::centreInWindow(const QWidget* w) const
{
    QWidget* top = window();
    // Aims at the part that is really shown, so a half-scrolled row is tapped in its visible half.
    // The view must have passed isVisibleInWindow(); for an empty rectangle the middle means
    // nothing.
    QRect visible(w->mapTo(top, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        visible &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
    visible &= top->rect();
    return QRectF(visible).center();
}

QWidget* Driver::deepestAt(const QPoint& p) const
{
    QWidget* top = window();
    if (!top)
        return nullptr;
    // childAt() gives null where the window has no child, and the window itself is then the
    // answer.
    QWidget* hit = top->childAt(p);
    return hit ? hit : top;
}

bool Driver::tap(const QString& query)
{
    QWidget* w = find(query);
    // A page's button of exactly that text wins over a view whose text merely contains it.
    if ((!w || textOf(w) != query) && tapWebText(query))
        return true;
    if (!w)
        return fail(QStringLiteral("nothing visible matches \"%1\"").arg(query));
    return tap(w);
}

// A button or link of a shown web page whose text is the query (an authorization page's "授权").
// The page's own click: the engine draws in a process of its own, out of reach of window events.
bool Driver::tapWebText(const QString& query)
{
    QWidget* top = window();
    if (!top || query.isEmpty() || query.startsWith(u'#') || query.startsWith(u'@'))
        return false;
    // The query goes into the script as a JSON array of one element, which supplies the quotes and
    // escapes, and the script reads it back with [0]. A text such as a"b thus arrives as ["a\"b"]
    // and cannot break the string literal.
    const QString quoted = QString::fromUtf8(QJsonDocument(QJsonArray{query}).toJson(QJsonDocument::Compact));
    const QString script = QStringLiteral(
        "(function(t){var els=document.querySelectorAll('button,a,input[type=submit],input[type=button]');"
        "for(var i=0;i<els.length;i++){var e=els[i];var s=(e.innerText||e.value||'').trim();"
        "var r=e.getBoundingClientRect();"
        "if(s===t&&r.width>0&&r.height>0&&r.bottom>0&&r.top<window.innerHeight){e.click();return 'clicked';}}"
        "return '';})(%1[0])").arg(quoted);
    for (WebView* web : top->findChildren<WebView*>()) {
        if (!isVisibleInWindow(web) || !web->isUserInteractionEnabled())
            continue;
        if (web->stringByEvaluatingJavaScriptFromString(script, 3000) == QLatin1String("clicked")) {
            settle();
            return true;
        }
    }
    return false;
}

bool Driver::tapTag(int tag)
{
    QWidget* w = findByTag(tag);
    if (!w)
        return fail(QStringLiteral("no visible view with tag %1").arg(tag));
    return tap(w);
}

bool Driver::tap(QWidget* w)
{
    if (!w)
        return fail(QStringLiteral("no view to tap"));
    if (!isVisibleInWindow(w))
        return fail(QStringLiteral("the view is not visible"));
    // Checked here because a disabled view would not react to the touch and the tap would look
    // successful. The reason names the view by its text, or by its object name when it has none.
    if (!w->isEnabled())
        return fail(QStringLiteral("\"%1\" is disabled").arg(textOf(w).isEmpty() ? w->objectName() : textOf(w)));
    return tapAt(centreInWindow(w));
}

bool Driver::tapAt(const QPointF& windowPoint)
{
    QWidget* top = window();
    if (!top)
        return fail(QStringLiteral("no window"));
    QWindow* handle = top->windowHandle();
    if (!handle)
        return fail(QStringLiteral("the window is not shown"));
    const QPoint p = windowPoint.toPoint();
    if (!top->rect().contains(p))
        return fail(QStringLiteral("(%1, %2) is outside the window").arg(p.x()).arg(p.y()));
    // The touch is given a window and a point, not the view that was looked up.
    Pointer finger(handle);
    finger.move(p);
    finger.press(p);
    finger.release(p);
    settle();
    return true;
}

bool Driver::drag(const QPointF& from, const QPointF& to, int steps, int milliseconds, bool release)
{
    QWidget* top = window();
    if (!top)
        return fail(QStringLiteral("no window"));
    QWindow* handle = top->windowHandle();
    if (!handle)
        return fail(QStringLiteral("the window is not shown"));
    // At least one step, so the divisions below never divide by zero.
    steps = qMax(1, steps);
    const QPoint a = from.toPoint();
    Pointer finger(handle);
    finger.move(a);
    finger.press(a);
    // Whole milliseconds per step: 64 ms in 8 steps gives 8. With fewer milliseconds than steps
    // the pause is 0 and the moves follow one another at once.
    const int pause = qMax(0, milliseconds / steps);
    for (int i = 1; i <= steps; ++i) {
        if (pause > 0)
            Pointer::wait(pause);
        // Each point is computed from the start, not from the previous point, so rounding does not
        // add up and the last step lands on the end point. Over 100 pixels in 8 steps the finger
        // is at 13, 25, 38 and so on.
        const QPointF p = from + (to - from) * (double(i) / steps);
        finger.move(p.toPoint());
    }
    if (release) {
        finger.release(to.toPoint());
        m_pulling = false;
        settle();
    } else {
        // The button stays pressed and the end point is kept, in window coordinates, for
        // endPull(). Just the waiting events are run here, since settle() would also finish
        // running animations.
        m_pulling = true;
        m_pullPoint = to;
        QApplication::processEvents();
    }
    return true;
}

ui::ScrollView* Driver::frontScrollView(bool wantTable) const
{
    ui::ScrollView* found = nullptr;
    eachFrontToBack(window(), [&](QWidget* w) {
        auto* s = qobject_cast<ui::ScrollView*>(w);
        // Lists with scrolling switched off are passed over, so one lying behind them can be
        // chosen.
        if (!s || !s->isScrollEnabled() || !isVisibleInWindow(s))
            return false;
        if (wantTable && !qobject_cast<ui::TableView*>(s))
            return false;
        found = s;
        return true;
    });
    return found;
}

bool Driver::swipe(SwipeDirection direction, QWidget* target)
{
    const bool horizontal = direction == SwipeDirection::Left || direction == SwipeDirection::Right;
    QWidget* s = target;
    if (!s) {
        // The front-most view that a drag this way moves: a scroll view, a map.
        eachFrontToBack(window(), [&](QWidget* w) {
            auto* v = qobject_cast<ui::View*>(w);
            if (!v || !v->takesDrags(horizontal) || !isVisibleInWindow(v))
                return false;
            s = v;
            return true;
        });
    }
    if (!s)
        return fail(QStringLiteral("no visible view moves %1 when dragged").arg(horizontal ? "sideways" : "up or down"));
    QWidget* top = window();
    QRect area(s->mapTo(top, QPoint(0, 0)), s->size());
    area &= top->rect();
    const QPointF c = QRectF(area).center();
    // The finger travels 70% of the width or 60% of the height, centred on the view. In an area
    // 320 wide a left swipe runs from x 272 to x 48.
    const double dx = area.width() * 0.35, dy = area.height() * 0.3;
    QPointF from = c, to = c;
    switch (direction) {
    case SwipeDirection::Left: from.rx() += dx; to.rx() -= dx; break;
    case SwipeDirection::Right: from.rx() -= dx; to.rx() += dx; break;
    case SwipeDirection::Up: from.ry() += dy; to.ry() -= dy; break;
    case SwipeDirection::Down: from.ry() -= dy; to.ry() += dy; break;
    }
    // Quick enough to glide on after the release.
    if (!drag(from, to, 8, 64, true))
        return false;
    QPointer<ui::ScrollView> guard(qobject_cast<ui::ScrollView*>(s));
    // Ends at once for a view that is not a scroll view, and also when the view is deleted while
    // events run. Running out of time is not an error; the swipe still counts as done.
    waitFor([&] { return !guard || !guard->isDecelerating(); }, 3000);
    settle();
    return true;
}

bool Driver::pull(QWidget* table, double distance, bool release)
{
    ui::ScrollView* s = qobject_cast<ui::ScrollView*>(table);
    // The front-most table stands in when no widget is given. A given widget that is not a scroll
    // view is refused rather than replaced.
    if (!s && !table)
        s = frontScrollView(true);
    if (!s)
        return fail(QStringLiteral("no visible table to pull"));
    QWidget* top = window();
    QRect area(s->mapTo(top, QPoint(0, 0)), s->size());
    area &= top->rect();
    if (area.height() < 20)
        return fail(QStringLiteral("the table is too small to pull"));
    // A list pulled past its top follows the finger by half, so the finger goes twice as far.
    const double finger = distance * 2 + QApplication::startDragDistance() + 2;
    const QPointF from(area.center().x(), area.top() + 8);
    QPointF to(from.x(), from.y() + finger);
    // The finger stays inside the window, so a table low on the screen may be pulled less far than
    // asked.
    to.setY(qMin(to.y(), double(top->height() - 2)));
    // Slowly, so that nothing glides after the release.
    return drag(from, to, 24, 360, release);
}

bool Driver::endPull()
{
    // Needs an earlier drag() or pull() with release set to false; a second call without a new
    // pull fails.
    if (!m_pulling)
        return fail(QStringLiteral("no pull in progress"));
    QWidget* top = window();
    if (!top || !top->windowHandle())
        return fail(QStringLiteral("the window is not shown"));
    Pointer::wait(120); // held still: no speed at the release
    Pointer finger(top->windowHandle());
    // This is a new Pointer, not the one that pressed, so it is brought to the remembered point
    // before it lets go.
    finger.move(m_pullPoint.toPoint());
    finger.release(m_pullPoint.toPoint());
    m_pulling = false;
    settle();
    return true;
}

bool Driver::type(const QString& text)
{
    QWidget* top = window();
    if (!top)
        return fail(QStringLiteral("no window"));
    // A window remembers its focus widget even while it is not the active one, so it is asked
    // before the application.
    QWidget* focus = top->focusWidget();
    if (!focus)
        focus = QApplication::focusWidget();
    if (!focus || focus->window() != top || !focus->isVisible())
        return fail(QStringLiteral("no text field has the focus"));
    // A compound control can hand its focus to an inner editor, and that editor is the one that
    // takes the text.
    if (QWidget* proxy = focus->focusProxy())
        focus = proxy;
    if (!focus->testAttribute(Qt::WA_InputMethodEnabled))
        return fail(QStringLiteral("the focused view takes no text"));
    auto* line = qobject_cast<QLineEdit*>(focus);
    const QString before = line ? line->text() : QString();
    QInputMethodEvent event;
    // The whole text is committed in one event, as an input method does, so characters without a
    // key of their own can be typed too.
    event.setCommitString(text);
    QApplication::sendEvent(focus, &event);
    if (line && line->text() == before && !text.isEmpty()) {
        // A field that takes no input-method text (a validator, read-only): say so.
        if (line->isReadOnly())
            return fail(QStringLiteral("the text field is read-only"));
        // Second attempt, directly at the cursor and still subject to the field's validator and
        // length limit. Refusal can be noticed for a QLineEdit; for other editors the event is
        // taken as having worked.
        line->insert(text);
        if (line->text() == before)
            return fail(QStringLiteral("the text field refused \"%1\"").arg(text));
    }
    settle();
    return true;
}

// --- Waiting ----------------------------------------------------------------------------------

void Driver::wait(int milliseconds)
{
    // Zero or less does not pause, but still lets waiting events run once.
    if (milliseconds > 0)
        Pointer::wait(milliseconds);
    else
        QApplication::processEvents();
}

bool Driver::waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    // Negative times become 0, because QDeadlineTimer takes a negative value to mean that it never
    // expires.
    QDeadlineTimer deadline(qMax(0, timeoutMs));
    for (;;) {
        QApplication::processEvents();
        // Tested before the deadline, so the condition is checked at least once even with a time
        // of 0, and once more after the last pause.
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        Pointer::wait(10);
    }
}

bool Driver::waitForText(const QString& text, int timeoutMs)
{
    if (waitFor([&] { return hasText(text); }, timeoutMs))
        return true;
    return fail(QStringLiteral("\"%1\" did not appear within %2 ms").arg(text).arg(timeoutMs));
}

bool Driver::waitForNoText(const QString& text, int timeoutMs)
{
    // Succeeds at once if the text was not shown to begin with.
    if (waitFor([&] { return !hasText(text); }, timeoutMs))
        return true;
    return fail(QStringLiteral("\"%1\" is still shown after %2 ms").arg(text).arg(timeoutMs));
}

// --- Navigation -------------------------------------------------------------------------------

ui::NavigationController* Driver::frontNavigationController() const
{
    auto* w = qobject_cast<ui::Window*>(window());
    if (!w)
        return nullptr;
    ui::ViewController* front = w->frontViewController();
    if (!front)
        return nullptr;
    // The front controller may itself be the navigation controller, hold one among its
    // descendants, or sit inside one; they are tried in that order.
    if (auto* nav = qobject_cast<ui::NavigationController*>(front))
        return nav;
    if (auto* nav = front->findChild<ui::NavigationController*>())
        return nav;
    return front->navigationController();
}

bool Driver::back()
{
    // The front-most bar that shows a left item.
    ui::NavigationBar* bar = nullptr;
    eachFrontToBack(window(), [&](QWidget* w) {
        auto* b = qobject_cast<ui::NavigationBar*>(w);
        if (!b || !isVisibleInWindow(b))
            return false;
        bar = b;
        return true;
    });
    // The bar found is the front-most visible one, whether or not it has a left view. Tapping that
    // view runs the screen's own back action; without a visible one, the pop below takes over.
    if (bar) {
        if (ui::View* left = bar->leftView(); left && isVisibleInWindow(left))
            return tap(left);
    }
    // The last remaining screen is not popped. The pop is not animated, so the previous screen is
    // there at once.
    if (ui::NavigationController* nav = frontNavigationController(); nav && nav->viewControllers().size() > 1) {
        nav->popViewControllerAnimated(false);
        settle();
        return true;
    }
    return fail(QStringLiteral("there is no way back from here"));
}

// --- Settling and pictures --------------------------------------------------------------------

void Driver::settle()
{
    // Finishing an animation can start another one, so this repeats, but at most four times, and
    // an endless animation cannot hold it up. Widgets released with deleteLater() are destroyed in
    // here, so a pointer found before a tap may be dangling after it; look the view up again.
    for (int i = 0; i < 4; ++i) {
        ui::Animation::finishAll();
        if (auto* w = qobject_cast<ui::Window*>(window())) {
            if (ui::ViewController* root = w->rootViewController()) {
                if (auto* nav = qobject_cast<ui::NavigationController*>(root); nav && nav->isTransitioning())
                    nav->finishTransition();
            }
        }
        QApplication::processEvents();
        // What was let go with deleteLater (hidden overlays, popped screens) goes now, as it
        // would when the event loop comes round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (ui::Animation::runningCount() == 0)
            break;
    }
}

QImage Driver::grab() const
{
    QWidget* top = window();
    if (!top)
        return {};
    return top->grab().toImage();
}

bool Driver::screenshot(const QString& path)
{
    // Settled first, so the picture shows the end of an animation and not a moment within it.
    settle();
    const QImage image = grab();
    if (image.isNull())
        return fail(QStringLiteral("no window to take a picture of"));
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("cannot make the folder %1").arg(info.absolutePath()));
    // QSaveFile writes to a temporary file and replaces the target on commit(), so a failed save
    // leaves an existing picture untouched.
    QSaveFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1").arg(path));
    if (!image.save(&file, "PNG") || !file.commit())
        return fail(QStringLiteral("cannot write %1").arg(path));
    return true;
}

} // namespace kit::automation
