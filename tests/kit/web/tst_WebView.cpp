/*
 * Exercises the web view and its engine helper against a running Qt WebEngine: which addresses the
 * plenx-res scheme answers, when scripts run, and how link clicks, loads, time-outs and stops
 * reach the delegate. main prepares the engine before the application object exists, and the test
 * object then owns one window in which the views are placed. A typical test builds a view there,
 * starts a load, waits on a signal spy and compares what its Recorder noted. Network cases use a
 * LoopbackServer in the same thread, so the server makes progress only while a wait runs the event
 * loop.
 */
#include "kit/web/WebEngine.h"
#include "kit/web/WebView.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebEngineView>

using kit::WebView;
using kit::WebViewNavigationType;

namespace {

// Answers every request on a loopback port with one small page, or, when silent, never answers.
class LoopbackServer : public QObject {
public:
    explicit LoopbackServer(bool silent)
        : m_silent(silent)
    {
        // Port 0 lets the system pick a free port, so parallel runs do not collide; url() reads
        // the chosen number back.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, so the queue is
            // drained until it returns null.
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                m_sockets.append(s);
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    // TCP may deliver a request in pieces, so the bytes are gathered and searched
                    // for the blank line that ends HTTP headers. A silent server still keeps the
                    // bytes but leaves the connection open without a reply.
                    m_requests += s->readAll();
                    if (m_silent || !m_requests.contains("\r\n\r\n"))
                        return;
                    const QByteArray body = "<html><head><title>served</title></head><body>ok</body></html>";
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Closes only after the queued bytes are written, so the reply is not cut
                    // short; it also keeps the promise of the Connection: close header.
                    s->disconnectFromHost();
                });
            }
        });
    }
    QUrl url(const QString& path = QStringLiteral("/")) const
    {
        // The path follows the port number directly, so it must bring its own leading slash.
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    // The bytes of all connections run together in arrival order. Tests search them to prove that
    // a path was, or was not, asked for.
    QByteArray requests() const { return m_requests; }

private:
    bool m_silent;
    QTcpServer m_server;
    QList<QTcpSocket*> m_sockets;
    QByteArray m_requests;
};

// Notes each delegate call so that a test can compare counts and order afterwards. A test that
// sets it as delegate declares it after the view, so it is destroyed first.
struct Recorder : kit::WebViewDelegate {
    bool allowLinks = true;
    QList<QPair<QUrl, WebViewNavigationType>> asked;
    int started = 0;
    int finished = 0;
    QList<kit::WebViewError> failures;
    bool webViewShouldStartLoadWithRequestNavigationType(WebView*, const QUrl& url, WebViewNavigationType type) override
    {
        // The question is noted before it is answered, so a refused load also counts in asked.
        asked.append({url, type});
        // With allowLinks false, just the LinkClicked type is refused; loads started by the
        // program still pass.
        return allowLinks || type != WebViewNavigationType::LinkClicked;
    }
    void webViewDidStartLoad(WebView*) override { ++started; }
    void webViewDidFinishLoad(WebView*) override { ++finished; }
    void webViewDidFailLoadWithError(WebView*, const kit::WebViewError& e) override { failures.append(e); }
};

constexpr int kLoad = 30000; // the engine's first start is slow on a loaded machine

} // namespace

class tst_WebView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Holds only because main initialized the engine before it built the application.
        QVERIFY(kit::WebEngine::isInitialized());
        m_window.resize(320, 480);
        m_window.show();
        // The window must really be on screen: later tests click into the page and grab its
        // pixels.
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    void resourceAddressesStayInsideTheResources_data()
    {
        // Each row pairs an address with whether a file path should come back. The two dot segment
        // cases differ in where they end: the picture row returns to images, the escape rows climb
        // out of the resources.
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("found");
        QTest::newRow("picture") << "plenx-res://app/images/operation_fail.png" << true;
        QTest::newRow("dot segments") << "plenx-res://app/images/../images/operation_fail.png" << true;
        QTest::newRow("escape") << "plenx-res://app/../../../../etc/passwd" << false;
        // %2e is an encoded dot, so this row repeats the escape in a spelling that a plain search
        // for ".." would miss.
        QTest::newRow("encoded escape") << "plenx-res://app/%2e%2e/%2e%2e/%2e%2e/etc/passwd" << false;
        QTest::newRow("directory") << "plenx-res://app/images" << false;
        QTest::newRow("missing") << "plenx-res://app/images/none.png" << false;
        QTest::newRow("other host") << "plenx-res://evil/images/operation_fail.png" << false;
        QTest::newRow("file scheme") << "file:///etc/passwd" << false;
    }
    void resourceAddressesStayInsideTheResources()
    {
        QFETCH(QString, url);
        QFETCH(bool, found);
        const QString path = kit::WebEngine::resourceFilePath(QUrl(url));
        // An empty path is the sign of refusal, so the check compares "path is not empty" with the
        // expected flag.
        QCOMPARE(!path.isEmpty(), found);
        QCOMPARE(kit::WebEngine::resourceURL(QStringLiteral("images/a.png")).toString(),
                 QStringLiteral("plenx-res://app/images/a.png"));
    }

    // The scheme serves pages what an article needs (style sheets, pictures) and the pages given
    // as text, never the application's own files beside them.
    void schemeServesOnlyWhatPagesNeed_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("served");
        QTest::newRow("picture") << "plenx-res://app/images/operation_fail.png" << true;
        QTest::newRow("settings") << "plenx-res://app/settings/settings.json" << false;
        QTest::newRow("settings, dot segments") << "plenx-res://app/images/../settings/settings.json" << false;
        QTest::newRow("catalogue") << "plenx-res://app/plenx.db" << false;
        QTest::newRow("property list") << "plenx-res://app/Info.plist" << false;
        QTest::newRow("template") << "plenx-res://app/templates/content_template.html" << false;
        QTest::newRow("unknown page") << "plenx-res://app/?plenx-page=999999" << false;
        // The same picture is served without the query, so it is the query alone that makes this
        // row a refusal.
        QTest::newRow("picture with a query") << "plenx-res://app/images/operation_fail.png?x=1" << false;
    }
    void schemeServesOnlyWhatPagesNeed()
    {
        QFETCH(QString, url);
        QFETCH(bool, served);
        QByteArray body, type;
        QCOMPARE(kit::WebEngine::resolve(QUrl(url), &body, &type), served);
        // body starts empty, so for a refused row this also shows that resolve left no content
        // behind.
        QCOMPARE(!body.isEmpty(), served);
        const QUrl page = kit::WebEngine::publishPage(QStringLiteral("<p>页</p>"), kit::WebEngine::resourceBaseURL());
        QVERIFY(kit::WebEngine::resolve(page, &body, &type));
        // The Chinese character makes the encoding visible: the text has 8 characters but must
        // arrive as 10 bytes, since that one character takes 3 bytes in UTF-8.
        QCOMPARE(body, QStringLiteral("<p>页</p>").toUtf8());
        QCOMPARE(type, QByteArrayLiteral("text/html; charset=utf-8"));
        kit::WebEngine::withdrawPage(page);
        // A published page is answered until it is withdrawn; after that the same address is
        // refused like an unknown one.
        QVERIFY(!kit::WebEngine::resolve(page, &body, &type));
    }

    void settingsFileNeverReachesAPage()
    {
        WebView view(QRectF(0, 0, 320, 400), &m_window);
        view.show();
        QSignalSpy done(&view, &WebView::didFinishLoad);
        // The frame and the picture use relative addresses, which resolve against the resource
        // base that loadPage passes in.
        QVERIFY(loadPage(view, done, QStringLiteral("<html><body><iframe id='f' src='settings/settings.json'></iframe>"
                                                    "<img id='i' src='images/operation_fail.png'></body></html>")));
        // naturalWidth stays 0 until a picture is decoded. Reaching 37 proves that the scheme
        // answers this page, so an empty frame is not merely the result of a broken base address.
        QTRY_COMPARE_WITH_TIMEOUT(view.stringByEvaluatingJavaScriptFromString(
                                      QStringLiteral("document.getElementById('i').naturalWidth")),
                                  QStringLiteral("37"), 5000);
        // A refused frame shows the engine's error page, which the page cannot read; a served
        // one would be of the page's own origin and show the settings' keys.
        const QString seen = view.stringByEvaluatingJavaScriptFromString(QStringLiteral(
            "(function() { try { var d = document.getElementById('f').contentDocument;"
            " return d && d.body ? d.body.innerText : ''; } catch (e) { return ''; } })()"));
        QVERIFY2(!seen.contains(QStringLiteral("contentServiceBaseURL")), qPrintable(seen.left(200)));
        // The settings are a JSON object and would show a brace even if the key looked for above
        // were renamed.
        QVERIFY(!seen.contains(QLatin1Char('{')));
    }

    void scriptsRunOnlyWhereEnabled_data()
    {
        QTest::addColumn<bool>("article");
        QTest::newRow("article page") << true;
        QTest::newRow("scripted page") << false;
    }
    void scriptsRunOnlyWhereEnabled()
    {
        QFETCH(bool, article);
        WebView view(QRectF(0, 0, 320, 400), &m_window);
        view.show();
        if (article)
            view.configureForArticle();
        // A plain view has scripts on; configureForArticle turns them off.
        QCOMPARE(view.isJavaScriptEnabled(), !article);
        QVERIFY(!view.isLocalFileAccessEnabled());
        Recorder rec;
        view.setDelegate(&rec);
        QSignalSpy done(&view, &WebView::didFinishLoad);
        // The script's one effect is a new title. The test can read that from outside through
        // pageTitle, without running a script in a page where scripts are off.
        QVERIFY(loadPage(view, done, QStringLiteral("<html><head><title>before</title></head><body>"
                                                    "<script>document.title = 'ran';</script>正文</body></html>")));
        // One page load must give exactly one start and one finish.
        QCOMPARE(rec.started, 1);
        QCOMPARE(rec.finished, 1);
        QVERIFY(rec.failures.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(view.pageTitle(), article ? QStringLiteral("before") : QStringLiteral("ran"), 5000);
        if (article) {
            QTest::qWait(200); // a late script would have changed it by now
            QCOMPARE(view.pageTitle(), QStringLiteral("before"));
        }
    }

    void scriptResultsAndResourcesThroughTheScheme()
    {
        WebView view(QRectF(0, 0, 320, 400), &m_window);
        view.show();
        QSignalSpy done(&view, &WebView::didFinishLoad);
        QVERIFY(loadPage(view, done, QStringLiteral("<html><body><p id='p'>最头条</p><img id='i' src='images/operation_fail.png'>"
                                                    "<img id='f' src='file:///etc/hostname'></body></html>")));
        // Results come back as text whatever their script type: the number 3 arrives as "3", and
        // undefined as an empty string.
        QCOMPARE(view.stringByEvaluatingJavaScriptFromString(QStringLiteral("1 + 2")), QStringLiteral("3"));
        QCOMPARE(view.stringByEvaluatingJavaScriptFromString(QStringLiteral("document.getElementById('p').textContent")),
                 QStringLiteral("最头条"));
        QCOMPARE(view.stringByEvaluatingJavaScriptFromString(QStringLiteral("undefined")), QString());
        QCOMPARE(view.stringByEvaluatingJavaScriptFromString(QStringLiteral("1 / 4")), QStringLiteral("0.25"));
        // The picture came through our scheme; the local file did not load.
        QTRY_COMPARE_WITH_TIMEOUT(view.stringByEvaluatingJavaScriptFromString(
                                      QStringLiteral("document.getElementById('i').naturalWidth")),
                                  QStringLiteral("37"), 5000);
        // Meaningful only after the wait above: a width of 0 could otherwise just mean that
        // loading had not got that far.
        QCOMPARE(view.stringByEvaluatingJavaScriptFromString(QStringLiteral("document.getElementById('f').naturalWidth")),
                 QStringLiteral("0"));
    }

    void refusedLinkClickAndAllowedProgrammaticLoad()
    {
        LoopbackServer server(false);
        WebView view(QRectF(0, 0, 320, 400), &m_window);
        view.show();
        Recorder rec;
        rec.allowLinks = false;
        view.setDelegate(&rec);
        QSignalSpy done(&view, &WebView::didFinishLoad);
        const QUrl target = server.url(QStringLiteral("/article"));
        QVERIFY(loadPage(view, done, QStringLiteral("<html><body style='margin:0'><a id='a' href='%1' "
                                                    "style='display:block;width:320px;height:200px;background:#39b'>链接</a></body></html>")
                                         .arg(target.toString())));
        // Text loaded by the program is put to the delegate too, so the click below becomes the
        // second question.
        QCOMPARE(rec.asked.size(), 1);
        QVERIFY(rec.asked.at(0).second != WebViewNavigationType::LinkClicked);
        const QUrl shown = view.url();

        // A touch on the link: asked as a link click, refused, nothing loads.
        QWidget* surface = view.engineView()->focusProxy();
        // Qt WebEngine receives input in an inner widget, reached as the focus proxy; a click sent
        // to the outer view would not get to the page.
        QVERIFY(surface);
        QTRY_VERIFY_WITH_TIMEOUT(surface->isVisible(), 5000);
        QTest::qWait(300); // the first frame must be laid out before a touch hits the link
        // The body has no margin and the link covers 320 by 200, so the point (100, 100) lies well
        // inside it.
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(100, 100));
        QTRY_COMPARE_WITH_TIMEOUT(rec.asked.size(), 2, 10000);
        QCOMPARE(rec.asked.at(1).first, target);
        QCOMPARE(rec.asked.at(1).second, WebViewNavigationType::LinkClicked);
        // Gives a load that slipped past the refusal time to show itself before the checks that
        // nothing changed.
        QTest::qWait(300);
        QCOMPARE(view.url(), shown);
        QCOMPARE(rec.started, 1);
        QVERIFY(rec.failures.isEmpty());
        QVERIFY(!server.requests().contains("GET /article"));

        // The same address loaded by program goes through.
        view.loadRequest({target, 30, kit::URLRequestCachePolicy::ReloadIgnoringLocalCacheData});
        QVERIFY(done.wait(kLoad));
        QCOMPARE(rec.asked.size(), 3);
        QVERIFY(rec.asked.at(2).second != WebViewNavigationType::LinkClicked);
        QCOMPARE(view.url(), target);
        QCOMPARE(view.pageTitle(), QStringLiteral("served"));
        QVERIFY(server.requests().contains("GET /article"));
        // Header names have no fixed case in HTTP, hence the lowering. The header is the visible
        // effect of the ReloadIgnoringLocalCacheData policy.
        QVERIFY(server.requests().toLower().contains("cache-control: no-cache"));
        // One finish for the page given as text and one for the served page; the refused click
        // added none.
        QCOMPARE(rec.finished, 2);
    }

    void longPagesShowNoDesktopScrollBars()
    {
        WebView view(QRectF(0, 0, 320, 400), &m_window);
        view.show();
        QSignalSpy done(&view, &WebView::didFinishLoad);
        QVERIFY(loadPage(view, done, QStringLiteral("<html><body style='margin:0;background:#fff'>"
                                                    "<div style='height:3000px'></div></body></html>")));
        // Where a desktop scroll bar would be, the page's own white shows.
        QTRY_VERIFY_WITH_TIMEOUT(view.engineView()->focusProxy() && view.engineView()->focusProxy()->isVisible(), 5000);
        QTest::qWait(300);
        const QImage img = view.engineView()->grab().toImage();
        QVERIFY(!img.isNull());
        // The grabbed image is in device pixels. At a ratio of 2, the point x = 314 in the 320
        // wide view is read at pixel 628.
        const double dpr = img.devicePixelRatio();
        // Near the top, in the middle and near the bottom of the 400 high view, 6 points from its
        // right edge.
        for (int y : {20, 200, 380})
            QCOMPARE(QColor(img.pixel(int(314 * dpr), int(y * dpr))), QColor(Qt::white));
    }

    void touchesOffLetTouchesThrough()
    {
        WebView view(QRectF(0, 0, 320, 400), &m_window);
        view.show();
        QSignalSpy done(&view, &WebView::didFinishLoad);
        QVERIFY(loadPage(view, done, QStringLiteral("<html><body>x</body></html>")));
        view.setUserInteractionEnabled(false);
        QWidget* hit = m_window.childAt(100, 100);
        // childAt gives null where no child takes the point, and otherwise the innermost child.
        // Either null or a widget unrelated to the view shows that the touch passes by.
        QVERIFY(!hit || (hit != &view && !view.isAncestorOf(hit)));
        view.setUserInteractionEnabled(true);
        hit = m_window.childAt(100, 100);
        QVERIFY(hit && (hit == &view || view.isAncestorOf(hit)));
    }

    void requestTimesOut()
    {
        LoopbackServer silent(true);
        WebView view(QRectF(0, 0, 320, 400), &m_window);
        Recorder rec;
        view.setDelegate(&rec);
        QSignalSpy failed(&view, &WebView::didFailLoad);
        // The server accepts the connection but stays mute, so the one second limit is what ends
        // this load.
        view.loadRequest({silent.url(QStringLiteral("/slow")), 1.0, kit::URLRequestCachePolicy::UseProtocolCachePolicy});
        QVERIFY(failed.wait(kLoad));
        QCOMPARE(rec.failures.size(), 1);
        QCOMPARE(rec.failures.at(0).code, int(kit::WebViewError::TimedOut));
        QCOMPARE(rec.finished, 0);
        QVERIFY(!view.isLoading());
        QTest::qWait(300); // the engine's own stop is not reported a second time
        QCOMPARE(rec.failures.size(), 1);
    }

    void stoppingReportsCancelled()
    {
        LoopbackServer silent(true);
        WebView view(QRectF(0, 0, 320, 400), &m_window);
        Recorder rec;
        view.setDelegate(&rec);
        QSignalSpy started(&view, &WebView::didStartLoad);
        QSignalSpy failed(&view, &WebView::didFailLoad);
        view.loadRequest({silent.url(QStringLiteral("/slow")), 30, kit::URLRequestCachePolicy::UseProtocolCachePolicy});
        // Stopping makes sense only once the load is under way, so the start is awaited first.
        QVERIFY(started.wait(kLoad));
        QVERIFY(view.isLoading());
        view.stopLoading();
        // The failure may be reported inside stopLoading itself. wait() hears only later signals,
        // so the count is looked at first.
        QVERIFY(failed.count() == 1 || failed.wait(kLoad));
        QCOMPARE(rec.failures.at(0).code, int(kit::WebViewError::Cancelled));
        QVERIFY(!view.isLoading());
        QTest::qWait(1200);
        QCOMPARE(rec.failures.size(), 1); // and no time-out after it
    }

    void unreachableServerFails()
    {
        quint16 port;
        {
            // The probe borrows a free port and gives it up at the end of this block, which leaves
            // a port number with no listener behind it.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            port = probe.serverPort();
        }
        WebView view(QRectF(0, 0, 320, 400), &m_window);
        Recorder rec;
        view.setDelegate(&rec);
        QSignalSpy failed(&view, &WebView::didFailLoad);
        view.loadRequest({QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)), 30,
                          kit::URLRequestCachePolicy::UseProtocolCachePolicy});
        QVERIFY(failed.wait(kLoad));
        QCOMPARE(rec.failures.at(0).code, int(kit::WebViewError::CannotConnect));
        QCOMPARE(rec.finished, 0);
    }

private:
    // Loads `html` against the bundled resources and waits until `done` hears it finish.
    static bool loadPage(WebView& view, QSignalSpy& done, const QString& html)
    {
        view.loadHTMLString(html, kit::WebEngine::resourceBaseURL());
        // wait() counts only a signal that comes while it runs, so this relies on the load
        // finishing after loadHTMLString has returned.
        return done.wait(kLoad);
    }

    testing::TestHome m_home;
    QWidget m_window;
};

int main(int argc, char** argv)
{
    // Qt WebEngine accepts custom URL schemes only before the application object exists, so this
    // call must stay first.
    kit::WebEngine::initialize();
    QApplication app(argc, argv);
    // The test object holds a QWidget, which needs a living QApplication: it is built after app
    // and destroyed before it.
    tst_WebView test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WebView.moc"
