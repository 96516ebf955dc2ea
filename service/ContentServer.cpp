/*
 * Answers the requests of a news app over HTTP from an in-memory copy of the content database, and
 * lets tests steer those answers. The constructor loads the data once; each start() builds a new
 * httplib server, registers the routes and runs it on its own thread until stop() joins it. A
 * request passes the loopback check for admin paths, then its route, then in most content handlers
 * a planned fault, and only then the real answer. Handlers run on httplib's worker threads, so
 * they share rows under one mutex and faults, versions and installations under another.
 */
#include "ContentServer.h"
#include "TileRenderer.h"

#include "ConnectionReset.h"
#include "ContentDatabase.h"
#include "Wire.h"
#include "networks/SocialNetworks.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUrl>
#include <QtDebug>
#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/SQLiteCpp.h>
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <cmath>

namespace plenx::service {

namespace {

// A JSON number that converts to qint64 exactly; larger or fractional numbers are refused.
bool isWholeNumber(double d)
{
    // The bound is 2 to the power 53. From there on a double no longer tells neighbouring integers
    // apart, so the comparison is strict. 5.0 passes and 5.5 fails at trunc, while NaN and
    // infinity stop at isfinite.
    return std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9007199254740992.0;
}

// The charset is named because titles and messages hold Chinese text, which toJson() writes as
// UTF-8.
constexpr const char* kJsonType = "application/json; charset=utf-8";
// A larger maxCount is lowered to this value rather than refused.
constexpr int kMaxPageSize = 200;
// Two minutes. The admin route refuses longer delays, and applyFault() caps them once more because
// setFault() stores whatever it is given.
constexpr int kMaxDelayMs = 120000;
// Every body the service takes, forms included.
constexpr int kMaxBodyBytes = 1 << 20;
// 67108864 bytes. Padding is built in memory in one piece for each faulted answer, so the admin
// route limits it.
constexpr int kMaxPadBytes = 64 << 20;

// The order is a contract: serveService() switches on the position in this list, so a new verb
// goes at the end and needs a case of its own. Moving an entry would send requests to the wrong
// answer.
const QStringList& verbs()
{
    static const QStringList list{
        QStringLiteral("getNewsByPublishDateRange"),
        QStringLiteral("getNewsByPublishDateRangeForSchools"),
        QStringLiteral("getNewsCountByPublishDateRangeForSchools"),
        QStringLiteral("getNewsByIndexID"),
        QStringLiteral("getPictureBySchool"),
        QStringLiteral("getDBVersion"),
        QStringLiteral("getIPhoneVersion"),
        QStringLiteral("setFreeEstimate"),
    };
    return list;
}

// The admin route checks keys here, so a mistyped verb gets a 400 instead of being stored under a
// key that no handler looks up. The match is exact, including case.
bool isFaultKey(const QString& key)
{
    return verbs().contains(key) || key == u"static" || key == u"catalogue" || key == u"feedback";
}

// The length is passed along, so text with a zero byte inside is kept whole. Bytes that are not
// valid UTF-8 become replacement characters instead of failing.
QString fromStd(const std::string& s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// set_content() copies the bytes into the response, so the local array may go when this returns.
// The explicit size means the text needs no terminating zero.
void sendJson(httplib::Response& res, int status, const QJsonDocument& doc)
{
    res.status = status;
    const QByteArray bytes = doc.toJson(QJsonDocument::Compact);
    res.set_content(bytes.constData(), size_t(bytes.size()), kJsonType);
}

void sendJson(httplib::Response& res, int status, const QJsonObject& obj)
{
    sendJson(res, status, QJsonDocument(obj));
}

// Refusals of the content and admin handlers share this one shape, an object with an "error" text.
// The Parse routes add a numeric code through parseError().
void sendError(httplib::Response& res, int status, const QString& message)
{
    sendJson(res, status, QJsonObject{{QStringLiteral("error"), message}});
}

// httplib parses form bodies itself and refuses those over 8 KB; reading the body here keeps
// one limit for every body.
httplib::Server::HandlerWithContentReader withWholeBody(
    std::function<void(const httplib::Request&, httplib::Response&)> handler)
{
    // The handler is captured by value because the returned function is kept by the server long
    // after this call has ended.
    return [handler](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        std::string body;
        bool tooLarge = false;
        const bool read = reader([&body, &tooLarge](const char* data, size_t length) {
            // Tested before appending, so the buffer never grows past the limit. With 1048000
            // bytes held, a chunk of 1000 would make 1049000, above 1048576, and returning false
            // ends the reading.
            if (body.size() + length > size_t(kMaxBodyBytes)) {
                tooLarge = true;
                return false;
            }
            body.append(data, length);
            return true;
        });
        // This test comes before the one on `read`, because stopping the reader for size also
        // makes it report failure and the client would then get 400 instead of 413. The status is
        // 413 already when httplib itself refused the declared length.
        if (tooLarge || res.status == 413) {
            sendError(res, 413, QStringLiteral("request body too large (at most %1 bytes)").arg(kMaxBodyBytes));
            return;
        }
        if (!read) {
            sendError(res, 400, QStringLiteral("request body could not be read"));
            return;
        }
        // The request is const, so the body goes into a copy. Form fields are not turned into
        // parameters this way: handlers decode req.body themselves, while parameters of the
        // address stay available as before.
        httplib::Request whole = req;
        whole.body = std::move(body);
        handler(whole, res);
    };
}

// What the server itself refused, in words (the handlers say their own).
QString errorDescription(int status, const std::string& method, const std::string& path)
{
    // The path comes from the client and may be very long, so 200 characters of it are enough for
    // the message.
    const QString where = QString::fromStdString(method) + QLatin1Char(' ') + QString::fromStdString(path).left(200);
    switch (status) {
    case 404: return QStringLiteral("no such resource: %1").arg(where);
    case 405: return QStringLiteral("method not allowed: %1").arg(where);
    case 413: return QStringLiteral("request body too large (at most %1 bytes): %2").arg(kMaxBodyBytes).arg(where);
    case 414: return QStringLiteral("request address too long");
    case 400: return QStringLiteral("malformed request: %1").arg(where);
    case 408: return QStringLiteral("request not received in time");
    default: return QStringLiteral("refused with status %1: %2").arg(status).arg(where);
    }
}

// Only the last suffix counts and its case does not: "A.PNG" is image/png, while "a.tar.gz" looks
// up "gz" and falls through to the generic binary type.
QString contentTypeFor(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"png")
        return QStringLiteral("image/png");
    if (suffix == u"jpg" || suffix == u"jpeg")
        return QStringLiteral("image/jpeg");
    if (suffix == u"json")
        return QString::fromLatin1(kJsonType);
    if (suffix == u"html" || suffix == u"htm")
        return QStringLiteral("text/html; charset=utf-8");
    if (suffix == u"txt")
        return QStringLiteral("text/plain; charset=utf-8");
    return QStringLiteral("application/octet-stream");
}

// Reads the whole file into memory. On false the response is untouched, which lets the caller
// write its own 404; an empty file is still a success with an empty body.
bool sendFile(httplib::Response& res, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    res.status = 200;
    res.set_content(data.constData(), size_t(data.size()), contentTypeFor(path).toStdString());
    return true;
}

QString isoNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace

// Two locks divide the shared state. dbMutex covers db and dateShift; stateMutex covers the stop
// flag, faults, catalogue and app versions, application id, installations and the feedback count.
// The code here never holds both at once, so there is no lock order to respect, and a change that
// nests them would have to introduce one.
struct ContentServer::Impl {
    QString dataDir;
    // Null while the server is stopped, which stop() uses to see that there is nothing to do.
    std::unique_ptr<httplib::Server> http;
    std::thread thread;
    QString host;
    int port = -1;

    mutable std::mutex dbMutex;
    std::unique_ptr<SQLite::Database> db; // working copy in memory: demo state never touches the files
    bool relativeDates = false;
    // Seconds added to each stored date on its way out and taken off each date on its way in. Zero
    // unless the database is marked relative.
    qint64 dateShift = 0;

    mutable std::mutex stateMutex;
    // Wakes the handlers waiting in sleepFor() so that a long planned delay cannot hold up stop().
    std::condition_variable stopSignal;
    bool stopping = false;
    QHash<QString, Fault> faults;
    // The catalogue is offered only when version and file are both set; otherwise getDBVersion
    // answers an empty array.
    QString catalogueVersion;
    QString catalogueFile;
    QString appVersion = QStringLiteral("1.0.0");
    QString parseApplicationId = QStringLiteral("plenx-local-app");
    // Keyed by objectId. The hash has no useful order, so installationOrder keeps the ids in the
    // order of registration; both must gain an entry together.
    QHash<QString, QJsonObject> installations;
    int feedbackCount = 0;
    QStringList installationOrder;
    networks::SocialNetworks socialNetworks;

    void load();
    void computeShift();
    QString authority(const httplib::Request& req) const;
    bool applyFault(const QString& key, const httplib::Request& req, httplib::Response& res);
    bool sleepFor(int ms);

    QJsonObject headlineItem(SQLite::Statement& st) const;
    void serveService(const httplib::Request& req, httplib::Response& res);
    void answerPage(const httplib::Request& req, httplib::Response& res, bool forSchools);
    void answerCount(const httplib::Request& req, httplib::Response& res);
    void answerOne(const httplib::Request& req, httplib::Response& res);
    void answerPhotos(const httplib::Request& req, httplib::Response& res);
    void answerDBVersion(const httplib::Request& req, httplib::Response& res);
    void answerAppVersion(httplib::Response& res);
    void answerEstimate(const httplib::Request& req, httplib::Response& res);

    void serveStatic(const httplib::Request& req, httplib::Response& res);
    void serveTile(const httplib::Request& req, httplib::Response& res);
    // Created by the constructor and kept across restarts. When it is null, serveTile() answers
    // 404.
    std::unique_ptr<TileRenderer> tiles;
    void serveCatalogue(const httplib::Request& req, httplib::Response& res);
    void serveFeedback(const httplib::Request& req, httplib::Response& res);

    bool parseAuthorized(const httplib::Request& req, httplib::Response& res) const;
    void createInstallation(const httplib::Request& req, httplib::Response& res);
    void updateInstallation(const httplib::Request& req, httplib::Response& res);
    void getInstallation(const httplib::Request& req, httplib::Response& res);

    void routes();
    void adminRoutes();

    qint32 publish(const QJsonObject& item);
    QList<QJsonObject> submissions() const;
};

void ContentServer::Impl::load()
{
    db = std::make_unique<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    const QString path = QDir(dataDir).filePath(QStringLiteral("content.db"));
    if (QFileInfo::exists(path)) {
        try {
            SQLite::Database file(path.toStdString(), SQLite::OPEN_READONLY);
            SQLite::Backup backup(*db, file);
            // -1 copies all pages in a single step. Afterwards the file is closed and the service
            // works on memory alone.
            backup.executeStep(-1);
        } catch (const std::exception& e) {
            qWarning("content service: cannot read %s: %s", qPrintable(path), e.what());
            // A copy that failed halfway may have left the working database partly filled, so it
            // is replaced by an empty one. The service then starts without content instead of not
            // starting.
            db = std::make_unique<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        }
    }
    // Must follow the copy, because a backup overwrites the whole destination. When there was no
    // readable file, this is what gives the later queries their tables.
    contentdb::createSchema(*db);
    relativeDates = contentdb::meta(*db, QString::fromLatin1(contentdb::kMetaRelativeDates)) == u"1";
    catalogueVersion = contentdb::meta(*db, QString::fromLatin1(contentdb::kMetaCatalogueVersion));
    // A relative name is taken from the data folder, while an absolute one stays as it is.
    const QString file = contentdb::meta(*db, QString::fromLatin1(contentdb::kMetaCatalogueFile));
    if (!file.isEmpty())
        catalogueFile = QDir(dataDir).absoluteFilePath(file);
    // The current value is passed as the fallback, so a database without this entry keeps the
    // default "1.0.0".
    appVersion = contentdb::meta(*db, QString::fromLatin1(contentdb::kMetaAppVersion), appVersion);
}

// Runs at each start, so the newest headline is a day old again after a restart. With now at
// 1000000 and the newest row at 400000, the target is 1000000 - 86400 = 913600 and the shift
// 513600; all other rows move by the same amount and keep their distances.
void ContentServer::Impl::computeShift()
{
    std::lock_guard lock(dbMutex);
    dateShift = 0;
    if (!relativeDates)
        return;
    SQLite::Statement st(*db, "SELECT MAX(publishDate) FROM headlines");
    // MAX over an empty table still returns one row, holding NULL, so testing only for a row would
    // not be enough. The shift then stays 0.
    if (st.executeStep() && !st.getColumn(0).isNull()) {
        const qint64 newest = st.getColumn(0).getInt64();
        dateShift = (QDateTime::currentSecsSinceEpoch() - 86400) - newest;
    }
}

// Addresses in answers are built on the name the client used in its Host header, since the address
// the server is bound to may not be reachable from there. The server's own host and port are
// handed over as the fallback.
QString ContentServer::Impl::authority(const httplib::Request& req) const
{
    return wire::safeAuthority(req.get_header_value("Host"), host + u':' + QString::number(port));
}

bool ContentServer::Impl::sleepFor(int ms)
{
    std::unique_lock lock(stateMutex);
    // True when the whole delay has passed, false when stop() cut it short. The predicate also
    // covers a stop() that came before the wait began and wake-ups without a cause. The wait
    // releases stateMutex, so other handlers go on meanwhile.
    return !stopSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
}

// Returns true when the fault answered the request in place of the real answer.
bool ContentServer::Impl::applyFault(const QString& key, const httplib::Request& req, httplib::Response& res)
{
    // The fault is copied so that the lock is released before the delay. sleepFor() takes the same
    // mutex, which is not recursive, and would otherwise block on it forever.
    Fault fault;
    {
        std::lock_guard lock(stateMutex);
        const auto it = faults.constFind(key);
        if (it == faults.constEnd())
            return false;
        fault = *it;
    }
    // A delay combines with the other effects. A fault with nothing but a delay runs to the end
    // and returns false, so the real answer follows late.
    if (fault.delayMs > 0)
        sleepFor(std::min(fault.delayMs, kMaxDelayMs));
    // The effects are tried in a fixed order and the first one wins: a dropped connection, then a
    // status, then a replaced body.
    if (fault.dropConnection) {
        abortConnection(req);
        // The connection is already cut, so no client reads this status; it only gives httplib a
        // finished response to deal with.
        res.status = 500;
        return true;
    }
    if (fault.status > 0) {
        res.status = fault.status;
        // Without a body of its own the fault gets a small HTML page, as a web server in trouble
        // would send. This also keeps the body from being empty, which would make the error
        // handler fill in its JSON text.
        const QByteArray body = fault.body.isEmpty()
            ? QStringLiteral("<html><body><h1>%1</h1></body></html>").arg(fault.status).toUtf8()
            : fault.body;
        // The first byte decides the type: a text starting with '{' or '[' is sent as JSON,
        // anything else as HTML.
        const bool json = body.startsWith('{') || body.startsWith('[');
        res.set_content(body.constData(), size_t(body.size()), json ? kJsonType : "text/html; charset=utf-8");
        return true;
    }
    if (fault.replaceBody) {
        res.status = 200;
        // The padding goes in front, where JSON allows blanks, so a large answer can still be
        // parsed: padBytes 3 with "{}" gives three spaces and then "{}". Padding has no effect
        // unless replaceBody is set.
        const QByteArray body = QByteArray(fault.padBytes, ' ') + fault.body;
        res.set_content(body.constData(), size_t(body.size()), kJsonType);
        return true;
    }
    return false;
}

// Columns are read by position, so their order must stay that of kHeadlineColumns. The caller
// holds dbMutex, which the open statement and dateShift both need.
QJsonObject ContentServer::Impl::headlineItem(SQLite::Statement& st) const
{
    // Columns: indexID, title, intro, content, url, publishDate, schoolIDs, schoolIDAsNumber, numbersAsText
    const qint64 id = st.getColumn(0).getInt64();
    const qint64 date = st.getColumn(5).getInt64() + dateShift;
    // The same values go out as numbers or as decimal strings, depending on the row, so a client
    // can be tried with both forms.
    const bool asText = st.getColumn(8).getInt() != 0;
    QJsonObject item;
    item.insert(QStringLiteral("topIndexID"), asText ? QJsonValue(QString::number(id)) : QJsonValue(id));
    item.insert(QStringLiteral("topTitle"), QString::fromStdString(st.getColumn(1).getString()));
    item.insert(QStringLiteral("topContent"), QString::fromStdString(st.getColumn(3).getString()));
    const QString intro = QString::fromStdString(st.getColumn(2).getString());
    // An empty intro or address is left out altogether, not sent as an empty string.
    if (!intro.isEmpty())
        item.insert(QStringLiteral("topIntro"), intro);
    item.insert(QStringLiteral("topPublishDate"), asText ? QJsonValue(QString::number(date)) : QJsonValue(date));
    const QString url = QString::fromStdString(st.getColumn(4).getString());
    if (!url.isEmpty())
        item.insert(QStringLiteral("topURL"), url);
    const QString schools = QString::fromStdString(st.getColumn(6).getString());
    if (!schools.isEmpty()) {
        bool single = false;
        const qint64 one = schools.toLongLong(&single);
        // A JSON number is sent only when the text is one integer and the row asks for it: "12"
        // with the flag gives 12, without it "12". A list such as "12,15" does not convert and
        // always goes out as text.
        if (single && st.getColumn(7).getInt() != 0)
            item.insert(QStringLiteral("SchoolID"), one);
        else
            item.insert(QStringLiteral("SchoolID"), schools);
    }
    return item;
}

namespace {

// The defaults stand for parameters the request leaves out: all dates from 0 to 2147483647 and 20
// headlines.
struct Window {
    qint64 from = 0;
    qint64 to = INT32_MAX;
    int maxCount = 20;
    QList<qint32> schools;
};

// Reads the window parameters; on a malformed one answers 400 and returns false.
bool readWindow(const httplib::Request& req, httplib::Response& res, bool needsSchools, bool needsCount, Window& w)
{
    // A missing parameter counts as success and leaves the default in place. Only one that is
    // present but does not parse sends the 400, so the callers return on false without writing
    // anything more.
    auto number = [&](const char* name, qint64& out) {
        if (!req.has_param(name))
            return true;
        const auto v = wire::parseInt32(req.get_param_value(name));
        if (!v) {
            sendError(res, 400, QStringLiteral("malformed %1").arg(QLatin1String(name)));
            return false;
        }
        out = *v;
        return true;
    };
    if (!number("fromPublishDate", w.from) || !number("toPublishDate", w.to))
        return false;
    if (needsCount) {
        qint64 count = 20;
        if (!number("maxCount", count))
            return false;
        // Clamped, not refused: 500 becomes 200 and -3 becomes 0. The range also makes the
        // narrowing to int harmless.
        w.maxCount = int(std::clamp<qint64>(count, 0, kMaxPageSize));
    }
    if (needsSchools) {
        // Unlike the dates, the schools have no default, because a missing list could mean either
        // all schools or none.
        if (!req.has_param("schoolID")) {
            sendError(res, 400, QStringLiteral("missing schoolID"));
            return false;
        }
        const auto ids = wire::parseIDList(req.get_param_value("schoolID"));
        if (!ids) {
            sendError(res, 400, QStringLiteral("malformed schoolID"));
            return false;
        }
        w.schools = *ids;
    }
    return true;
}

// Only placeholders go into the text, never request values; two schools give "IN (?,?)". An empty
// list gives "IN ()", which SQLite accepts and which matches nothing. The subquery returns a
// headline once even when it belongs to several of the schools asked for, where a join would
// repeat it.
std::string windowSql(const char* select, const Window& w, bool forSchools)
{
    std::string sql = select;
    sql += " FROM headlines h WHERE h.publishDate BETWEEN ? AND ?";
    if (forSchools) {
        sql += " AND h.indexID IN (SELECT headlineID FROM headline_schools WHERE schoolID IN (";
        for (qsizetype i = 0; i < w.schools.size(); ++i)
            sql += i ? ",?" : "?";
        sql += "))";
    }
    return sql;
}

// Fills the placeholders in the order windowSql() wrote them, counting from 1, so the two must
// change together. The bounds arrive in shifted time and the rows hold unshifted time: with a
// shift of 600, a request for 1000 to 2000 looks for rows from 400 to 1400.
void bindWindow(SQLite::Statement& st, const Window& w, qint64 shift, bool forSchools)
{
    int n = 1;
    st.bind(n++, static_cast<int64_t>(w.from - shift));
    st.bind(n++, static_cast<int64_t>(w.to - shift));
    if (forSchools) {
        for (qint32 id : w.schools)
            st.bind(n++, id);
    }
}

// headlineItem() reads these by position. answerPage() and answerOne() share the text so that both
// deliver columns in the order it expects.
constexpr const char* kHeadlineColumns =
    "SELECT h.indexID, h.title, h.intro, h.content, h.url, h.publishDate, h.schoolIDs, h.schoolIDAsNumber,"
    " h.numbersAsText";

} // namespace

void ContentServer::Impl::answerPage(const httplib::Request& req, httplib::Response& res, bool forSchools)
{
    Window w;
    if (!readWindow(req, res, forSchools, true, w))
        return;
    QJsonArray content;
    // A page of zero is answered without touching the database, with count 0 and an empty list.
    if (w.maxCount > 0) {
        std::lock_guard lock(dbMutex);
        // Headlines of the same second are ordered by id, so equal requests give equal pages and
        // the limit always cuts at the same place.
        SQLite::Statement st(*db, windowSql(kHeadlineColumns, w, forSchools)
                                      + " ORDER BY h.publishDate DESC, h.indexID DESC LIMIT ?");
        bindWindow(st, w, dateShift, forSchools);
        // The limit is the last placeholder, after two dates and one for each school: number 3
        // without schools, number 5 with two of them.
        st.bind(3 + int(forSchools ? w.schools.size() : 0), w.maxCount);
        while (st.executeStep())
            content.append(headlineItem(st));
    }
    // The count is the number of headlines in this answer, not of all that match; that total comes
    // from answerCount().
    sendJson(res, 200, QJsonObject{{QStringLiteral("count"), content.size()}, {QStringLiteral("content"), content}});
}

// Counts all matching headlines, with no page limit, using the same filter as answerPage() so that
// both agree on what belongs to the window.
void ContentServer::Impl::answerCount(const httplib::Request& req, httplib::Response& res)
{
    Window w;
    if (!readWindow(req, res, true, false, w))
        return;
    qint64 count = 0;
    {
        std::lock_guard lock(dbMutex);
        SQLite::Statement st(*db, windowSql("SELECT COUNT(*)", w, true));
        bindWindow(st, w, dateShift, true);
        if (st.executeStep())
            count = st.getColumn(0).getInt64();
    }
    sendJson(res, 200, QJsonObject{{QStringLiteral("count"), count}});
}

void ContentServer::Impl::answerOne(const httplib::Request& req, httplib::Response& res)
{
    const auto id = wire::parseInt32(req.get_param_value("IndexID"));
    if (!id) {
        sendError(res, 400, QStringLiteral("malformed IndexID"));
        return;
    }
    // Held until the item is built, because the statement reads from the shared connection while
    // headlineItem() runs.
    std::lock_guard lock(dbMutex);
    SQLite::Statement st(*db, std::string(kHeadlineColumns) + " FROM headlines h WHERE h.indexID = ?");
    st.bind(1, *id);
    if (st.executeStep()) {
        sendJson(res, 200, QJsonObject{{QStringLiteral("count"), 1}, {QStringLiteral("top"), headlineItem(st)}});
        return;
    }
    // An unknown id is a normal answer with count 0 and no "top", not a 404.
    sendJson(res, 200, QJsonObject{{QStringLiteral("count"), 0}});
}

void ContentServer::Impl::answerPhotos(const httplib::Request& req, httplib::Response& res)
{
    const auto school = wire::parseInt32(req.get_param_value("schoolID"));
    if (!school) {
        sendError(res, 400, QStringLiteral("malformed schoolID"));
        return;
    }
    const QString base = u"http://" + authority(req) + u"/static/";
    QJsonArray photos;
    {
        std::lock_guard lock(dbMutex);
        SQLite::Statement st(*db, "SELECT imagePath, pageURL, schoolIdAsText FROM photos WHERE schoolID = ?"
                                  " ORDER BY position, id");
        st.bind(1, *school);
        while (st.executeStep()) {
            QString image = QString::fromStdString(st.getColumn(0).getString());
            // Relative paths become addresses under /static/ of this server, while complete
            // addresses are passed on unchanged.
            if (!image.startsWith(u"http://") && !image.startsWith(u"https://"))
                image = base + image;
            QJsonObject item{{QStringLiteral("imageUrl"), image}};
            const QString page = QString::fromStdString(st.getColumn(1).getString());
            if (!page.isEmpty())
                item.insert(QStringLiteral("URL"), page);
            // The row decides whether the school number goes out as text or as a number, as with
            // the ids of headlines.
            item.insert(QStringLiteral("schoolId"),
                        st.getColumn(2).getInt() ? QJsonValue(QString::number(*school)) : QJsonValue(*school));
            photos.append(item);
        }
    }
    sendJson(res, 200, QJsonDocument(photos));
}

void ContentServer::Impl::answerDBVersion(const httplib::Request& req, httplib::Response& res)
{
    QString version, file;
    {
        // Version and file are copied under one lock, so an offer made at the same moment cannot
        // pair the new version with the old file.
        std::lock_guard lock(stateMutex);
        version = catalogueVersion;
        file = catalogueFile;
    }
    QJsonArray answer;
    if (!version.isEmpty() && !file.isEmpty()) {
        // Only the file name goes into the address, so the folder stays private, and it is
        // percent-encoded: "a b.db" becomes "a%20b.db". serveCatalogue() compares the decoded name
        // with the offered file.
        const QString name = QString::fromUtf8(QUrl::toPercentEncoding(QFileInfo(file).fileName()));
        answer.append(QJsonObject{{QStringLiteral("dbVersion"), wire::versionValue(version)},
                                  {QStringLiteral("dbUrl"), QString(u"http://" + authority(req) + u"/catalogue/" + name)}});
    }
    sendJson(res, 200, QJsonDocument(answer));
}

void ContentServer::Impl::answerAppVersion(httplib::Response& res)
{
    QString version;
    {
        std::lock_guard lock(stateMutex);
        version = appVersion;
    }
    sendJson(res, 200, QJsonObject{{QStringLiteral("version"), wire::versionValue(version)}});
}

void ContentServer::Impl::answerEstimate(const httplib::Request& req, httplib::Response& res)
{
    const QJsonObject fields = wire::decodeEstimateForm(QByteArray::fromStdString(req.body));
    if (fields.isEmpty()) {
        sendError(res, 400, QStringLiteral("empty form"));
        return;
    }
    // The helper returns a text for the first problem it reports and an empty one when the form is
    // acceptable; the text goes to the client as it is.
    if (const QString problem = wire::estimateFormProblem(fields); !problem.isEmpty()) {
        sendError(res, 400, problem);
        return;
    }
    {
        // The form is stored as one JSON text in the memory database, where submissions() reads it
        // back. It lasts as long as this ContentServer object and never reaches content.db.
        std::lock_guard lock(dbMutex);
        SQLite::Statement st(*db, "INSERT INTO estimates(receivedAt, fields) VALUES (?, ?)");
        st.bind(1, static_cast<int64_t>(QDateTime::currentSecsSinceEpoch()));
        st.bind(2, QJsonDocument(fields).toJson(QJsonDocument::Compact).toStdString());
        st.exec();
    }
    sendJson(res, 200, QJsonObject{{QStringLiteral("result"), QStringLiteral("ok")}});
}

void ContentServer::Impl::serveService(const httplib::Request& req, httplib::Response& res)
{
    if (req.get_param_value("action") != "service") {
        sendError(res, 404, QStringLiteral("unknown action"));
        return;
    }
    const QString verb = fromStd(req.get_param_value("ssact"));
    const int index = int(verbs().indexOf(verb));
    if (index < 0) {
        sendError(res, 404, QStringLiteral("unknown ssact"));
        return;
    }
    const bool post = req.method == "POST";
    // Both sides must agree: setFreeEstimate takes only POST and the other verbs refuse it. A POST
    // for getDBVersion gives true != false, so it gets 405 with "Allow: GET".
    if (post != (verb == u"setFreeEstimate")) {
        res.set_header("Allow", post ? "GET" : "POST");
        sendError(res, 405, QStringLiteral("method not allowed"));
        return;
    }
    // Comes after the checks of verb and method, so a planned fault affects only requests that
    // would have had a real answer.
    if (applyFault(verb, req, res))
        return;
    // The numbers are positions in verbs().
    switch (index) {
    case 0: answerPage(req, res, false); break;
    case 1: answerPage(req, res, true); break;
    case 2: answerCount(req, res); break;
    case 3: answerOne(req, res); break;
    case 4: answerPhotos(req, res); break;
    case 5: answerDBVersion(req, res); break;
    case 6: answerAppVersion(res); break;
    case 7: answerEstimate(req, res); break;
    }
}

void ContentServer::Impl::serveStatic(const httplib::Request& req, httplib::Response& res)
{
    if (applyFault(QStringLiteral("static"), req, res))
        return;
    // The path comes from the request and is resolved against static/. An empty result means it
    // was not accepted, and it ends in the same 404 as a file that cannot be opened.
    const QString file = wire::resolveInside(QDir(dataDir).filePath(QStringLiteral("static")), req.matches[1].str());
    if (file.isEmpty() || !sendFile(res, file))
        sendError(res, 404, QStringLiteral("no such static file: %1").arg(fromStd(req.matches[1].str()).left(200)));
}

void ContentServer::Impl::serveCatalogue(const httplib::Request& req, httplib::Response& res)
{
    if (applyFault(QStringLiteral("catalogue"), req, res))
        return;
    const std::string name = req.matches[1].str();
    QString offered;
    {
        std::lock_guard lock(stateMutex);
        offered = catalogueFile;
    }
    QString file;
    // The offered file is tried first because offerCatalogue() may name one outside catalogue/,
    // which resolveInside() could not reach. It is served only under its exact file name; other
    // names, or an offered file that has disappeared, are looked up in the folder.
    if (!offered.isEmpty() && QFileInfo(offered).fileName() == fromStd(name) && QFileInfo(offered).isFile())
        file = offered;
    else
        file = wire::resolveInside(QDir(dataDir).filePath(QStringLiteral("catalogue")), name);
    if (file.isEmpty() || !sendFile(res, file))
        sendError(res, 404, QStringLiteral("no such catalogue file: %1").arg(fromStd(name).left(200)));
}

void ContentServer::Impl::serveFeedback(const httplib::Request& req, httplib::Response& res)
{
    if (applyFault(QStringLiteral("feedback"), req, res))
        return;
    res.set_header("Cache-Control", "no-store");
    if (req.method == "POST") {
        const QJsonObject fields = wire::decodeEstimateForm(QByteArray::fromStdString(req.body), 8);
        // Content made of blanks alone counts as empty. The form page comes back with its message
        // and status 400, and nothing is counted.
        if (fields.value(QStringLiteral("content")).toString().trimmed().isEmpty()) {
            res.status = 400;
            res.set_content(wire::feedbackPage(QStringLiteral("请填写反馈内容")).toStdString(), "text/html; charset=utf-8");
            return;
        }
        {
            // Only the number of entries is kept, not their text.
            std::lock_guard lock(stateMutex);
            feedbackCount += 1;
        }
        res.set_content(wire::feedbackThanksPage().toStdString(), "text/html; charset=utf-8");
        return;
    }
    res.set_content(wire::feedbackPage(QString()).toStdString(), "text/html; charset=utf-8");
}

// Sends the 401 itself, so callers just return on false. They call it before reading the body or
// looking up an id, so an unauthorised client learns nothing about which installations exist.
bool ContentServer::Impl::parseAuthorized(const httplib::Request& req, httplib::Response& res) const
{
    QString expected;
    {
        std::lock_guard lock(stateMutex);
        expected = parseApplicationId;
    }
    if (fromStd(req.get_header_value("X-Parse-Application-Id")) != expected) {
        sendJson(res, 401, QJsonObject{{QStringLiteral("error"), QStringLiteral("unauthorized")}});
        return false;
    }
    return true;
}

namespace {

QJsonObject parseError(int code, const QString& message)
{
    return QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("error"), message}};
}

// Applies Parse's field operations ("AddUnique", "Remove", "Increment", "Delete") or plain values.
// Returns an error text for a field of the wrong kind.
QString applyInstallationFields(QJsonObject& target, const QJsonObject& changes)
{
    // These belong to the server. A client that sends them back, as after reading an installation,
    // has them skipped silently instead of refused.
    static const QStringList reserved{QStringLiteral("objectId"), QStringLiteral("createdAt"),
                                      QStringLiteral("updatedAt")};
    // Fields are applied one at a time, and an error leaves the earlier ones already changed in
    // `target`. Callers therefore pass a copy and store it only when the returned text is empty.
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
        const QString key = it.key();
        if (reserved.contains(key))
            continue;
        QJsonValue value = it.value();
        if (value.isObject() && value.toObject().contains(QStringLiteral("__op"))) {
            const QJsonObject op = value.toObject();
            const QString kind = op.value(QStringLiteral("__op")).toString();
            if (kind == u"Delete") {
                target.remove(key);
                continue;
            }
            if (kind == u"Increment") {
                const QJsonValue amount = op.value(QStringLiteral("amount"));
                if (!amount.isDouble())
                    return QStringLiteral("Increment needs a number");
                // A missing or non-numeric field counts as 0: a badge of 2 with amount 3 gives 5,
                // and an absent one gives 3.
                value = target.value(key).toDouble() + amount.toDouble();
            } else if (kind == u"AddUnique" || kind == u"Add" || kind == u"Remove") {
                const QJsonValue objects = op.value(QStringLiteral("objects"));
                if (!objects.isArray())
                    return QStringLiteral("%1 needs objects").arg(kind);
                // A missing field, or one that is not an array, starts as an empty array.
                QJsonArray current = target.value(key).toArray();
                for (const QJsonValue& v : objects.toArray()) {
                    if (kind == u"Remove") {
                        // Runs backwards, so removing an element does not move those still to be
                        // looked at. Every equal element goes, not just the first.
                        for (qsizetype i = current.size() - 1; i >= 0; --i) {
                            if (current.at(i) == v)
                                current.removeAt(i);
                        }
                    } else if (kind == u"Add" || !current.contains(v)) {
                        // AddUnique checks the array as it grows, so repeats within the request
                        // are dropped too: ["a"] with objects ["b","b"] becomes ["a","b"]. Add
                        // appends without looking.
                        current.append(v);
                    }
                }
                value = current;
            } else {
                return QStringLiteral("unknown operation %1").arg(kind);
            }
        }
        // The kinds are checked on the result, after an operation has been applied, so an
        // Increment on deviceToken is refused because it produced a number. Fields not named here
        // may hold any kind of value.
        if (key == u"channels") {
            if (!value.isArray())
                return QStringLiteral("channels must be an array");
            for (const QJsonValue& v : value.toArray()) {
                if (!v.isString())
                    return QStringLiteral("channels must hold strings");
            }
        } else if (key == u"badge") {
            if (!value.isDouble() || !isWholeNumber(value.toDouble()))
                return QStringLiteral("badge must be an integer");
        } else if (key == u"deviceToken" || key == u"deviceType" || key == u"installationId") {
            if (!value.isString())
                return QStringLiteral("%1 must be a string").arg(key);
        }
        target.insert(key, value);
    }
    return {};
}

QString newObjectId()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString id;
    // sizeof counts the terminating zero, so 63 - 1 = 62 letters and digits remain and bounded()
    // gives an index from 0 to 61. The ids therefore match the [A-Za-z0-9]+ of the routes.
    for (int i = 0; i < 10; ++i)
        id += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet - 1))]);
    return id;
}

} // namespace

void ContentServer::Impl::createInstallation(const httplib::Request& req, httplib::Response& res)
{
    if (!parseAuthorized(req, res))
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body));
    if (!doc.isObject()) {
        sendJson(res, 400, parseError(107, QStringLiteral("invalid JSON")));
        return;
    }
    const QJsonObject fields = doc.object();
    // Held from the search to the insertion. Otherwise two registrations of the same device
    // arriving together could both find nothing and create two entries.
    std::lock_guard lock(stateMutex);
    // Like the real service, a second registration of the same installation or device token
    // updates the first.
    QString existing;
    // installationId is tried first, and deviceToken only when that found nothing. An empty or
    // missing value is skipped, or installations without a token would all match each other.
    for (const QString& key : {QStringLiteral("installationId"), QStringLiteral("deviceToken")}) {
        const QString value = fields.value(key).toString();
        if (value.isEmpty() || !existing.isEmpty())
            continue;
        for (auto it = installations.constBegin(); it != installations.constEnd(); ++it) {
            if (it->value(key).toString() == value)
                existing = it.key();
        }
    }
    // Works on a copy, so a refused field leaves the stored installation unchanged.
    QJsonObject object = existing.isEmpty() ? QJsonObject() : installations.value(existing);
    const QString problem = applyInstallationFields(object, fields);
    if (!problem.isEmpty()) {
        sendJson(res, 400, parseError(111, problem));
        return;
    }
    const QString now = isoNow();
    if (existing.isEmpty()) {
        // Draws again in the unlikely case that the id is taken, since inserting under it would
        // overwrite another installation.
        do {
            existing = newObjectId();
        } while (installations.contains(existing));
        object.insert(QStringLiteral("objectId"), existing);
        object.insert(QStringLiteral("createdAt"), now);
        object.insert(QStringLiteral("updatedAt"), now);
        installations.insert(existing, object);
        installationOrder << existing;
        res.set_header("Location", QString(u"/parse/1/installations/" + existing).toStdString());
        sendJson(res, 201, QJsonObject{{QStringLiteral("objectId"), existing}, {QStringLiteral("createdAt"), now}});
        return;
    }
    // The entry keeps its objectId, its createdAt and its place in installationOrder. The status
    // is 200 here, against 201 for a new one.
    object.insert(QStringLiteral("updatedAt"), now);
    installations.insert(existing, object);
    sendJson(res, 200, QJsonObject{{QStringLiteral("objectId"), existing},
                                   {QStringLiteral("createdAt"), object.value(QStringLiteral("createdAt"))},
                                   {QStringLiteral("updatedAt"), now}});
}

void ContentServer::Impl::updateInstallation(const httplib::Request& req, httplib::Response& res)
{
    if (!parseAuthorized(req, res))
        return;
    const QString id = fromStd(req.matches[1].str());
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body));
    if (!doc.isObject()) {
        sendJson(res, 400, parseError(107, QStringLiteral("invalid JSON")));
        return;
    }
    std::lock_guard lock(stateMutex);
    const auto it = installations.find(id);
    if (it == installations.end()) {
        sendJson(res, 404, parseError(101, QStringLiteral("object not found for update")));
        return;
    }
    // Changed as a copy and written back only after all fields were accepted. The iterator stays
    // valid because the lock is held and nothing is inserted in between.
    QJsonObject object = *it;
    const QString problem = applyInstallationFields(object, doc.object());
    if (!problem.isEmpty()) {
        sendJson(res, 400, parseError(111, problem));
        return;
    }
    const QString now = isoNow();
    object.insert(QStringLiteral("updatedAt"), now);
    *it = object;
    sendJson(res, 200, QJsonObject{{QStringLiteral("updatedAt"), now}});
}

void ContentServer::Impl::getInstallation(const httplib::Request& req, httplib::Response& res)
{
    if (!parseAuthorized(req, res))
        return;
    const QString id = fromStd(req.matches[1].str());
    std::lock_guard lock(stateMutex);
    const auto it = installations.constFind(id);
    if (it == installations.constEnd()) {
        sendJson(res, 404, parseError(101, QStringLiteral("object not found")));
        return;
    }
    sendJson(res, 200, *it);
}

// Builds a headline from whatever the item holds and fills the gaps: a title with the current
// time, a paragraph made from the title, the present as date, the next free id. Even an empty
// object gives a complete row. Returns the id used.
qint32 ContentServer::Impl::publish(const QJsonObject& item)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Takes a whole JSON number or a decimal string, so 12 and "12" both give 12. Anything else,
    // such as 3.5, "x" or a missing value, gives the fallback.
    auto integer = [](const QJsonValue& v, qint64 fallback) -> qint64 {
        if (v.isDouble())
            return isWholeNumber(v.toDouble()) ? qint64(v.toDouble()) : fallback;
        if (v.isString()) {
            bool ok = false;
            const qint64 n = v.toString().toLongLong(&ok);
            if (ok)
                return n;
        }
        return fallback;
    };
    HeadlineRow row;
    row.title = item.value(QStringLiteral("topTitle")).toString();
    if (row.title.isEmpty())
        row.title = QStringLiteral("最新头条：") + QDateTime::fromSecsSinceEpoch(now).toString(QStringLiteral("yyyy年M月d日 HH:mm"));
    row.content = item.value(QStringLiteral("topContent")).toString();
    // The content is an HTML fragment, so the title is escaped before it is placed inside.
    if (row.content.isEmpty())
        row.content = u"<p>" + row.title.toHtmlEscaped() + u"</p>";
    row.intro = item.value(QStringLiteral("topIntro")).toString();
    row.url = item.value(QStringLiteral("topURL")).toString();
    const QJsonValue schools = item.value(QStringLiteral("SchoolID"));
    if (schools.isDouble()) {
        row.schoolIDs << qint32(schools.toDouble());
        row.schoolIDAsNumber = true;
    } else if (schools.isString() && !schools.toString().isEmpty()) {
        // A list that does not parse leaves the headline without schools; it is still published.
        if (const auto ids = wire::parseIDList(schools.toString().toStdString()))
            row.schoolIDs = *ids;
    }
    std::lock_guard lock(dbMutex);
    // The shift is taken off because headlineItem() adds it again: with a shift of 600 a date of
    // 1000 is stored as 400 and sent as 1000. It is read only once dbMutex is held.
    row.publishDate = integer(item.value(QStringLiteral("topPublishDate")), now) - dateShift;
    qint64 id = integer(item.value(QStringLiteral("topIndexID")), 0);
    // A missing, zero, negative or too large id is replaced by the highest one plus 1; COALESCE
    // makes that 1 for an empty table. The lock is kept until the row is added, so two headlines
    // cannot get the same number.
    if (id <= 0 || id > INT32_MAX) {
        SQLite::Statement st(*db, "SELECT COALESCE(MAX(indexID), 0) + 1 FROM headlines");
        st.executeStep();
        id = st.getColumn(0).getInt64();
    }
    row.indexID = id;
    contentdb::addHeadline(*db, row);
    return qint32(id);
}

// Ordered by row id, which gives the forms in the order they arrived. Takes dbMutex itself, so
// callers must not hold it.
QList<QJsonObject> ContentServer::Impl::submissions() const
{
    QList<QJsonObject> list;
    std::lock_guard lock(dbMutex);
    SQLite::Statement st(*db, "SELECT fields FROM estimates ORDER BY id");
    while (st.executeStep())
        list << QJsonDocument::fromJson(QByteArray::fromStdString(st.getColumn(0).getString())).object();
    return list;
}

namespace {

QJsonObject bodyObject(const httplib::Request& req, httplib::Response& res, bool& ok)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body), &error);
    // An empty body counts as an empty object, so a POST to /admin/headlines without any body
    // publishes a headline made of defaults. When `ok` is false the 400 has already been sent and
    // the returned object is empty.
    ok = doc.isObject() || req.body.empty();
    if (!ok)
        sendError(res, 400, QStringLiteral("body must be a JSON object"));
    return doc.object();
}

// The body's "version" for the admin calls that set one; empty once the refusal has been sent.
QString requiredVersion(const httplib::Request& req, httplib::Response& res, QJsonObject& body)
{
    bool ok = false;
    body = bodyObject(req, res, ok);
    if (!ok)
        return {};
    // Only a JSON string counts. A number such as 3 reads as empty here and is refused.
    const QString version = body.value(QStringLiteral("version")).toString();
    if (version.isEmpty())
        sendError(res, 400, QStringLiteral("version is required"));
    return version;
}

QJsonObject faultToJson(const Fault& f)
{
    return QJsonObject{{QStringLiteral("status"), f.status},
                       {QStringLiteral("body"), QString::fromUtf8(f.body)},
                       {QStringLiteral("replaceBody"), f.replaceBody},
                       {QStringLiteral("delayMs"), f.delayMs},
                       {QStringLiteral("dropConnection"), f.dropConnection},
                       {QStringLiteral("padBytes"), f.padBytes}};
}

} // namespace

// These handlers check no rights themselves; the pre-routing handler in routes() turns away peers
// that are not loopback before they are reached.
void ContentServer::Impl::adminRoutes()
{
    auto& s = *http;
    auto status = [this](const httplib::Request&, httplib::Response& res) {
        qint64 count = 0, shift = 0;
        {
            // This block ends before stateMutex is taken, so the two locks follow each other and
            // are not nested.
            std::lock_guard lock(dbMutex);
            SQLite::Statement st(*db, "SELECT COUNT(*) FROM headlines");
            if (st.executeStep())
                count = st.getColumn(0).getInt64();
            shift = dateShift;
        }
        std::lock_guard lock(stateMutex);
        QJsonObject faultList;
        for (auto it = faults.constBegin(); it != faults.constEnd(); ++it)
            faultList.insert(it.key(), faultToJson(*it));
        sendJson(res, 200, QJsonObject{{QStringLiteral("headlines"), count},
                                       {QStringLiteral("dateShift"), shift},
                                       {QStringLiteral("catalogueVersion"), catalogueVersion},
                                       {QStringLiteral("catalogueFile"), catalogueFile},
                                       {QStringLiteral("appVersion"), appVersion},
                                       {QStringLiteral("faults"), faultList}});
    };
    s.Get("/admin", status);
    s.Get("/admin/", status);

    s.Post("/admin/headlines", [this](const httplib::Request& req, httplib::Response& res) {
        bool ok = false;
        const QJsonObject item = bodyObject(req, res, ok);
        if (!ok)
            return;
        // Calls publish() directly, not publishHeadline(), so a database error reaches the
        // exception handler and is answered with 500 and its text.
        sendJson(res, 200, QJsonObject{{QStringLiteral("topIndexID"), publish(item)}});
    });

    s.Post("/admin/catalogue", [this](const httplib::Request& req, httplib::Response& res) {
        QJsonObject body;
        const QString version = requiredVersion(req, res, body);
        if (version.isEmpty())
            return;
        std::lock_guard lock(stateMutex);
        // The file is optional: a version alone offers the current file again under a new number,
        // which is how an update is announced.
        const QString file = body.value(QStringLiteral("file")).toString();
        if (!file.isEmpty()) {
            // Over HTTP only a file of the data folder's catalogue/ may be offered.
            const QString resolved =
                wire::resolveInside(QDir(dataDir).filePath(QStringLiteral("catalogue")), file.toStdString());
            if (resolved.isEmpty()) {
                sendError(res, 400, QStringLiteral("no such file in catalogue/"));
                return;
            }
            catalogueFile = resolved;
        }
        // Checked before the version is stored, so a refused call does not leave a version without
        // a file.
        if (catalogueFile.isEmpty()) {
            sendError(res, 400, QStringLiteral("no catalogue file offered yet; name one with \"file\""));
            return;
        }
        catalogueVersion = version;
        sendJson(res, 200, QJsonObject{{QStringLiteral("catalogueVersion"), version},
                                       {QStringLiteral("catalogueFile"), catalogueFile}});
    });

    s.Post("/admin/app-version", [this](const httplib::Request& req, httplib::Response& res) {
        QJsonObject body;
        const QString version = requiredVersion(req, res, body);
        if (version.isEmpty())
            return;
        std::lock_guard lock(stateMutex);
        appVersion = version;
        sendJson(res, 200, QJsonObject{{QStringLiteral("appVersion"), version}});
    });

    s.Get("/admin/estimates", [this](const httplib::Request&, httplib::Response& res) {
        QJsonArray list;
        for (const QJsonObject& o : submissions())
            list.append(o);
        sendJson(res, 200, QJsonDocument(list));
    });

    s.Get("/admin/installations", [this](const httplib::Request&, httplib::Response& res) {
        QJsonArray list;
        std::lock_guard lock(stateMutex);
        // Follows the order of registration, which the hash alone could not give.
        for (const QString& id : installationOrder)
            list.append(installations.value(id));
        sendJson(res, 200, QJsonDocument(list));
    });

    s.Post("/admin/faults", [this](const httplib::Request& req, httplib::Response& res) {
        bool ok = false;
        const QJsonObject body = bodyObject(req, res, ok);
        if (!ok)
            return;
        const QString verb = body.value(QStringLiteral("verb")).toString();
        if (!isFaultKey(verb)) {
            sendError(res, 400, QStringLiteral("unknown verb"));
            return;
        }
        Fault f;
        f.status = body.value(QStringLiteral("status")).toInt(0);
        f.body = body.value(QStringLiteral("body")).toString().toUtf8();
        // Giving a body is enough to have it sent: {"verb":"getDBVersion","body":"[]"} answers 200
        // with "[]". An explicit replaceBody of false turns that off, and an explicit true without
        // a body gives an empty answer.
        f.replaceBody = body.value(QStringLiteral("replaceBody")).toBool(body.contains(QStringLiteral("body")));
        f.delayMs = body.value(QStringLiteral("delayMs")).toInt(0);
        f.dropConnection = body.value(QStringLiteral("dropConnection")).toBool(false);
        f.padBytes = body.value(QStringLiteral("padBytes")).toInt(0);
        // Status 0 means no status fault, so it is let through beside 100 to 599. Nothing is
        // stored unless all values are in range.
        if ((f.status != 0 && (f.status < 100 || f.status > 599)) || f.delayMs < 0 || f.delayMs > kMaxDelayMs
            || f.padBytes < 0 || f.padBytes > kMaxPadBytes) {
            sendError(res, 400, QStringLiteral("status must be 100-599, delayMs 0-120000, padBytes 0-%1").arg(kMaxPadBytes));
            return;
        }
        std::lock_guard lock(stateMutex);
        // Replaces an earlier fault for the same key as a whole; the two are not merged. It stays
        // in force until it is replaced or cleared.
        faults.insert(verb, f);
        sendJson(res, 200, QJsonObject{{verb, faultToJson(f)}});
    });
    auto clear = [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(stateMutex);
        // Without a verb all faults go. A verb that has no fault is not an error, so clearing
        // twice is harmless.
        const QString verb = fromStd(req.get_param_value("verb"));
        if (verb.isEmpty())
            faults.clear();
        else
            faults.remove(verb);
        sendJson(res, 200, QJsonObject{{QStringLiteral("cleared"), verb.isEmpty() ? QStringLiteral("all") : verb}});
    };
    s.Delete("/admin/faults", clear);
    s.Post("/admin/faults/clear", clear);
}

// Map tiles, with the fault key "tiles" (a tile server that is down or slow).
void ContentServer::Impl::serveTile(const httplib::Request& req, httplib::Response& res)
{
    if (applyFault(QStringLiteral("tiles"), req, res))
        return;
    // stoi cannot fail here: the route admits only digits, at most seven, and 9999999 fits an int.
    // Whether such a tile exists is left to the renderer, whose empty result becomes a 404.
    const QByteArray png = tiles ? tiles->renderPng(std::stoi(req.matches[1]), std::stoi(req.matches[2]),
                                                    std::stoi(req.matches[3]))
                                 : QByteArray();
    if (png.isEmpty()) {
        sendError(res, 404, QStringLiteral("no such tile"));
        return;
    }
    res.status = 200;
    res.set_header("Cache-Control", "max-age=86400");
    res.set_content(png.constData(), size_t(png.size()), "image/png");
}

// Called for each new server object, because routes belong to the server and are lost when stop()
// discards it.
void ContentServer::Impl::routes()
{
    auto& s = *http;
    s.set_read_timeout(10);
    s.set_payload_max_length(kMaxBodyBytes);
    s.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        // rfind with position 0 tests for a prefix. This runs before any route is chosen, so it
        // covers every path beginning with /admin, whoever registered it.
        if (req.path.rfind("/admin", 0) == 0 && !wire::isLoopbackAddress(req.remote_addr)) {
            sendError(res, 403, QStringLiteral("the admin interface answers loopback peers only"));
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Turns whatever a handler throws, such as an SQLite error, into a JSON 500 with its message.
    // Something that is not a std::exception keeps the general text.
    s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        QString what = QStringLiteral("internal error");
        try {
            if (ep)
                std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = QString::fromUtf8(e.what());
        } catch (...) {
        }
        sendError(res, 500, what);
    });
    // httplib also calls this for error answers the handlers wrote themselves. The test for an
    // empty body leaves those as they are and describes only the server's own refusals.
    s.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        if (res.body.empty())
            sendError(res, res.status, errorDescription(res.status, req.method, req.path));
    });

    auto service = [this](const httplib::Request& req, httplib::Response& res) { serveService(req, res); };
    s.Get("/apimobile_plenx/index.php", service);
    s.Post("/apimobile_plenx/index.php", withWholeBody(service));
    auto feedback = [this](const httplib::Request& req, httplib::Response& res) { serveFeedback(req, res); };
    s.Get(wire::kFeedbackPagePath, feedback);
    s.Post(wire::kFeedbackPagePath, withWholeBody(feedback));
    // Static paths may go down into folders, while a catalogue name is a single segment without a
    // slash. The digit limits in the tile route are what serveTile() relies on for its
    // conversions.
    s.Get(R"(/static/(.+))", [this](const httplib::Request& req, httplib::Response& res) { serveStatic(req, res); });
    s.Get(R"(/tiles/(\d{1,2})/(\d{1,7})/(\d{1,7})\.png)",
          [this](const httplib::Request& req, httplib::Response& res) { serveTile(req, res); });
    s.Get(R"(/catalogue/([^/]+))",
          [this](const httplib::Request& req, httplib::Response& res) { serveCatalogue(req, res); });

    s.Post("/parse/1/installations",
           [this](const httplib::Request& req, httplib::Response& res) { createInstallation(req, res); });
    s.Put(R"(/parse/1/installations/([A-Za-z0-9]+))",
          [this](const httplib::Request& req, httplib::Response& res) { updateInstallation(req, res); });
    s.Get(R"(/parse/1/installations/([A-Za-z0-9]+))",
          [this](const httplib::Request& req, httplib::Response& res) { getInstallation(req, res); });

    adminRoutes();
    socialNetworks.install(s);
    socialNetworks.installAdmin(s);
}

// The data folder is made absolute first, so a later change of the working directory has no
// effect. Data is loaded here and not in start(), so published headlines, faults and installations
// survive a stop and a new start.
ContentServer::ContentServer(const QString& dataDir)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->dataDir = QDir(dataDir).absolutePath();
    m_impl->load();
    m_impl->tiles = std::make_unique<TileRenderer>(m_impl->dataDir);
}

// The thread must be joined before it is destroyed: destroying a running std::thread ends the
// whole process.
ContentServer::~ContentServer()
{
    stop();
}

// Returns the port in use, or -1 when the address cannot be bound. Port 0 lets the system pick a
// free one, which is why callers need the result. A running server is stopped first.
int ContentServer::start(const QString& host, int port)
{
    stop();
    Impl& d = *m_impl;
    {
        std::lock_guard lock(d.stateMutex);
        // The flag is still set after an earlier stop(). Left so, every planned delay would end at
        // once.
        d.stopping = false;
    }
    d.computeShift();
    d.http = std::make_unique<httplib::Server>();
    // httplib's default adds SO_REUSEPORT, which lets a second service listen on the same port and
    // take a share of the requests; an address in use must be refused instead.
    d.http->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<void*>(&yes), sizeof yes);
    });
    d.routes();
    const std::string h = host.toStdString();
    int bound = -1;
    if (port == 0)
        bound = d.http->bind_to_any_port(h);
    else if (d.http->bind_to_port(h, port))
        bound = port;
    if (bound <= 0) {
        d.http.reset();
        return -1;
    }
    // Written before the thread starts, because handlers read host and port in authority() without
    // a lock.
    d.host = host;
    d.port = bound;
    // The thread holds a plain pointer to the server, so the server must outlive it; stop() joins
    // before it resets the pointer.
    d.thread = std::thread([server = d.http.get()] { server->listen_after_bind(); });
    // httplib's stop() is a no-op until the loop runs; wait for it so stop() always ends it.
    for (int i = 0; i < 5000 && !d.http->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return bound;
}

// The order matters: waiting handlers are released first, then the listener is told to end, then
// open connections are cut, and only then is the thread joined. Joining earlier would wait for
// handlers and idle clients. A second call finds no server and returns.
void ContentServer::stop()
{
    Impl& d = *m_impl;
    if (!d.http)
        return;
    {
        std::lock_guard lock(d.stateMutex);
        // Set under the lock that sleepFor() waits with; otherwise a handler just about to wait
        // could miss the signal and sleep out its full delay.
        d.stopping = true;
    }
    d.socialNetworks.stop();
    d.stopSignal.notify_all();
    d.http->stop();
    // Idle keep-alive connections would otherwise hold the workers for the keep-alive time-out.
    resetConnections(d.port, -1);
    if (d.thread.joinable())
        d.thread.join();
    d.http.reset();
    d.port = -1;
}

int ContentServer::port() const
{
    return m_impl->port;
}

QString ContentServer::baseURL() const
{
    const QString h = m_impl->host.contains(u':') ? u'[' + m_impl->host + u']' : m_impl->host;
    return u"http://" + h + u':' + QString::number(m_impl->port);
}

// Called from outside the request handlers, where no exception handler stands behind it, so a
// failure is logged and reported as -1.
qint32 ContentServer::publishHeadline(const QJsonObject& item)
{
    try {
        return m_impl->publish(item);
    } catch (const std::exception& e) {
        qWarning("content service: cannot publish a headline: %s", e.what());
        return -1;
    }
}

// Unlike the admin route this accepts any path, also outside catalogue/. A relative one starts at
// the data folder. Whether the file exists is looked at only when it is requested.
void ContentServer::offerCatalogue(const QString& version, const QString& filePath)
{
    std::lock_guard lock(m_impl->stateMutex);
    m_impl->catalogueVersion = version;
    m_impl->catalogueFile = QDir(m_impl->dataDir).absoluteFilePath(filePath);
}

void ContentServer::offerAppVersion(const QString& version)
{
    std::lock_guard lock(m_impl->stateMutex);
    m_impl->appVersion = version;
}

QList<QJsonObject> ContentServer::estimateSubmissions() const
{
    return m_impl->submissions();
}

int ContentServer::feedbackCount() const
{
    std::lock_guard lock(m_impl->stateMutex);
    return m_impl->feedbackCount;
}

// Takes the key and the values as they are, without the checks of the admin route; only the delay
// is capped later.
void ContentServer::setFault(const QString& verb, const Fault& fault)
{
    std::lock_guard lock(m_impl->stateMutex);
    m_impl->faults.insert(verb, fault);
}

void ContentServer::clearFaults()
{
    std::lock_guard lock(m_impl->stateMutex);
    m_impl->faults.clear();
}

// Returns copies in the order of registration, so the caller can use them while requests go on
// changing the originals.
QList<QJsonObject> ContentServer::installations() const
{
    std::lock_guard lock(m_impl->stateMutex);
    QList<QJsonObject> list;
    for (const QString& id : m_impl->installationOrder)
        list << m_impl->installations.value(id);
    return list;
}

// Takes effect with the next Parse request, since parseAuthorized() reads the value anew each
// time.
void ContentServer::setParseApplicationId(const QString& applicationId)
{
    std::lock_guard lock(m_impl->stateMutex);
    m_impl->parseApplicationId = applicationId;
}

// Needs no lock, because the folder is set once in the constructor and not changed afterwards.
QString ContentServer::dataDir() const
{
    return m_impl->dataDir;
}

// The object belongs to this server and stays the same across restarts, so the reference is valid
// until the ContentServer is destroyed.
networks::SocialNetworks& ContentServer::socialNetworks()
{
    return m_impl->socialNetworks;
}

} // namespace plenx::service
