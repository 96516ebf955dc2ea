#pragma once
#include <QByteArray>
#include <memory>

namespace kit {

// Streaming decoder for "Content-Encoding: gzip" / "deflate" bodies. Fed chunk by chunk as they
// arrive, so a large download is never held in memory whole.
class Inflater {
public:
    enum class Format { Gzip, Deflate };
    explicit Inflater(Format format);
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Appends the decoded bytes to out; false once the input is corrupt.
    bool feed(const char* data, qsizetype size, QByteArray& out);
    bool feed(const QByteArray& data, QByteArray& out) { return feed(data.constData(), data.size(), out); }
    // True when the compressed stream ended properly (a cut-off body is not complete).
    bool finished() const;
    bool failed() const;
    // The most feed() produces in all; past it feed() stops and fails with overLimit() true, so a
    // small body that inflates to gigabytes never does so in memory. 0: no limit (the default).
    void setOutputLimit(qint64 bytes);
    bool overLimit() const;

    // Decodes a whole gzip (or zlib) buffer; nullopt-like empty + ok=false on corrupt input.
    static QByteArray gunzip(const QByteArray& data, bool* ok = nullptr);
    // The other way, for tests, fuzzing and benchmarks. windowBits as zlib takes it: 31 gzip,
    // 15 zlib-wrapped deflate, -15 raw deflate; level -1 is zlib's default. Empty on failure.
    static QByteArray compress(const QByteArray& data, int windowBits, int level = -1);
    static QByteArray gzip(const QByteArray& data) { return compress(data, 31); }

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace kit
