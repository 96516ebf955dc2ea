#pragma once
#include <QString>

// What the Renren friends dialog could tell the sharer that opened it. The dialog sends none
// of these: following is the network's business, and the dialog simply closes.
class RenrenAddFriendsDelegate {
public:
    virtual ~RenrenAddFriendsDelegate() = default;
    virtual void addFriendsDidFinishWithToken(const QString& /*token*/) {}
    virtual void addFriendsDidCancel() {}
    virtual void addFriendsDidFail() {}
};
