#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <functional>

namespace kit {

class HttpRequest;
class HttpQueue;

// Receives a request's outcome on the main thread. The request holds its delegate weakly (the
// delegate must also be a QObject): when the delegate object is gone the answer is dropped.
class HttpRequestDelegate {
public:
    virtual ~HttpRequestDelegate() = default;
    virtual void requestFinished(HttpRequest* request) = 0; // any completed exchange, whatever the status
    virtual void requestFailed(HttpRequest* request) = 0;   // no connection, time-out, bad address, refused redirect
    virtual void requestProgress(HttpRequest*, double /*fraction 0..1*/) {}
};

// One exchange on the shared HttpQueue. Created by the caller, started with start(); the queue owns
// it from then on and deletes it after the callback has returned.
class HttpRequest : public QObject {
    Q_OBJECT
public:
    enum class Method { Get, Post, Put }; // Put carries the body set by setPostBody

    explicit HttpRequest(const QUrl& url);
    ~HttpRequest() override;

    QUrl url() const;
    void setMethod(Method m);
    Method method() const;
    // url-encoded POST body; contentType such as "application/x-www-form-urlencoded; charset=utf-8".
    // Makes a GET request a POST; a PUT stays a PUT.
    void setPostBody(const QByteArray& body, const QByteArray& contentType);
    void setHeader(const QByteArray& name, const QByteArray& value);
    // 30 unless set (0 or less: 30). Counted from the start and from each sign of progress, so
    // a long download that keeps moving is not cut off; a silent peer fails at the time-out.
    void setTimeoutSeconds(double seconds);
    double timeoutSeconds() const;
    // An overall limit from the start to the whole answer, however steadily it moves; passing it
    // fails the exchange as a time-out does. 0 or less (the default): none.
    void setDeadlineSeconds(double seconds);
    double deadlineSeconds() const;
    // The most the body may hold after decoding (in download mode, the file); a larger one fails
    // the exchange, with tooLarge() true. The build settings' maxAnswerBytes unless set; 0 or
    // less: no limit.
    void setMaxBodyBytes(qint64 bytes);
    qint64 maxBodyBytes() const;

    // Free per-request values for the caller's dispatch (the "request kind").
    void setTag(int tag);
    int tag() const;
    void setUserInfo(const QVariantMap& info);
    QVariantMap userInfo() const;

    // delegateObject must implement HttpRequestDelegate; held weakly.
    void setDelegate(QObject* delegateObject);

    // Download mode: the body goes to a temporary file beside destination; when the exchange
    // completes, accept(tempPath, status) decides whether it replaces destination (rename);
    // without an accept function a 2xx status is accepted. accept runs on a worker thread, so a
    // slow check never stalls the main thread: it must use only what it is given.
    // Not accepted, failed or cancelled: the temporary file is removed and destination is untouched.
    // A rejected file is reported as requestFailed with errorString() saying so.
    void setDownloadDestination(const QString& destination,
                                std::function<bool(const QString& tempPath, int status)> accept = {});
    QString downloadDestination() const;

    void start(); // queued on HttpQueue::shared(); returns at once
    void start(HttpQueue* queue); // on another queue (a separate connection pool)

    // No callback is ever made after cancel(); a queued request leaves the queue, a running one is
    // aborted. The request is deleted by its queue.
    void cancel();

    // The redirect rule: any scheme to http(s) except from https down to http.
    static bool isRedirectAllowed(const QUrl& from, const QUrl& to);

    // Outcome, valid in the callbacks.
    int responseStatusCode() const;           // 0 when no answer
    QByteArray responseData() const;          // raw body after gzip decoding (empty in download mode)
    QString responseString() const;           // body decoded in the Content-Type charset, ISO 8859-1 when none
    // The decoding responseString() uses: the charset named by contentType's charset parameter
    // (any case, quoted or not, spaces around it), ISO 8859-1 when there is none or it is unknown.
    static QString decodeText(const QByteArray& contentType, const QByteArray& body);
    QByteArray responseHeader(const QByteArray& name) const;
    QString errorString() const;
    bool timedOut() const;                    // the time-out of silence or the deadline
    bool tooLarge() const;                    // the body went over maxBodyBytes()
    QUrl responseUrl() const;                 // the address answered, after redirects

signals:
    // The same outcome as the delegate's, for callers that prefer a connection with a context
    // object (dropped when that object is gone). Emitted after the delegate call.
    void didFinish(kit::HttpRequest* request);
    void didFail(kit::HttpRequest* request);
    void progressChanged(kit::HttpRequest* request, double fraction);

public:

    // Used by the queue.
    struct Private;
    Private* d() const { return m_d; }

private:
    Private* m_d;
};

// The one shared request queue: at most maxConcurrent() (4) requests in flight, started in the
// order queued; no caching, no retries; callbacks on the main thread.
class HttpQueue : public QObject {
    Q_OBJECT
public:
    static HttpQueue* shared();
    // A separate pool with the same rules (the image downloader's); lives on the main thread.
    explicit HttpQueue(QObject* parent = nullptr);
    ~HttpQueue() override;
    void enqueue(HttpRequest* request);
    int maxConcurrent() const { return 4; }
    int runningCount() const;
    int queuedCount() const;

signals:
    void requestStarted(QUrl url); // for tests and logs, in start order

private:
    friend class HttpRequest;
    void startNext();
    void forget(HttpRequest* request);
    void launch(HttpRequest* request);
    void complete(HttpRequest* request);
    void settle(HttpRequest* request, bool ok, bool accepted);
    struct Impl;
    Impl* m_impl;
};

} // namespace kit
