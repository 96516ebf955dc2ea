// The service's estimate form checks, the size of the bodies it takes, the words of its errors,
// and the feedback page.
#include "ServiceFixture.h"

#include "kit/core/Plist.h"
#include "kit/core/Resources.h"
#include "service/Wire.h"

#include <QJsonArray>

namespace {

// A text as the app sends it: the Latin-1 reading of its UTF-8, as UTF-8, percent-escaped.
QByteArray twice(const QString& text) { return QString::fromLatin1(text.toUtf8()).toUtf8().toPercentEncoding(); }

// Joins the fields with '&' and leaves the names as they are, while each value goes through
// twice(). For example 张 is E5 BC A0 in UTF-8; read as Latin-1 and encoded again it becomes C3 A5
// C2 BC C2 A0, so it is sent as %C3%A5%C2%BC%C2%A0. Plain ASCII such as 138 comes out unchanged.
QByteArray form(const QList<QPair<QByteArray, QString>>& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        // The body is empty only before the first field, since even an empty value adds its name
        // and '='.
        if (!body.isEmpty())
            body.append('&');
        body.append(name + '=' + twice(value));
    }
    return body;
}

const char* kFormType = "application/x-www-form-urlencoded; charset=utf-8";

} // namespace

// Posts estimate forms and feedback to one running service over HTTP, then checks both the answer
// and what the server object has stored. The server is started once and shared by the tests, so
// submissions pile up: a test takes the count before its request and compares with that, not with
// a fixed number. The refusal tests expect a JSON object with an "error" text, while the feedback
// page answers in HTML.
class tst_EstimateAndFeedback : public fixture::SeededServiceTest {
    Q_OBJECT

    httplib::Result postForm(const QByteArray& body)
    {
        // The result is empty when no answer arrived, so callers check it with QVERIFY before they
        // read the status.
        return m_client->Post(fixture::verb(QStringLiteral("setFreeEstimate")).c_str(), body.toStdString(), kFormType);
    }
    static QString error(const httplib::Result& r)
    {
        // An answer without an "error" string yields an empty text, so the comparison in the
        // caller fails instead of the test crashing.
        return fixture::json(r).object().value(QStringLiteral("error")).toString();
    }

private slots:
    void initTestCase() { startService(); }
    void cleanupTestCase() { stopService(); }

    void refusedForms_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        // Valid values for the three required fields. Each row below spoils one of them, so the
        // expected message can have only one cause.
        const QString name = QStringLiteral("张三"), region = QStringLiteral("北京"), tel = QStringLiteral("138");
        QTest::newRow("no name") << form({{"UserProvince", region}, {"UserTel", tel}})
                                 << QStringLiteral("missing required field UserFullname");
        // The space travels as %20, so a value does arrive; the service has to count blank text as
        // missing.
        QTest::newRow("a blank name") << form({{"UserFullname", " "}, {"UserProvince", region}, {"UserTel", tel}})
                                      << QStringLiteral("missing required field UserFullname");
        QTest::newRow("no region") << form({{"UserFullname", name}, {"UserTel", tel}})
                                   << QStringLiteral("missing required field UserProvince");
        // Here UserTel is present in the body but has nothing after its '='. It is refused with
        // the same message as an absent field.
        QTest::newRow("empty telephone") << form({{"UserFullname", name}, {"UserProvince", region}, {"UserTel", ""}})
                                         << QStringLiteral("missing required field UserTel");
        // The message repeats the region in readable form, which also shows that the service undid
        // the double encoding of twice().
        QTest::newRow("unknown region")
            << form({{"UserFullname", name}, {"UserProvince", QStringLiteral("火星")}, {"UserTel", tel}})
            << QStringLiteral("unknown region in UserProvince: 火星");
        // The match is on the whole name: 北京 is in the list, and the longer 北京市 is not accepted in
        // its place.
        QTest::newRow("a full name of a region")
            << form({{"UserFullname", name}, {"UserProvince", QStringLiteral("北京市")}, {"UserTel", tel}})
            << QStringLiteral("unknown region in UserProvince: 北京市");
    }
    void refusedForms()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        const auto before = m_server->estimateSubmissions().size();
        const auto r = postForm(body);
        QVERIFY(r);
        QCOMPARE(r->status, 400);
        // The class name is needed because QFETCH declares a local variable called error, which
        // hides the static function.
        QCOMPARE(tst_EstimateAndFeedback::error(r), error);
        // A refused form must leave no submission behind.
        QCOMPARE(m_server->estimateSubmissions().size(), before);
    }

    void formsOfAnyReasonableSize_data()
    {
        QTest::addColumn<int>("extraBytes");
        QTest::newRow("small") << 10;
        // cpp-httplib by default refuses urlencoded bodies above 8192 bytes, so 9000 shows whether
        // the service takes more than that default.
        QTest::newRow("over 8 KB") << 9000;
        // Still below the service's own limit of 1048576 bytes, which errorsSayWhatWentWrong goes
        // beyond.
        QTest::newRow("half a megabyte") << 500000;
    }
    void formsOfAnyReasonableSize()
    {
        QFETCH(int, extraBytes);
        // The letter 'a' needs no escaping, so the body grows by exactly extraBytes.
        const QString long_(extraBytes, QLatin1Char('a'));
        const QByteArray body = form({{"UserFullname", QStringLiteral("张三")}, {"UserProvince", QStringLiteral("澳门")},
                                      {"UserTel", QStringLiteral("138")}, {"gra_SchoolName", long_}});
        const auto before = m_server->estimateSubmissions().size();
        const auto r = postForm(body);
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QCOMPARE(m_server->estimateSubmissions().size(), before + 1);
        // Comparing the whole text shows that a long value is stored uncut, not merely accepted.
        QCOMPARE(m_server->estimateSubmissions().last().value(QStringLiteral("gra_SchoolName")).toString(), long_);
    }

    void errorsSayWhatWentWrong_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        // The size counts only for POST rows; GET rows set it to 0.
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("start");
        QTest::newRow("no such path") << QByteArray("GET") << QByteArray("/nowhere") << 0 << 404
                                      << QStringLiteral("no such resource: GET /nowhere");
        QTest::newRow("no such static file") << QByteArray("GET") << QByteArray("/static/logos/404.png") << 0 << 404
                                             << QStringLiteral("no such static file: logos/404.png");
        QTest::newRow("no such catalogue") << QByteArray("GET") << QByteArray("/catalogue/none.db") << 0 << 404
                                           << QStringLiteral("no such catalogue file: none.db");
        // 1 << 20 is 1048576, so this body is 10 bytes over the limit. It is no valid form either,
        // yet 413 is expected and not 400: the size is judged before the fields.
        QTest::newRow("a body over the limit") << QByteArray("POST") << QByteArray(fixture::verb(QStringLiteral("setFreeEstimate")).c_str())
                                               << (1 << 20) + 10 << 413
                                               << QStringLiteral("request body too large (at most 1048576 bytes)");
    }
    void errorsSayWhatWentWrong()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(int, size);
        QFETCH(int, status);
        QFETCH(QString, start);
        const auto r = method == "GET" ? get(path.toStdString())
                                       : m_client->Post(path.constData(), std::string(size_t(size), 'a'), kFormType);
        QVERIFY(r);
        QCOMPARE(r->status, status);
        // Only the beginning is compared, so a message may go on with further detail.
        QVERIFY2(error(r).startsWith(start), qPrintable(error(r)));
    }

    void regionsAreTheAppsRegions()
    {
        // The service checks against the list the app's wheel offers.
        const QVariant plist = kit::Plist::readFile(QStringLiteral(PLENX_PROVINCES_PLIST));
        QStringList app;
        for (const QVariant& v : plist.toList())
            app << v.toString();
        // Guards the next comparison: a list that could not be read would be empty and fail here.
        QCOMPARE(app.size(), 34);
        // The comparison covers the order as well as the names.
        QCOMPARE(plenx::service::wire::estimateRegions(), app);
    }

    void feedbackPage()
    {
        const auto page = get(plenx::service::wire::kFeedbackPagePath);
        QVERIFY(page);
        QCOMPARE(page->status, 200);
        // rfind with position 0 tests for a prefix, so a charset after the type is allowed.
        QVERIFY(page->get_header_value("Content-Type").rfind("text/html", 0) == 0);
        QCOMPARE(page->get_header_value("Cache-Control"), std::string("no-store"));
        const QString html = QString::fromStdString(page->body);
        QVERIFY(html.contains(QStringLiteral("用户反馈")));
        QVERIFY(html.contains(QStringLiteral("<form method=\"post\"")));

        const int before = m_server->feedbackCount();
        // This text is UTF-8 escaped once, as a browser sends it, without the second encoding that
        // form() applies to the app's values.
        auto sent = m_client->Post(plenx::service::wire::kFeedbackPagePath,
                                   "content=" + QByteArray("很好用").toPercentEncoding().toStdString(), kFormType);
        QVERIFY(sent);
        QCOMPARE(sent->status, 200);
        QVERIFY(QString::fromStdString(sent->body).contains(QStringLiteral("感谢您的反馈")));
        QCOMPARE(m_server->feedbackCount(), before + 1);

        // A single space counts as no content: the page asks for text with status 400, and the
        // count stays at the one message accepted above.
        auto empty = m_client->Post(plenx::service::wire::kFeedbackPagePath, "content=%20", kFormType);
        QVERIFY(empty);
        QCOMPARE(empty->status, 400);
        QVERIFY(QString::fromStdString(empty->body).contains(QStringLiteral("请填写反馈内容")));
        QCOMPARE(m_server->feedbackCount(), before + 1);
    }
};

QTEST_MAIN(tst_EstimateAndFeedback)
#include "tst_EstimateAndFeedback.moc"
