#pragma once
#include <QByteArray>

// What came back for a share: no exchange at all (refused, dropped, timed out, cut off), or a
// status and a body.
struct SHSShareReply {
    bool transportFailed = false;
    int status = 0;
    QByteArray body;
};

struct SHSShareVerdict {
    bool succeeded = false;
    bool unbind = false; // the network no longer takes the token: forget the stored authorization

    bool operator==(const SHSShareVerdict&) const = default;
};

// The four networks' rules for reading a share answer. A failed exchange is a failure that
// keeps the binding: whatever part of a body it carried is not an answer.
class SHSShareAnswer {
public:
    // A 2xx JSON object without "error" or "error_code"; unbinds on the token codes (21301,
    // 21314-21317, 21319, 21327, 21332), whatever the status.
    static SHSShareVerdict sinaWeibo(const SHSShareReply& reply);
    // The follow of the official account reports nothing; it unbinds on the same codes.
    static SHSShareVerdict sinaWeiboFollow(const SHSShareReply& reply);
    // A 2xx JSON list, or object without "errcode" or with "errcode" 0; a 2xx answer unbinds on
    // "errcode" 1, and on "errcode" 3 or 4 with "ret" 3.
    static SHSShareVerdict tencentWeibo(const SHSShareReply& reply);
    // A 2xx JSON object whose "ret" is 0; unbinds on "ret" 100013-100016 and 100030.
    static SHSShareVerdict qqZone(const SHSShareReply& reply);
    // A 2xx JSON list or object without "error", "error_code" or "error_msg"; any answer that
    // holds one of them unbinds.
    static SHSShareVerdict renren(const SHSShareReply& reply);
};
