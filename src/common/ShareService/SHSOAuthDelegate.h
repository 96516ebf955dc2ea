#pragma once

class SHSOAuthSharerProtocol;

// How a sharer reports, always on the main thread. Every callback is optional.
class SHSOAuthDelegate {
public:
    virtual ~SHSOAuthDelegate() = default;
    virtual void OAuthSharerDidBeginVerification(SHSOAuthSharerProtocol*) {}
    virtual void OAuthSharerDidFinishVerification(SHSOAuthSharerProtocol*) {}
    virtual void OAuthSharerDidCancelVerification(SHSOAuthSharerProtocol*) {}
    virtual void OAuthSharerDidFailInVerification(SHSOAuthSharerProtocol*) {}
    virtual void OAuthSharerDidBeginShare(SHSOAuthSharerProtocol*) {}
    virtual void OAuthSharerDidFinishShare(SHSOAuthSharerProtocol*) {}
    virtual void OAuthSharerDidFailShare(SHSOAuthSharerProtocol*) {}
};
