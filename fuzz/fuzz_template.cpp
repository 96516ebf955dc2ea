// The reader's article: the shipped content_template filled with hostile headline fields. The
// title and date are escaped wherever they appear, the body is inserted once as it is, and no
// value is ever read as template text.
#include "FuzzSupport.h"
#include "kit/core/Template.h"

#include <QFile>
#include <QHash>

namespace {

QString g_template;

// What HTML mode makes of a value.
QString escaped(const QString& s)
{
    QString out;
    for (QChar c : s) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        default: out += c;
        }
    }
    return out;
}

// The template with each of its tags replaced by the given text, tag by tag from the left, so a
// value is never looked at again.
QString expectedPage(const QList<std::pair<QString, QString>>& tags)
{
    QString out;
    qsizetype at = 0;
    while (at < g_template.size()) {
        qsizetype best = -1;
        int which = -1;
        for (int i = 0; i < tags.size(); ++i) {
            const qsizetype p = g_template.indexOf(tags[i].first, at);
            if (p >= 0 && (best < 0 || p < best)) {
                best = p;
                which = i;
            }
        }
        if (best < 0) {
            out += QStringView(g_template).mid(at);
            break;
        }
        out += QStringView(g_template).mid(at, best - at);
        out += tags[which].second;
        at = best + tags[which].first.size();
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QFile f(QStringLiteral(PLENX_FUZZ_CONTENT_TEMPLATE));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fuzz_template: cannot read %s\n", PLENX_FUZZ_CONTENT_TEMPLATE);
        std::abort();
    }
    g_template = QString::fromUtf8(f.readAll());
    return 0;
}

// The input is "title\0ptime\0body" (missing parts are empty).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = fuzz::bytes(data, size).split('\0');
    auto part = [&](int i) { return i < parts.size() ? QString::fromUtf8(parts[i]) : QString(); };
    const QString title = part(0), ptime = part(1), body = part(2);
    const QHash<QString, QString> variables{
        {QStringLiteral("title"), title},
        {QStringLiteral("ptime"), ptime},
        {QStringLiteral("body"), body},
        {QStringLiteral("theme"), QStringLiteral("body")},
    };
    const QString page = kit::Template::fill(g_template, variables, kit::Template::Escaping::Html);
    FUZZ_CHECK(!page.isNull()); // the template is sound whatever the values
    // The page is exactly the template with each tag replaced by its value: nothing from a value
    // was expanded as a tag, nothing unescaped slipped into the title or date.
    const QString expected = expectedPage({{QStringLiteral("{{{body}}}"), body},
                                           {QStringLiteral("{{title}}"), escaped(title)},
                                           {QStringLiteral("{{ptime}}"), escaped(ptime)},
                                           {QStringLiteral("{{theme}}"), QStringLiteral("body")}});
    FUZZ_CHECK(page == expected);
    return 0;
}
