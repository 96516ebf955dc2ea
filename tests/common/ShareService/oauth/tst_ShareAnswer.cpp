/*
 * Feeds canned HTTP replies to the five answer classifiers, one per network plus one for Sina's
 * follow request, and compares the two flags of each verdict. A data slot declares the columns,
 * adds its network's own rows and ends with commonFailures(), so the shared failures go through
 * every classifier. Qt Test then runs the slot of the same name once per row; check() fetches that
 * row, builds the reply from it and calls the classifier it was given. The rows carry no state
 * from one to the next.
 */
#include "common/ShareService/oauth/SHSShareAnswer.h"

#include <QTest>

// How each network's share answer reads: success only on a 2xx answer that is the network's own
// success; which failures mean the token is gone; a failed exchange never unbinds.
namespace {

// Zero is not an HTTP status, so it can stand in the status column for a dropped connection
// without a column of its own.
constexpr int kDropped = 0; // no exchange: the connection went away without a whole answer

// Not JSON, so a classifier cannot find a field in it. It is also sent with status 200, where its
// heading still says 500.
const QByteArray kHtml = "<html><body><h1>500 Internal Server Error</h1></body></html>";

// The columns must be declared before the first row, in the order and with the types that row()
// streams its values; Qt Test stops on a mismatch.
void columns()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<bool>("unbind");
}

// Taking the body as a QByteArray matters: a string literal streamed straight into a test row
// would be stored as a QString and not fit the "body" column.
void row(const char* name, int status, const QByteArray& body, bool succeeded, bool unbind)
{
    QTest::newRow(name) << status << body << succeeded << unbind;
}

// The failures every network reads alike.
void commonFailures()
{
    row("HTML 500", 500, kHtml, false, false);
    // A 2xx status alone is not a success; the body has to be readable as the network's answer.
    row("HTML 200", 200, kHtml, false, false);
    row("empty 200", 200, "", false, false);
    row("dropped", kDropped, "", false, false);
    // The closing brace is missing. Both fields that can be seen are zero, which would be
    // Tencent's success, so this row fails if a classifier searches the text instead of parsing
    // the whole body.
    row("truncated JSON", 200, R"({"ret":0,"errcode":0)", false, false);
}

// Works only inside a slot that has a matching _data slot, since QFETCH reads the columns of the
// row being run.
void check(SHSShareVerdict (*classify)(const SHSShareReply&))
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, succeeded);
    QFETCH(bool, unbind);
    // The first field tells the classifier that the exchange was dropped; for such a row the
    // status passed along is 0.
    const SHSShareVerdict v = classify({status == kDropped, status, body});
    QCOMPARE(v.succeeded, succeeded);
    QCOMPARE(v.unbind, unbind);
}

} // namespace

class TestShareAnswer : public QObject {
    Q_OBJECT
private slots:
    void sinaWeibo_data()
    {
        columns();
        row("status", 200, R"({"id":3344,"text":"美国留学"})", true, false);
        row("201", 201, R"({"id":1})", true, false);
        row("21332 on 401", 401, R"({"error":"invalid_access_token","error_code":21332})", false, true);
        // Here the error code decides and not the status: 21332 unbinds on 200 just as it does on
        // 401.
        row("21332 on 200", 200, R"({"error_code":21332})", false, true);
        row("21327 expired", 400, R"({"error":"expired_token","error_code":21327})", false, true);
        row("21315 token expired", 400, R"({"error":"token_expired","error_code":21315})", false, true);
        // Every code by which the network says the token is no longer good.
        row("21301 auth failed", 401, R"({"error":"auth faild!","error_code":21301})", false, true);
        row("21314 token used", 400, R"({"error":"token_used","error_code":21314})", false, true);
        row("21316 token revoked", 400, R"({"error":"token_revoked","error_code":21316})", false, true);
        row("21317 token rejected", 400, R"({"error":"token_rejected","error_code":21317})", false, true);
        row("21319 accessor revoked", 403, R"({"error":"accessor_was_revoked","error_code":21319})", false, true);
        // This refusal concerns the application and not the user's token, so the share fails and
        // the binding stays, as it does for the rate limit and repeat rows below.
        row("21321 unaudited app", 403, R"({"error":"applications over the unaudited use restrictions!","error_code":21321})",
            false, false);
        row("10023 rate limited", 403, R"({"error":"User requests out of rate limit!","error_code":10023})", false, false);
        row("20019 repeat", 200, R"({"error":"repeat content","error_code":20019})", false, false);
        row("error without code", 200, R"({"error":"busy"})", false, false);
        // The mere presence of error_code rules out success, even when its value is 0.
        row("error_code 0", 200, R"({"error_code":0})", false, false);
        // A code written as text is not taken for the number: the share fails, but the binding is
        // kept.
        row("code as text", 400, R"({"error_code":"21332"})", false, false);
        // Cut to an integer, 0.5 would read as 0; the row makes sure a fractional code is not
        // mistaken for a success.
        row("fractional code", 200, R"({"error_code":0.5})", false, false);
        // Far outside the range of int, and C++ leaves such a conversion from double undefined, so
        // the value has to be checked before it is converted.
        row("huge code", 200, R"({"error_code":1e300})", false, false);
        row("list", 200, "[]", false, false);
        // The body that did arrive names a dead token, yet a dropped exchange outranks its content
        // and the binding stays.
        row("dropped midway with 21332", kDropped, R"({"error_code":21332})", false, false);
        commonFailures();
    }
    void sinaWeibo() { check(&SHSShareAnswer::sinaWeibo); }

    void sinaWeiboFollow_data()
    {
        columns();
        row("followed", 200, R"({"id":1,"screen_name":"美国留学-Plenx"})", true, false);
        row("21332", 401, R"({"error_code":21332})", false, true);
        row("21327 expired", 400, R"({"error_code":21327})", false, true);
        row("21319 revoked", 403, R"({"error_code":21319})", false, true);
        // Following an account that is already followed is reported as a failure, but it says
        // nothing against the token, so the binding stays.
        row("already followed", 403, R"({"error_code":20506})", false, false);
        commonFailures();
    }
    void sinaWeiboFollow() { check(&SHSShareAnswer::sinaWeiboFollow); }

    void tencentWeibo_data()
    {
        columns();
        row("errcode 0", 200, R"({"ret":0,"errcode":0,"msg":"ok","data":{"id":"1"}})", true, false);
        // For this network a missing errcode counts as success, and so does the JSON list in the
        // next row; on Sina an empty list is a failure.
        row("no errcode", 200, R"({"data":{}})", true, false);
        row("list", 200, "[]", true, false);
        row("errcode 1", 200, R"({"ret":3,"errcode":1,"msg":"token"})", false, true);
        // JSON has one number type, so 1.0 is the whole number 1 and unbinds like it.
        row("errcode 1.0", 200, R"({"errcode":1.0})", false, true);
        // The meaning of errcode 4 depends on ret: with ret 4 the content was refused and the
        // binding stays, while with ret 3, two rows down, the token has timed out and the binding
        // goes.
        row("errcode 4", 200, R"({"ret":4,"errcode":4,"msg":"dirty"})", false, false);
        row("ret 3 errcode 3 no such token", 200, R"({"ret":3,"errcode":3,"msg":"access_token not exist"})", false, true);
        row("ret 3 errcode 4 token timed out", 200, R"({"ret":3,"errcode":4,"msg":"access_token timeout"})", false, true);
        row("ret 3 errcode 2 replayed", 200, R"({"ret":3,"errcode":2,"msg":"replay"})", false, false);
        row("ret 3 errcode 9 signature", 200, R"({"ret":3,"errcode":9,"msg":"signature"})", false, false);
        // Errcode 3 unbinds only together with ret 3; with ret 1 it is an ordinary failure.
        row("ret 1 errcode 3", 200, R"({"ret":1,"errcode":3,"msg":"param"})", false, false);
        // The codes that unbind on a 200 answer do not do so on 401, neither this pair nor errcode
        // 1 in the next row; Sina and QZone do unbind on such a status.
        row("ret 3 errcode 4 on 401", 401, R"({"ret":3,"errcode":4})", false, false);
        row("errcode 1 on 401", 401, R"({"ret":3,"errcode":1})", false, false);
        row("errcode 0 on 500", 500, R"({"errcode":0})", false, false);
        row("errcode as text", 200, R"({"errcode":"0"})", false, false);
        // Null is not the same as absent: without the field the share succeeded, but a null in it
        // is a failure.
        row("errcode null", 200, R"({"errcode":null})", false, false);
        row("fractional errcode", 200, R"({"errcode":0.5})", false, false);
        row("huge errcode", 200, R"({"errcode":-1e300})", false, false);
        commonFailures();
    }
    void tencentWeibo() { check(&SHSShareAnswer::tencentWeibo); }

    void qqZone_data()
    {
        columns();
        row("ret 0", 200, R"({"ret":0,"msg":"ok","share_id":"1"})", true, false);
        row("ret 0.0", 200, R"({"ret":0.0})", true, false);
        row("ret 100013", 200, R"({"ret":100013,"msg":"token"})", false, true);
        // The token codes of ret unbind whatever the status, here 403 and further down 401.
        row("ret 100013 on 403", 403, R"({"ret":100013})", false, true);
        row("ret 100014 expired", 200, R"({"ret":100014,"msg":"access token expired"})", false, true);
        row("ret 100015 revoked", 200, R"({"ret":100015,"msg":"access token revoked"})", false, true);
        row("ret 100016 verification failed", 200, R"({"ret":100016,"msg":"access token check failed"})", false, true);
        row("ret 100030 permission withdrawn", 200, R"({"ret":100030,"msg":"no permission"})", false, true);
        row("ret 100014 on 401", 401, R"({"ret":100014})", false, true);
        row("ret 100001", 200, R"({"ret":100001,"msg":"param"})", false, false);
        row("ret -23 busy", 200, R"({"ret":-23,"msg":"busy"})", false, false);
        // Success needs a ret that is there and is the number 0; unlike Tencent's errcode, a
        // missing one is a failure.
        row("no ret", 200, R"({"msg":"ok"})", false, false);
        row("ret as text", 200, R"({"ret":"0"})", false, false);
        // A zero ret does not make up for a status outside 2xx; both must be right.
        row("ret 0 on 500", 500, R"({"ret":0})", false, false);
        row("fractional ret", 200, R"({"ret":0.5})", false, false);
        row("huge ret", 200, R"({"ret":1e300})", false, false);
        row("list", 200, "[]", false, false);
        row("dropped midway with 100013", kDropped, R"({"ret":100013})", false, false);
        commonFailures();
    }
    void qqZone() { check(&SHSShareAnswer::qqZone); }

    void renren_data()
    {
        columns();
        row("status", 200, R"({"result":1})", true, false);
        row("photo", 200, R"({"pid":1,"aid":2,"src":"x.jpg"})", true, false);
        // An answer that is a list carries no error field and counts as a success on 200.
        row("list", 200, "[1]", true, false);
        row("error_code", 200, R"({"error_code":2001,"error_msg":"token"})", false, true);
        // One of error_code, error_msg or error is enough to unbind; this row and the next show
        // the last two on their own.
        row("error_msg only", 200, R"({"error_msg":"token"})", false, true);
        row("error only", 200, R"({"error":"invalid_token"})", false, true);
        row("error_code on 500", 500, R"({"error_code":2001})", false, true);
        // The token codes: invalid and expired access tokens, and the older session keys.
        row("2002 expired", 200, R"({"error_code":2002,"error_msg":"access token expired"})", false, true);
        row("450 session expired", 200, R"({"error_code":450,"error_msg":"session key expired"})", false, true);
        row("452 session invalid", 200, R"({"error_code":452,"error_msg":"session key invalid"})", false, true);
        row("invalid_token on 401", 401, R"({"error":"invalid_token","error_description":"expired"})", false, true);
        // The counterpart of the error_code row on 500: without an error field a 500 is a plain
        // failure, so the binding is kept.
        row("object on 500", 500, R"({"result":1})", false, false);
        row("dropped midway with error_code", kDropped, R"({"error_code":2001})", false, false);
        commonFailures();
    }
    void renren() { check(&SHSShareAnswer::renren); }
};

QTEST_GUILESS_MAIN(TestShareAnswer)
#include "tst_ShareAnswer.moc"
