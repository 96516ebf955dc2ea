#pragma once
// The share-answer targets' input: a first line with the status, or "drop" for an exchange that
// never completed, then the body. Without a status line the whole input is the body of a 200.
#include "FuzzSupport.h"
#include "common/ShareService/oauth/SHSShareAnswer.h"

namespace fuzz {

inline SHSShareReply shareReply(const uint8_t* data, size_t size)
{
    const QByteArray input = bytes(data, size);
    const qsizetype newline = input.indexOf('\n');
    if (newline >= 0) {
        const QByteArray first = input.left(newline).trimmed();
        if (first == "drop")
            return {true, 0, input.mid(newline + 1)};
        bool ok = false;
        const int status = first.toInt(&ok);
        if (ok)
            return {false, status, input.mid(newline + 1)};
    }
    return {false, 200, input};
}

// What every network's reading keeps to: success only for a whole 2xx exchange, never success
// and unbind at once, nothing read from a failed exchange, the same verdict each time.
inline SHSShareVerdict checkShareVerdict(SHSShareVerdict (*classify)(const SHSShareReply&), const SHSShareReply& reply)
{
    const SHSShareVerdict verdict = classify(reply);
    FUZZ_CHECK(verdict == classify(reply));
    FUZZ_CHECK(!(verdict.succeeded && verdict.unbind));
    if (verdict.succeeded)
        FUZZ_CHECK(!reply.transportFailed && reply.status >= 200 && reply.status < 300);
    FUZZ_CHECK(classify({true, 0, reply.body}) == SHSShareVerdict{});
    return verdict;
}

} // namespace fuzz
