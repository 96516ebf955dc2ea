#pragma once
#include "SHSAuthorizationDelegate.h"
#include "SHSOAuthSharerProtocol.h"
#include "oauth/SHSShareAnswer.h"

#include "kit/platform/HttpRequest.h"

#include <QUrl>

class SHSAuthorizationWebController;

// What both bases share: the requests on the shared queue (answers come back to answerArrived
// with the tag they were sent with; none once the sharer is gone), presenting an authorization
// page over the root screen, running a share that waited for the verification, and ending a
// verification (pendingShare back at -1 however it ends).
class SHSSharerBase : public SHSOAuthSharerProtocol, public SHSAuthorizationDelegate, public kit::HttpRequestDelegate {
    Q_OBJECT
public:
    explicit SHSSharerBase(QObject* parent = nullptr);
    ~SHSSharerBase() override;

    bool isVerifying() const { return m_verifying; }

    // The network's settings group ("sinaWeibo", "tencentWeibo", "qqZone", "renren").
    virtual QString settingsGroup() const = 0;

    // A random value for OAuth 2.0 "state" and similar one-time values.
    static QString randomToken(int bytes = 16);

protected:
    // Requests. `request` is started here; answers go to answerArrived.
    void send(kit::HttpRequest* request, int tag);
    virtual void answerArrived(int tag, kit::HttpRequest* request, bool failed) = 0;
    static bool isSuccessStatus(int status) { return status >= 200 && status < 300; }
    // An answer as the share classifiers read it.
    static SHSShareReply replyOf(const kit::HttpRequest* request, bool failed);
    // Reports a share's end once; a rejected token is forgotten before the failure is told.
    void reportShareVerdict(const SHSShareVerdict& verdict);

    bool presentAuthorization(SHSAuthorizationWebController* controller);

    // Verification bookkeeping: begin reports OAuthSharerDidBeginVerification.
    void beginVerification();
    void finishVerification();  // reports success, then runs a waiting share
    void cancelVerification();
    void failVerification(VerificationFailure why = VerificationFailure::Other);
    // Before an authorization starts: false (and the verification failed, nothing shown) when
    // no credential store would keep the token the network is about to issue.
    bool credentialStoreReady();

    // A share asked for while not verified: keep it and start the verification.
    void waitAndVerify(const QString& text, const QImage& image, int pending);
    // The start of a share (a null image: the text alone): keeps what is shared and reports the
    // share begun; false when not verified yet, and the share waits for the verification started.
    bool beginShare(const QString& text, const QImage& image);

    void requestFinished(kit::HttpRequest* request) override;
    void requestFailed(kit::HttpRequest* request) override;

private:
    bool m_verifying = false;
};
