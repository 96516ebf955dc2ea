// The share's own costs: the multipart body of a picture share against concatenating its
// parts (both making sure the boundary is not in them), and weighing the editor's text against
// a plain pass over its characters.
#include "support/BenchRatio.h"

#include "common/ShareService/oauth/SHSMultipartForm.h"
#include "share/ZYShareTextWeight.h"

#include <QByteArray>
#include <QString>

#include <cstring>

namespace {

const QList<QPair<QString, QString>> kFields{{QStringLiteral("status"), QStringLiteral("美国留学推荐：斯坦福大学")},
                                             {QStringLiteral("access_token"), QStringLiteral("2.00abcdef0123456789")}};

QByteArray picture()
{
    QByteArray data(2 * 1024 * 1024, '\0');
    data[0] = char(0xFF);
    data[1] = char(0xD8);
    data[2] = char(0xFF);
    for (qsizetype i = 3; i < data.size(); ++i)
        data[i] = char((i * 131) & 0xFF);
    return data;
}

void BM_MultipartBody(benchmark::State& state)
{
    const QByteArray pic = picture();
    for (auto _ : state) {
        const SHSMultipartForm form = SHSMultipartForm::withTextFieldsAndFileFields(kFields, {{QStringLiteral("pic"), pic}});
        benchmark::DoNotOptimize(form.body.constData());
    }
}
BENCHMARK(BM_MultipartBody)->Unit(benchmark::kMicrosecond);

// The parts one after another with the fixed boundary.
QByteArray concatenated(const QByteArray& pic, const QByteArray& b)
{
    QByteArray body;
    for (const auto& [name, value] : kFields)
        body += "--" + b + "\r\nContent-Disposition: form-data; name=\"" + name.toUtf8() + "\"\r\n\r\n" + value.toUtf8()
            + "\r\n";
    body += "--" + b + "\r\nContent-Disposition: form-data; name=\"pic\"; filename=\"pic.jpg\"\r\nContent-Type: image/jpeg\r\n\r\n";
    body += pic;
    body += "\r\n--" + b + "--\r\n";
    return body;
}

bool occursIn(const QByteArray& data, const QByteArray& b)
{
    return memmem(data.constData(), size_t(data.size()), b.constData(), size_t(b.size())) != nullptr;
}

// The same bytes put together plainly, after the same check that the boundary occurs in no part
// (the C library's search, as the builder uses).
void BM_ConcatenateParts(benchmark::State& state)
{
    const QByteArray pic = picture();
    const QByteArray b(SHSMultipartForm::kBoundary);
    for (auto _ : state) {
        bool occurs = occursIn(pic, b);
        for (const auto& [name, value] : kFields)
            occurs = occurs || occursIn(value.toUtf8(), b);
        benchmark::DoNotOptimize(occurs);
        const QByteArray body = concatenated(pic, b);
        benchmark::DoNotOptimize(body.constData());
    }
}
BENCHMARK(BM_ConcatenateParts)->Unit(benchmark::kMicrosecond);

// For information: the parts put together without any check, what the check itself costs.
void BM_ConcatenateUnchecked(benchmark::State& state)
{
    const QByteArray pic = picture();
    const QByteArray b(SHSMultipartForm::kBoundary);
    for (auto _ : state) {
        const QByteArray body = concatenated(pic, b);
        benchmark::DoNotOptimize(body.constData());
    }
}
BENCHMARK(BM_ConcatenateUnchecked)->Unit(benchmark::kMicrosecond);

QString text()
{
    QString t;
    const QString piece = QStringLiteral("Hello 世界 abc 中文 ");
    while (t.size() < 10000)
        t += piece;
    t.truncate(10000);
    return t;
}

void BM_WeighText(benchmark::State& state)
{
    const QString t = text();
    for (auto _ : state)
        benchmark::DoNotOptimize(ZYShareTextWeight::calculateWordCount(t));
}
BENCHMARK(BM_WeighText)->Unit(benchmark::kMicrosecond);

void BM_LoopOverCharacters(benchmark::State& state)
{
    const QString t = text();
    for (auto _ : state) {
        int sum = 0;
        for (const QChar c : t)
            sum += c.unicode() < 0x80 ? 1 : 2;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LoopOverCharacters)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::printRatio("share.multipartBody2MB", reporter.time("BM_MultipartBody"), reporter.time("BM_ConcatenateParts"),
                      1.5, "us");
    bench::printRatio("share.multipartBody2MBUnchecked", reporter.time("BM_MultipartBody"),
                      reporter.time("BM_ConcatenateUnchecked"), 0, "us");
    bench::printRatio("share.weighText10k", reporter.time("BM_WeighText"), reporter.time("BM_LoopOverCharacters"), 3.0,
                      "us");
    benchmark::Shutdown();
    return 0;
}
