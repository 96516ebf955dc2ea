#include "kit/platform/HttpRequest.h"

#include "kit/core/BuildSettings.h"
#include "kit/platform/Inflater.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <QtConcurrent>

#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <deque>
#include <vector>
#include <memory>

namespace kit {

namespace {

constexpr double kDefaultTimeoutSeconds = 30.0;
constexpr int kMaxRedirects = 10;
// What Qt's network thread may take from the peer before the main thread has read and checked
// it. Without a bound it reads on as fast as the peer sends while the main thread is busy.
constexpr qint64 kReadBufferBytes = 1024 * 1024;

// Errors that mean the exchange itself did not complete. HTTP error statuses (Qt's content and
// server error ranges) are completed exchanges and reach requestFinished.
bool isTransportFailure(const QNetworkReply* reply)
{
    const QNetworkReply::NetworkError e = reply->error();
    if (e == QNetworkReply::NoError)
        return false;
    const int code = static_cast<int>(e);
    // Qt reports a 400 answer as ProtocolInvalidOperationError, among the protocol failures.
    const bool badRequest = e == QNetworkReply::ProtocolInvalidOperationError
        && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 400;
    const bool httpStatus = (code >= 201 && code <= 299) || (code >= 401 && code <= 499) || badRequest;
    return !httpStatus;
}

bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

// All of a request's state, shared with HttpQueue through d(). The failure flags in the running
// part are set by whichever handler aborts the reply and read in complete() to choose the error
// text.
struct HttpRequest::Private {
    QUrl url;
    Method method = Method::Get;
    QByteArray body;
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> headers;
    double timeout = kDefaultTimeoutSeconds;
    double deadline = 0;
    qint64 maxBody = BuildSettings::shared().maxAnswerBytes();
    int tag = 0;
    QVariantMap userInfo;
    QPointer<QObject> delegate;
    bool hasDelegate = false;
    QString destination;
    std::function<bool(const QString&, int)> accept;

    // Outcome.
    int status = 0;
    QByteArray data;
    QList<QPair<QByteArray, QByteArray>> responseHeaders;
    QString error;
    bool timedOut = false;
    QUrl responseUrl;
    mutable bool decoded = false;
    mutable QString text;

    // While queued or running; touched on the main thread only.
    HttpQueue* queue = nullptr;
    QNetworkReply* reply = nullptr;
    QTimer* timer = nullptr;
    QTimer* deadlineTimer = nullptr;
    std::unique_ptr<QTemporaryFile> temp;
    std::vector<std::unique_ptr<Inflater>> inflaters;
    bool inflaterChecked = false;
    bool cancelled = false;
    bool refusedRedirect = false;
    bool decodeFailed = false;
    bool writeFailed = false;
    bool tooLarge = false;
    bool pastDeadline = false;
    qint64 bodyBytes = 0;  // decoded
    int redirects = 0;
    // Bytes as they came off the network, before inflating, for comparison with Content-Length: if
    // 5000 were announced and 3200 came, complete() reports that the answer ended early.
    qint64 rawReceived = 0;
};

HttpRequest::HttpRequest(const QUrl& url)
    : m_d(new Private)
{
    m_d->url = url;
}

HttpRequest::~HttpRequest()
{
    // Leave the queue first so it keeps no dangling pointer. The reply is disconnected before
    // abort(), because abort() makes it finish and the handler would run complete() on a request
    // being destroyed.
    if (m_d->queue)
        m_d->queue->forget(this);
    if (m_d->reply) {
        m_d->reply->disconnect(this);
        m_d->reply->abort();
        m_d->reply->deleteLater();
    }
    delete m_d;
}

QUrl HttpRequest::url() const { return m_d->url; }
void HttpRequest::setMethod(Method m) { m_d->method = m; }
HttpRequest::Method HttpRequest::method() const { return m_d->method; }

void HttpRequest::setPostBody(const QByteArray& body, const QByteArray& contentType)
{
    // A body turns the default Get into Post, while a Put chosen beforehand stays. Calling
    // setMethod(Get) afterwards sends no body.
    if (m_d->method == Method::Get)
        m_d->method = Method::Post;
    m_d->body = body;
    m_d->contentType = contentType;
}

void HttpRequest::setHeader(const QByteArray& name, const QByteArray& value)
{
    for (auto& h : m_d->headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            h.second = value;
            return;
        }
    }
    m_d->headers.append({name, value});
}

// Zero or less falls back to 30 seconds. The timeout covers silence and is restarted whenever data
// moves, unlike the deadline, which covers the whole exchange.
void HttpRequest::setTimeoutSeconds(double seconds) { m_d->timeout = seconds > 0 ? seconds : kDefaultTimeoutSeconds; }
double HttpRequest::timeoutSeconds() const { return m_d->timeout; }
void HttpRequest::setDeadlineSeconds(double seconds) { m_d->deadline = seconds > 0 ? seconds : 0; }
double HttpRequest::deadlineSeconds() const { return m_d->deadline; }
void HttpRequest::setMaxBodyBytes(qint64 bytes) { m_d->maxBody = bytes > 0 ? bytes : 0; }
qint64 HttpRequest::maxBodyBytes() const { return m_d->maxBody; }
void HttpRequest::setTag(int tag) { m_d->tag = tag; }
int HttpRequest::tag() const { return m_d->tag; }
void HttpRequest::setUserInfo(const QVariantMap& info) { m_d->userInfo = info; }
QVariantMap HttpRequest::userInfo() const { return m_d->userInfo; }

void HttpRequest::setDelegate(QObject* delegateObject)
{
    // The guarded pointer goes null when the delegate is destroyed, which quietly ends its
    // callbacks; the signals are still emitted.
    m_d->delegate = delegateObject;
    m_d->hasDelegate = delegateObject != nullptr;
}

void HttpRequest::setDownloadDestination(const QString& destination,
                                         std::function<bool(const QString&, int)> accept)
{
    m_d->destination = destination;
    // accept later runs on a pool thread with the temporary path and the status, so it must not
    // touch objects bound to the main thread.
    m_d->accept = std::move(accept);
}

QString HttpRequest::downloadDestination() const { return m_d->destination; }

void HttpRequest::start() { start(HttpQueue::shared()); }

void HttpRequest::start(HttpQueue* queue)
{
    if (!queue)
        return;
    if (QThread::currentThread() != queue->thread()) {
        // Requests made on worker threads run and answer on the queue's (main) thread.
        setParent(nullptr);
        // Qt refuses to move an object that has a parent, hence the line above. After this call
        // the current thread must leave the request alone.
        moveToThread(queue->thread());
        QPointer<HttpRequest> self(this);
        QMetaObject::invokeMethod(queue, [queue, self] {
            if (self)
                queue->enqueue(self);
        }, Qt::QueuedConnection);
        return;
    }
    queue->enqueue(this);
}

void HttpRequest::cancel()
{
    if (m_d->cancelled)
        return;
    // Three cases follow. A running request is aborted; a waiting one, or one whose download is
    // being checked, leaves the queue and is deleted; one never started only keeps the flag, and
    // enqueue() deletes it. None of them reports an outcome to the delegate or the signals.
    m_d->cancelled = true;
    if (m_d->reply) {
        m_d->reply->abort(); // finished() follows; the queue then drops and deletes the request
    } else if (m_d->queue) {
        m_d->queue->forget(this);
        deleteLater();
    }
}

bool HttpRequest::isRedirectAllowed(const QUrl& from, const QUrl& to)
{
    if (!to.isValid() || to.host().isEmpty())
        return false;
    const QString toScheme = to.scheme().toLower();
    if (toScheme != QLatin1String("http") && toScheme != QLatin1String("https"))
        return false;
    // Only the step from https down to http is refused; http to https and same-scheme moves pass.
    return !(from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
             && toScheme == QLatin1String("http"));
}

int HttpRequest::responseStatusCode() const { return m_d->status; }
QByteArray HttpRequest::responseData() const { return m_d->data; }

namespace {

// The charset parameter of a Content-Type, unquoted; empty when absent or not a plausible name
// (a name the decoder would read only up to a NUL, say, must not pick a charset).
QByteArray charsetOf(const QByteArray& contentType)
{
    QByteArray charset;
    const QList<QByteArray> parts = contentType.split(';');
    // Part 0 is the media type. For text/html; charset="utf-8" part 1 is split at the equals sign
    // and loses its quotes, giving utf-8.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray p = parts[i].trimmed();
        const qsizetype eq = p.indexOf('=');
        if (eq < 0 || p.left(eq).trimmed().compare("charset", Qt::CaseInsensitive) != 0)
            continue;
        QByteArray value = p.mid(eq + 1).trimmed();
        if (!value.isEmpty() && (value.front() == '"' || value.front() == '\'')) {
            const char quote = value.front();
            value = value.mid(1);
            if (value.endsWith(quote))
                value.chop(1);
            value = value.trimmed();
        }
        charset = value; // the last one wins, as before
    }
    for (const char c : charset) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || QByteArrayView("!#$%&+-^_`{}~.:").contains(c);
        if (!ok)
            return {};
    }
    return charset;
}

} // namespace

QString HttpRequest::decodeText(const QByteArray& contentType, const QByteArray& body)
{
    const QByteArray charset = charsetOf(contentType);
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    // Latin-1 maps each byte to one character, so this fallback accepts any body, including one
    // with an unknown charset name.
    return QString::fromLatin1(body);
}

QString HttpRequest::responseString() const
{
    // Decoded on the first call and kept, so call it when the answer is complete: an earlier call
    // would fix an empty or partial text.
    if (m_d->decoded)
        return m_d->text;
    m_d->decoded = true;
    m_d->text = decodeText(responseHeader("Content-Type"), m_d->data);
    return m_d->text;
}

QByteArray HttpRequest::responseHeader(const QByteArray& name) const
{
    for (const auto& h : m_d->responseHeaders) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

QString HttpRequest::errorString() const { return m_d->error; }
bool HttpRequest::timedOut() const { return m_d->timedOut; }
bool HttpRequest::tooLarge() const { return m_d->tooLarge; }
QUrl HttpRequest::responseUrl() const { return m_d->responseUrl; }

// ---------------------------------------------------------------------------------------------

struct HttpQueue::Impl {
    QNetworkAccessManager* manager = nullptr;
    // Requests are taken from the front, so they start in the order queued; a request is in at
    // most one of these two lists.
    std::deque<HttpRequest*> waiting;
    QList<HttpRequest*> running;
};

HttpQueue* HttpQueue::shared()
{
    // The static is built once even with several threads calling. Whichever thread comes first,
    // the queue and its child manager end up on the main thread, where replies and timers run.
    static HttpQueue* queue = [] {
        auto* q = new HttpQueue;
        if (QCoreApplication::instance() && !onMainThread())
            q->moveToThread(QCoreApplication::instance()->thread());
        return q;
    }();
    return queue;
}

HttpQueue::HttpQueue(QObject* parent)
    : QObject(parent)
    , m_impl(new Impl)
{
    m_impl->manager = new QNetworkAccessManager(this);
    m_impl->manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_impl->manager->setCache(nullptr);
}

HttpQueue::~HttpQueue()
{
    // Both lists are copied and emptied, and queue is cleared before each delete, so
    // ~HttpRequest() does not call back into forget() while this destructor walks them. The
    // manager, a child object, still exists here, so running replies can be aborted.
    const auto waiting = m_impl->waiting;
    const auto running = m_impl->running;
    m_impl->waiting.clear();
    m_impl->running.clear();
    for (HttpRequest* r : waiting) {
        r->d()->queue = nullptr;
        delete r;
    }
    for (HttpRequest* r : running) {
        r->d()->queue = nullptr;
        delete r;
    }
    delete m_impl;
}

void HttpQueue::enqueue(HttpRequest* request)
{
    if (!request)
        return;
    if (QThread::currentThread() != thread()) {
        request->start(this);
        return;
    }
    auto* d = request->d();
    if (d->queue)
        return; // already queued once; a request runs a single time
    if (d->cancelled) {
        request->deleteLater(); // the queue owns what it is given, even a cancelled request
        return;
    }
    d->queue = this;
    request->setParent(this);
    m_impl->waiting.push_back(request);
    // Started from the event loop, so a caller that queues several in a row sees them in order
    // and can finish configuring before anything runs.
    QMetaObject::invokeMethod(this, &HttpQueue::startNext, Qt::QueuedConnection);
}

int HttpQueue::runningCount() const { return static_cast<int>(m_impl->running.size()); }
int HttpQueue::queuedCount() const { return static_cast<int>(m_impl->waiting.size()); }

void HttpQueue::startNext()
{
    // The slot is taken before launch(), and launch() reports even an unusable address through the
    // event loop, so a bad request does not complete inside this loop.
    while (m_impl->running.size() < maxConcurrent() && !m_impl->waiting.empty()) {
        HttpRequest* r = m_impl->waiting.front();
        m_impl->waiting.pop_front();
        m_impl->running.append(r);
        launch(r);
    }
}

void HttpQueue::forget(HttpRequest* request)
{
    auto& w = m_impl->waiting;
    for (auto it = w.begin(); it != w.end(); ++it) {
        if (*it == request) {
            w.erase(it);
            break;
        }
    }
    // Only a running request frees a slot, and the replacement starts from the event loop because
    // the caller may be in the middle of a destructor or cancel().
    if (m_impl->running.removeOne(request))
        QMetaObject::invokeMethod(this, &HttpQueue::startNext, Qt::QueuedConnection);
    request->d()->queue = nullptr;
}

void HttpQueue::launch(HttpRequest* r)
{
    auto* d = r->d();
    d->responseUrl = d->url;

    auto failEarly = [this, r, d](const QString& why) {
        d->error = why;
        // Delivered from the event loop like every other outcome.
        QPointer<HttpRequest> guard(r);
        QMetaObject::invokeMethod(this, [this, guard] {
            if (guard)
                complete(guard);
        }, Qt::QueuedConnection);
    };

    const QString scheme = d->url.scheme().toLower();
    if (!d->url.isValid() || d->url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        failEarly(QStringLiteral("Unable to start a request with the address %1").arg(d->url.toString(QUrl::RemoveQuery)));
        return;
    }

    if (!d->destination.isEmpty()) {
        const QFileInfo info(d->destination);
        QDir().mkpath(info.absolutePath());
        d->temp = std::make_unique<QTemporaryFile>(info.absolutePath() + QLatin1Char('/') + info.fileName()
                                                   + QStringLiteral(".XXXXXX.download"));
        if (!d->temp->open()) {
            failEarly(QStringLiteral("Unable to create a temporary file beside %1").arg(d->destination));
            return;
        }
    }

    QNetworkRequest request(d->url);
    // Qt's own rule is the same as isRedirectAllowed(); the redirected() handler checks it again.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // HTTP/1.1 only: Qt's HTTP/2 flow control widens the peer's window as data arrives, not as it
    // is read, so there the read buffer below would not hold a flooding peer back.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Asking for gzip ourselves turns Qt's own decoding off, so every compressed body takes the
    // same path (Inflater), including ones a server compresses unasked.
    request.setRawHeader("Accept-Encoding", "gzip, deflate");
    for (const auto& h : d->headers)
        request.setRawHeader(h.first, h.second);
    if (d->method != HttpRequest::Method::Get && !d->contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, d->contentType);

    QNetworkReply* reply = nullptr;
    switch (d->method) {
    case HttpRequest::Method::Get:
        reply = m_impl->manager->get(request);
        break;
    case HttpRequest::Method::Post:
        reply = m_impl->manager->post(request, d->body);
        break;
    case HttpRequest::Method::Put:
        reply = m_impl->manager->put(request, d->body);
        break;
    }
    reply->setReadBufferSize(kReadBufferBytes);
    d->reply = reply;

    d->timer = new QTimer(r);
    d->timer->setSingleShot(true);
    d->timer->setInterval(static_cast<int>(d->timeout * 1000.0));
    QObject::connect(d->timer, &QTimer::timeout, r, [d] {
        if (!d->reply)
            return;
        d->timedOut = true;
        d->reply->abort();
    });
    d->timer->start();
    if (d->deadline > 0) {
        d->deadlineTimer = new QTimer(r);
        d->deadlineTimer->setSingleShot(true);
        d->deadlineTimer->setInterval(static_cast<int>(std::min(d->deadline * 1000.0, 2.0e9)));
        QObject::connect(d->deadlineTimer, &QTimer::timeout, r, [d] {
            if (!d->reply)
                return;
            d->timedOut = true;
            d->pastDeadline = true;
            d->reply->abort();
        });
        d->deadlineTimer->start();
    }

    auto takeBody = [r, d] {
        if (!d->reply || !d->reply->isOpen())
            return;
        QByteArray chunk = d->reply->readAll();
        if (chunk.isEmpty())
            return;
        d->rawReceived += chunk.size();
        d->timer->start();
        if (!d->inflaterChecked) {
            d->inflaterChecked = true;
            // Codings are listed in the order applied; undo them from the last.
            QList<QByteArray> codings;
            for (const QByteArray& c : d->reply->rawHeader("Content-Encoding").split(',')) {
                const QByteArray t = c.trimmed().toLower();
                if (!t.isEmpty() && t != "identity")
                    codings.prepend(t);
            }
            // A body marked gzip that lacks the gzip magic was decoded on the way already.
            const bool looksGzip = chunk.size() >= 2 && uchar(chunk[0]) == 0x1f && uchar(chunk[1]) == 0x8b;
            if (!codings.isEmpty() && (codings.first() == "gzip" || codings.first() == "x-gzip") && !looksGzip)
                codings.clear();
            for (const QByteArray& c : codings) {
                if (c == "gzip" || c == "x-gzip") {
                    d->inflaters.push_back(std::make_unique<Inflater>(Inflater::Format::Gzip));
                } else if (c == "deflate") {
                    d->inflaters.push_back(std::make_unique<Inflater>(Inflater::Format::Deflate));
                } else {
                    d->decodeFailed = true;
                    d->reply->abort();
                    return;
                }
                // A small body may inflate to gigabytes: never more than the limit in memory.
                d->inflaters.back()->setOutputLimit(d->maxBody);
            }
        }
        for (auto& inflater : d->inflaters) {
            QByteArray plain;
            if (!inflater->feed(chunk, plain)) {
                (inflater->overLimit() ? d->tooLarge : d->decodeFailed) = true;
                d->reply->abort();
                return;
            }
            chunk = std::move(plain);
        }
        d->bodyBytes += chunk.size();
        if (d->maxBody > 0 && d->bodyBytes > d->maxBody) {
            d->tooLarge = true;
            d->reply->abort();
            return;
        }
        if (d->temp) {
            if (d->temp->write(chunk) != chunk.size()) {
                d->writeFailed = true;
                d->reply->abort();
            }
        } else {
            d->data.append(chunk);
        }
        Q_UNUSED(r);
    };
    QObject::connect(reply, &QNetworkReply::readyRead, r, takeBody);
    QObject::connect(reply, &QNetworkReply::downloadProgress, r, [r, d](qint64 received, qint64 total) {
        d->timer->start();
        if (total <= 0 || d->cancelled)
            return;
        const double fraction = std::min(0.999, double(received) / double(total));
        if (d->hasDelegate && d->delegate) {
            if (auto* del = dynamic_cast<HttpRequestDelegate*>(d->delegate.data()))
                del->requestProgress(r, fraction);
        }
        emit r->progressChanged(r, fraction);
    });
    QObject::connect(reply, &QNetworkReply::uploadProgress, r, [d](qint64, qint64) { d->timer->start(); });
    QObject::connect(reply, &QNetworkReply::redirected, r, [d](const QUrl& to) {
        if (!d->reply)
            return;
        const QUrl target = d->responseUrl.resolved(to);
        if (!HttpRequest::isRedirectAllowed(d->responseUrl, target) || ++d->redirects > kMaxRedirects) {
            d->refusedRedirect = true;
            d->error = QStringLiteral("Redirect refused from %1 to %2")
                           .arg(d->responseUrl.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo),
                                target.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
            d->reply->abort();
            return;
        }
        d->timer->start();
        d->responseUrl = target;
        // The redirect's own body is not the answer.
        d->data.clear();
        d->rawReceived = 0;
        d->bodyBytes = 0;
        d->inflaters.clear();
        d->inflaterChecked = false;
        if (d->temp) {
            d->temp->resize(0);
            d->temp->seek(0);
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, r, [this, r, takeBody] {
        takeBody();
        complete(r);
    });

    emit requestStarted(d->url);
}

void HttpQueue::complete(HttpRequest* r)
{
    auto* d = r->d();
    if (d->timer)
        d->timer->stop();
    if (d->deadlineTimer)
        d->deadlineTimer->stop();

    bool ok = false;
    if (QNetworkReply* reply = d->reply) {
        d->reply = nullptr;
        reply->disconnect(r);
        reply->deleteLater();
        if (d->cancelled) {
            ok = false;
        } else if (d->pastDeadline) {
            d->error = QStringLiteral("The request took longer than its %1 s").arg(d->deadline);
        } else if (d->timedOut) {
            d->error = QStringLiteral("The request timed out");
        } else if (d->tooLarge) {
            d->error = QStringLiteral("The answer is larger than %1 bytes").arg(d->maxBody);
        } else if (d->refusedRedirect) {
            // error already says why
        } else if (d->decodeFailed) {
            d->error = QStringLiteral("The compressed answer could not be decoded");
        } else if (d->writeFailed) {
            d->error = QStringLiteral("The download could not be written to disk");
        } else if (isTransportFailure(reply)) {
            d->error = reply->errorString();
        } else if (std::any_of(d->inflaters.begin(), d->inflaters.end(), [](const auto& i) { return !i->finished(); })) {
            d->error = QStringLiteral("The compressed answer ended early");
        } else if (bool known = false; reply->header(QNetworkRequest::ContentLengthHeader).isValid()
                   && reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known) != d->rawReceived && known
                   && reply->operation() != QNetworkAccessManager::HeadOperation) {
            // Qt now and then reports a connection closed midway as a complete answer.
            d->error = QStringLiteral("The answer ended early");
        } else {
            d->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            d->responseHeaders = reply->rawHeaderPairs();
            ok = d->status > 0;
            if (!ok)
                d->error = QStringLiteral("No answer");
        }
        if (!ok && !d->cancelled && d->status == 0 && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
            // Keep what the server said for the caller's diagnosis, even though the exchange failed.
            d->responseHeaders = reply->rawHeaderPairs();
        }
    }

    if (ok && d->temp) {
        d->temp->flush();
        // On disk before the rename, so a crash soon after cannot leave an empty file in place.
        if (::fsync(d->temp->handle()) != 0) {
            ok = false;
            d->error = QStringLiteral("The download could not be written to disk");
        }
    }
    if (ok && d->temp && d->accept) {
        // The caller's check may read the whole file: off the main thread. The watcher belongs
        // to the request, so a request cancelled or deleted meanwhile hears nothing back.
        auto* watcher = new QFutureWatcher<bool>(r);
        QObject::connect(watcher, &QFutureWatcher<bool>::finished, r, [this, r, watcher] {
            const bool accepted = watcher->result();
            watcher->deleteLater();
            settle(r, true, accepted);
        });
        watcher->setFuture(QtConcurrent::run(
            [accept = d->accept, tempPath = d->temp->fileName(), status = d->status] { return accept(tempPath, status); }));
        return;
    }
    settle(r, ok, ok && d->temp && d->status >= 200 && d->status < 300);
}

// Last step of a launched request: puts the file in place, frees the slot, then reports. accepted
// counts only for downloads.
void HttpQueue::settle(HttpRequest* r, bool ok, bool accepted)
{
    auto* d = r->d();
    if (d->cancelled)
        ok = false;
    if (ok && d->temp) {
        const QString tempPath = d->temp->fileName();
        if (!accepted) {
            ok = false;
            d->error = QStringLiteral("The downloaded file was not accepted (status %1)").arg(d->status);
        } else {
            d->temp->close();
            // rename(2) replaces the destination in one step: readers see the old file or the new.
            if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(d->destination).constData()) == 0) {
                d->temp->setAutoRemove(false);
            } else {
                ok = false;
                d->error = QStringLiteral("The download could not replace %1").arg(d->destination);
            }
        }
    }
    d->temp.reset(); // removes the temporary file unless it was renamed into place

    const bool deliver = !d->cancelled;
    // Out of the lists and detached before the outcome is reported, so handlers see counts without
    // this request, and cancel() called from one only sets a flag.
    m_impl->running.removeOne(r);
    for (auto it = m_impl->waiting.begin(); it != m_impl->waiting.end(); ++it) {
        if (*it == r) {
            m_impl->waiting.erase(it);
            break;
        }
    }
    d->queue = nullptr;

    if (deliver) {
        HttpRequestDelegate* del = nullptr;
        if (d->hasDelegate && d->delegate)
            del = dynamic_cast<HttpRequestDelegate*>(d->delegate.data());
        if (ok) {
            // The delegate is told before the signal at each stage. Handlers must not delete r: it
            // is used until deleteLater() below, which frees it once control is back in the event
            // loop, so they copy what they want to keep.
            if (del)
                del->requestProgress(r, 1.0);
            emit r->progressChanged(r, 1.0);
            // The progress call may have deleted the delegate.
            del = (d->hasDelegate && d->delegate) ? dynamic_cast<HttpRequestDelegate*>(d->delegate.data()) : nullptr;
            if (del)
                del->requestFinished(r);
            emit r->didFinish(r);
        } else {
            if (del)
                del->requestFailed(r);
            emit r->didFail(r);
        }
    }
    r->deleteLater();
    startNext();
}

} // namespace kit
