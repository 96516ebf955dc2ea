// Body decoding and picture lookups, each beside its baseline measured in the same run:
//   Inflater (streamed in network-sized chunks) against zlib's one-shot uncompress;
//   a memory-cache hit against decoding the same PNG bytes again;
//   a 32 MiB answer through the HTTP queue (its bounded read buffer and size checks) against a
//   bare QNetworkAccessManager reading the same answer into memory as it comes.
#include "kit/platform/ImageDecoder.h"
#include "kit/platform/HttpRequest.h"
#include "kit/platform/ImageDownloader.h"
#include "kit/platform/Inflater.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include "support/BenchRatio.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <zlib.h>

#include <cstdio>
#include <thread>

namespace {

// The content is the same on every call, so both inflate benchmarks measure the same bytes: 2000
// short records that differ only in their numbers, which compress well.
QByteArray jsonLikeBody()
{
    QByteArray body = "{\"count\":20,\"content\":[";
    for (int i = 0; i < 2000; ++i)
        body += "{\"topIndexID\":" + QByteArray::number(100000 + i)
              + ",\"topTitle\":\"\xe7\xbe\x8e\xe5\x9b\xbd\xe7\x95\x99\xe5\xad\xa6 headline " + QByteArray::number(i)
              + "\",\"topPublishDate\":" + QByteArray::number(1388000000 + i) + "},";
    // Each record ends in a comma, so an empty object closes the list and keeps the array valid
    // JSON.
    body += "{}]}";
    return body;
}

// Produces a zlib-wrapped stream (header and checksum included), which is what both inflate
// benchmarks read.
QByteArray zlibCompressed(const QByteArray& plain)
{
    // compressBound gives the worst-case length, so the buffer is large enough for any input of
    // this size; compress then replaces size with the length written, and the resize below trims
    // the rest.
    uLongf size = compressBound(uLong(plain.size()));
    QByteArray out(qsizetype(size), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.constData()), uLong(plain.size()));
    out.resize(qsizetype(size));
    return out;
}

// The output buffer is allocated once outside the timed loop and reused, so this figure is
// decoding alone. The streamed case pays for its decoder and its output buffer in each pass.
void BM_Baseline_ZlibUncompressOneShot(benchmark::State& state)
{
    const QByteArray plain = jsonLikeBody();
    const QByteArray z = zlibCompressed(plain);
    QByteArray out(plain.size(), '\0');
    for (auto _ : state) {
        // uncompress reads size as the room available and overwrites it with the length produced,
        // so it is set again before each call.
        uLongf size = uLongf(out.size());
        uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(z.constData()), uLong(z.size()));
        benchmark::DoNotOptimize(out.data());
    }
    // Counts decompressed bytes, as the streamed case does, so the two throughputs can be compared
    // directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * plain.size());
}
BENCHMARK(BM_Baseline_ZlibUncompressOneShot);

void BM_InflaterStreamed16KiB(benchmark::State& state)
{
    const QByteArray plain = jsonLikeBody();
    const QByteArray z = zlibCompressed(plain);
    for (auto _ : state) {
        // One decoder serves one stream, so each pass makes its own and its set-up is part of the
        // measured time.
        kit::Inflater in(kit::Inflater::Format::Deflate);
        QByteArray out;
        out.reserve(plain.size());
        // The last chunk is whatever remains: 40000 compressed bytes would be fed as 16384, 16384
        // and 7232.
        for (qsizetype i = 0; i < z.size(); i += 16384)
            in.feed(z.constData() + i, std::min<qsizetype>(16384, z.size() - i), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * plain.size());
}
BENCHMARK(BM_InflaterStreamed16KiB);

// Every channel stays within a byte without clamping: x * 2 reaches 238, y * 2 reaches 178, and
// the remainder is at most 254.
QByteArray thumbnailPng()
{
    QImage image(120, 90, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 2, y * 2, (x * y) % 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to tell it from.
    image.save(&buffer, "PNG");
    return bytes;
}

void BM_Baseline_DecodeThumbnail(benchmark::State& state)
{
    const QByteArray png = thumbnailPng();
    for (auto _ : state) {
        QImage image;
        image.loadFromData(png);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_Baseline_DecodeThumbnail);

// The downloader's decoder (its format told from the bytes, one reader) on the same thumbnail.
void BM_DecodeThumbnail(benchmark::State& state)
{
    const QByteArray png = thumbnailPng();
    // Read once before the loop, so the lookup of the limit is not part of the decode time.
    const qint64 maxPixels = kit::ImageDecoder::maxPixels();
    for (auto _ : state) {
        QImage image = kit::ImageDecoder::decode(png, kit::ImageFit(), maxPixels);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DecodeThumbnail);

void BM_ImageMemoryCacheHit(benchmark::State& state)
{
    // A disk-cache entry, read once into memory; every later lookup is a memory hit.
    QTemporaryDir dir;
    // Declared after the temporary directory, so it is destroyed before the directory is removed.
    kit::ImageDownloader downloader(dir.path());
    const QUrl url(QStringLiteral("http://127.0.0.1:1/logo.png"));
    // The file has to carry the name the downloader derives from the URL, or the lookup would miss
    // it. It is closed before the fetch so that the buffered bytes are on disk.
    QFile f(dir.path() + QLatin1Char('/') + QString::fromLatin1(kit::ImageDownloader::cacheKey(url)));
    f.open(QIODevice::WriteOnly);
    f.write(thumbnailPng());
    f.close();
    bool done = false;
    // The callback ignores the picture it gets, so an empty one ends the wait too; the hit counter
    // below tells the two apart.
    downloader.fetch(url, nullptr, [&](const QImage&, const QUrl&) { done = true; });
    while (!done)
        QCoreApplication::processEvents();
    for (auto _ : state) {
        QImage image = downloader.cachedImage(url);
        // constBits leaves shared pixels shared; bits would detach and could add a full copy of
        // the picture to each lookup.
        benchmark::DoNotOptimize(image.constBits());
    }
    // 1 when the picture is in memory after the loop, 0 when the loop timed lookups that found
    // nothing.
    state.counters["hit"] = downloader.cachedImage(url).isNull() ? 0 : 1;
}
BENCHMARK(BM_ImageMemoryCacheHit);

// 33,554,432 bytes.
constexpr qint64 kAnswerBytes = 32ll << 20;

// One loopback server for the whole run, serving the same large answer every time.
class AnswerServer {
public:
    // Binding happens on the calling thread, so the port is known before the server thread starts,
    // and the constructor returns only once the server runs, so url() can be requested at once.
    AnswerServer()
        : m_body(size_t(kAnswerBytes), 'a')
    {
        // Chunked, as a streaming server sends a long answer: the case a small read buffer slowed.
        m_server.Get("/answer", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
                // The provider is called again with the offset advanced by what was written. At 64
                // KiB a call, the body takes 512 writes, and the next call ends the answer.
                if (offset >= m_body.size()) {
                    sink.done();
                    return true;
                }
                return sink.write(m_body.data() + offset, std::min<size_t>(64 * 1024, m_body.size() - offset));
            });
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~AnswerServer()
    {
        // Stopping makes listen_after_bind return; without it the join would wait forever.
        m_server.stop();
        m_thread.join();
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/answer").arg(m_port)); }

private:
    std::string m_body;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};

AnswerServer& answerServer()
{
    // Made on first use, so a run filtered to other benchmarks starts no server.
    static AnswerServer server;
    return server;
}

void BM_Baseline_BareManagerDownload(benchmark::State& state)
{
    const QUrl url = answerServer().url();
    QNetworkAccessManager manager;
    qint64 size = 0;
    for (auto _ : state) {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        QNetworkReply* reply = manager.get(request);
        QByteArray body;
        bool done = false;
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] { body += reply->readAll(); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [&] {
            // Takes what arrived after the last readyRead, so the body is whole before the wait
            // ends.
            body += reply->readAll();
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        size = body.size();
        reply->deleteLater();
        benchmark::DoNotOptimize(body.data());
    }
    state.counters["bytes"] = double(size);
    state.SetBytesProcessed(int64_t(state.iterations()) * kAnswerBytes);
}
// Wall time is used because the transfer also runs on other threads and waits on the socket, which
// this thread's CPU time would leave out.
BENCHMARK(BM_Baseline_BareManagerDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HttpQueueDownload(benchmark::State& state)
{
    const QUrl url = answerServer().url();
    kit::HttpQueue queue;
    qint64 size = 0;
    for (auto _ : state) {
        auto* r = new kit::HttpRequest(url);
        // Twice the answer, 64 MiB, so the size check runs but does not refuse the body.
        r->setMaxBodyBytes(2 * kAnswerBytes);
        bool done = false;
        // Destroyed at the end of each pass, which cuts both connections before the locals their
        // lambdas refer to are gone.
        QObject context;
        QObject::connect(r, &kit::HttpRequest::didFinish, &context, [&](kit::HttpRequest* finished) {
            size = finished->responseData().size();
            done = true;
        });
        // A failure also ends the wait, and leaves 0 in the bytes counter if it was the last pass.
        QObject::connect(r, &kit::HttpRequest::didFail, &context, [&](kit::HttpRequest*) {
            size = 0;
            done = true;
        });
        r->start(&queue);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.counters["bytes"] = double(size);
    state.SetBytesProcessed(int64_t(state.iterations()) * kAnswerBytes);
}
BENCHMARK(BM_HttpQueueDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Keeps each run's time per iteration, so the ratios can be printed at the end.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Times are looked up by registered name, so renaming a benchmark means changing it here too.
    // UseRealTime adds the "/real_time" suffix seen in the download names.
    bench::printRatio("kit.inflaterStreamedVsOneShot", reporter.time("BM_InflaterStreamed16KiB"),
                      reporter.time("BM_Baseline_ZlibUncompressOneShot"), 0, "ns");
    bench::printRatio("kit.pictureDecoderVsLoadFromData", reporter.time("BM_DecodeThumbnail"),
                      reporter.time("BM_Baseline_DecodeThumbnail"), 0, "ns");
    bench::printRatio("kit.imageCacheHitVsDecode", reporter.time("BM_ImageMemoryCacheHit"),
                      reporter.time("BM_Baseline_DecodeThumbnail"), 0, "ns");
    // The read buffer must not throttle a large answer: a small one did, sevenfold.
    bench::printRatio("kit.httpQueueDownloadVsBareManager", reporter.time("BM_HttpQueueDownload/real_time"),
                      reporter.time("BM_Baseline_BareManagerDownload/real_time"), 1.5, "ms");
    // The ratios are only printed; none of them changes the exit code.
    return 0;
}
