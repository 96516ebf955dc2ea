/*
 * Takes a sharer through verification and sharing and turns the outcomes into reports.
 * beginShare() lets a share go on, or, when the sharer is not verified, parks it as a pending
 * number (0 for text, 1 for text with an image, -1 for none) and starts the verification.
 * finishVerification() calls the parked share again, while cancelling or failing drops it. Both
 * request callbacks lead to answerArrived(), where a subclass tells its requests apart by tag.
 */
#include "SHSSharerBase.h"

#include "SHSAuthorizationWebController.h"
#include "oauth/SHSTokenStore.h"

#include "kit/core/Log.h"

#include "kit/ui/NavigationController.h"

#include <QRandomGenerator>

SHSSharerBase::SHSSharerBase(QObject* parent)
    : SHSOAuthSharerProtocol(parent)
{
}

SHSSharerBase::~SHSSharerBase() = default;

// Each random byte becomes two hex digits, so the default 16 bytes give 32 characters. The system
// generator is used because a one-time value must not be predictable.
QString SHSSharerBase::randomToken(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return QString::fromLatin1(raw.toHex());
}

void SHSSharerBase::send(kit::HttpRequest* request, int tag)
{
    // Tags need to differ only within one class, since the answer returns to the sharer set here:
    // 30 is FollowTag in SinaWeiboSharer and OpenIdTag in TXQzoneSharer.
    request->setTag(tag);
    request->setDelegate(this);
    request->start();
}

SHSShareReply SHSSharerBase::replyOf(const kit::HttpRequest* request, bool failed)
{
    return {failed, request->responseStatusCode(), request->responseData()};
}

void SHSSharerBase::reportShareVerdict(const SHSShareVerdict& verdict)
{
    if (verdict.succeeded) {
        reportFinishShare();
        return;
    }
    if (verdict.unbind)
        ClearToken();
    reportFailShare();
}

void SHSSharerBase::requestFinished(kit::HttpRequest* request)
{
    answerArrived(request->tag(), request, false);
}

void SHSSharerBase::requestFailed(kit::HttpRequest* request)
{
    answerArrived(request->tag(), request, true);
}

// Takes over the controller: without a root screen it is deleted here, so after false the caller
// must not touch it and has to end the verification itself.
bool SHSSharerBase::presentAuthorization(SHSAuthorizationWebController* controller)
{
    kit::ui::ViewController* root = rootViewController();
    if (!root) {
        delete controller;
        return false;
    }
    controller->setAuthorizationDelegate(this, this);
    auto* navigation = new kit::ui::NavigationController(controller);
    navigation->setObjectName(QStringLiteral("authorizationNavigation"));
    root->presentModalViewController(navigation, true);
    return true;
}

void SHSSharerBase::beginVerification()
{
    m_verifying = true;
    reportBeginVerification();
}

void SHSSharerBase::finishVerification()
{
    m_verifying = false;
    // Read and reset before reporting, because the share started below may park itself again and a
    // later reset would lose it.
    const int pending = pendingShare();
    setPendingShare(-1);
    reportFinishVerification();
    if (pending == 1)
        shareTextAndImage(sharedText(), sharedImage());
    else if (pending == 0)
        shareText(sharedText());
}

void SHSSharerBase::cancelVerification()
{
    m_verifying = false;
    setPendingShare(-1);
    reportCancelVerification();
}

void SHSSharerBase::failVerification(VerificationFailure why)
{
    m_verifying = false;
    setPendingShare(-1);
    setVerificationFailure(why);
    reportFailInVerification();
}

bool SHSSharerBase::credentialStoreReady()
{
    setVerificationFailure(VerificationFailure::None);
    if (SHSTokenStore::isAvailable())
        return true;
    kit::Log::line(QStringLiteral("%1: no credential store, authorization not started").arg(name()));
    failVerification(VerificationFailure::CredentialStoreUnavailable);
    return false;
}

void SHSSharerBase::waitAndVerify(const QString& text, const QImage& image, int pending)
{
    setSharedText(text);
    setSharedImage(image);
    setPendingShare(pending);
    beginOAuthVerification();
}

bool SHSSharerBase::beginShare(const QString& text, const QImage& image)
{
    setSharedText(text);
    setSharedImage(image);
    if (!isVerified()) {
        waitAndVerify(text, image, image.isNull() ? 0 : 1);
        return false;
    }
    reportBeginShare();
    return true;
}
