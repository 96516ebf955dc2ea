#pragma once
#include "SHSOAuthDelegate.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

namespace kit::ui {
class ViewController;
}

// The interface of every social-network sharer. A sharer belongs to the screen that made it
// (its QObject parent); `delegate` and `rootViewController` are not owned.
//
// pendingShare: -1 nothing waits, 0 a text share waits for the verification, 1 a text and
// picture share. It is back at -1 whenever a verification ends, however it ends.
class SHSOAuthSharerProtocol : public QObject {
    Q_OBJECT
public:
    explicit SHSOAuthSharerProtocol(QObject* parent = nullptr) : QObject(parent) {}
    ~SHSOAuthSharerProtocol() override = default;

    virtual void beginOAuthVerification() = 0;
    virtual void addFriends() {}
    virtual bool SaveToken() = 0;  // false: the credential store kept nothing
    virtual void ClearToken() = 0;
    virtual bool isVerified() = 0;
    virtual void shareText(const QString& text) = 0;
    virtual void shareTextAndImage(const QString& text, const QImage& image) = 0;

    QString name() const { return m_name; }
    void setName(const QString& name);

    // The names of the sharer's stored entries ("<name>_accessToken", ...), made once per name:
    // the binding table asks isVerified of every row each time it draws.
    struct StoredKeys {
        QString accessToken, accessTokenSecret, expireTime, openId;
    };
    const StoredKeys& storedKeys() const { return m_keys; }
    QString image1() const { return m_image1; }
    void setImage1(const QString& image) { m_image1 = image; }
    QString image2() const { return m_image2; }
    void setImage2(const QString& image) { m_image2 = image; }
    int oauthType() const { return m_oauthType; }
    void setOauthType(int type) { m_oauthType = type; }
    int pendingShare() const { return m_pendingShare; }
    void setPendingShare(int pending) { m_pendingShare = pending; }
    QString sharedUrl() const { return m_sharedUrl; }
    void setSharedUrl(const QString& url) { m_sharedUrl = url; }
    QString sharedText() const { return m_sharedText; }
    void setSharedText(const QString& text) { m_sharedText = text; }
    QImage sharedImage() const { return m_sharedImage; }
    void setSharedImage(const QImage& image) { m_sharedImage = image; }
    SHSOAuthDelegate* delegate() const { return m_delegate; }
    void setDelegate(SHSOAuthDelegate* delegate) { m_delegate = delegate; }
    kit::ui::ViewController* rootViewController() const;
    void setRootViewController(kit::ui::ViewController* controller);

    // Why the last verification failed: the screens say the keychain is missing rather than blame
    // the network.
    enum class VerificationFailure { None, Other, CredentialStoreUnavailable };
    VerificationFailure verificationFailure() const { return m_verificationFailure; }

    // The configuration key of the network ("SinaWeibo", "TencentWeibo", "QZone", "RenRen").
    QString networkKey() const { return m_networkKey; }
    void setNetworkKey(const QString& key) { m_networkKey = key; }

protected:
    // Report helpers: nothing happens without a delegate.
    void reportBeginVerification();
    void reportFinishVerification();
    void reportCancelVerification();
    void reportFailInVerification();
    void reportBeginShare();
    void reportFinishShare();
    void reportFailShare();
    void setVerificationFailure(VerificationFailure failure) { m_verificationFailure = failure; }

private:
    StoredKeys m_keys;
    QString m_name, m_image1, m_image2, m_sharedUrl, m_sharedText, m_networkKey;
    QImage m_sharedImage;
    int m_oauthType = 0;
    int m_pendingShare = -1;
    VerificationFailure m_verificationFailure = VerificationFailure::None;
    SHSOAuthDelegate* m_delegate = nullptr;
    QPointer<kit::ui::ViewController> m_root;
};
