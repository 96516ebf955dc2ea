/*
 * Checks that Template fills an article page from named values, escaping what stands in double
 * braces and inserting what stands in triple braces unchanged. Most cases use hostile titles and
 * bodies, to show that values are never read as template text themselves. The rest cover missing
 * names, unescaped output, malformed templates and loading from a file, where failure shows as a
 * null string and not an empty one.
 */
#include "kit/core/Log.h"
#include "kit/core/Template.h"

#include <QTemporaryDir>
#include <QTest>

using kit::Template;

namespace {
// The article template's form: escaped title and date, the article body inserted as HTML.
const QString kArticle = QStringLiteral(
    "<html><head><title>{{title}}</title></head>"
    "<body class=\"{{theme}}\"><h1>{{title}}</h1><p class=\"ptime\">{{ptime}}</p>"
    "<div class=\"content\">{{{body}}}</div></body></html>");

// The date and theme are fixed, so a test varies only the title, which is escaped, and the body,
// which is not.
QHash<QString, QString> article(const QString& title, const QString& body)
{
    return {{"title", title}, {"ptime", "2013-12-30"}, {"body", body}, {"theme", "body"}};
}
} // namespace

class TestTemplate : public QObject {
    Q_OBJECT
private slots:
    void fillsTheArticle()
    {
        const QString out = Template::fill(kArticle, article(QStringLiteral("哈佛大学公布录取结果"), "<p>正文</p>"));
        QCOMPARE(out, QStringLiteral("<html><head><title>哈佛大学公布录取结果</title></head>"
                                     "<body class=\"body\"><h1>哈佛大学公布录取结果</h1><p class=\"ptime\">2013-12-30</p>"
                                     "<div class=\"content\"><p>正文</p></div></body></html>"));
    }

    void hostileValues_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("mustContain");
        QTest::addColumn<QStringList>("mustNotContain");
        QTest::newRow("markup in title is escaped")
            << "<script>alert(1)</script>" << "ok" << QStringList{"&lt;script&gt;"} << QStringList{"<script>"};
        QTest::newRow("quote in title cannot end the attribute")
            << "a\" onload=\"x" << "ok" << QStringList{"&quot;"} << QStringList{"\" onload=\""};
        // If the output were expanded a second time, the body text would appear inside the
        // heading; the last column looks for exactly that.
        QTest::newRow("braces are not template text")
            << "{{body}} and {{{theme}}}" << "SECRET_BODY" << QStringList{"{{body}} and {{{theme}}}"}
            << QStringList{"<h1>SECRET_BODY"};
        // The body is inserted as raw HTML, yet its braces must survive as plain characters,
        // including the unclosed section tag.
        QTest::newRow("body with braces stays as is")
            << "t" << "<p>{{title}} }} {{# x}}</p>" << QStringList{"<p>{{title}} }} {{# x}}</p>"} << QStringList{};
        // In a template this text would change the delimiters to <% and %>; as a value it is only
        // escaped.
        QTest::newRow("delimiter change in a value is inert")
            << "{{=<% %>=}}<%title%>" << "b" << QStringList{"{{=&lt;% %&gt;=}}&lt;%title%&gt;"} << QStringList{};
        QTest::newRow("ampersand") << "A&B" << "x" << QStringList{"A&amp;B"} << QStringList{"A&B"};
    }
    void hostileValues()
    {
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QStringList, mustContain);
        QFETCH(QStringList, mustNotContain);
        const QString out = Template::fill(kArticle, article(title, body));
        QVERIFY(!out.isNull());
        // The template's own ending must still be there, so no value cut the output short.
        QVERIFY(out.endsWith("</body></html>"));
        for (const QString& s : mustContain)
            QVERIFY2(out.contains(s), qPrintable(out));
        for (const QString& s : mustNotContain)
            QVERIFY2(!out.contains(s), qPrintable(out));
    }

    void missingVariableIsEmpty()
    {
        // A name without a value leaves nothing behind, while the text around it stays.
        QCOMPARE(Template::fill("[{{title}}][{{nothing}}]", {{"title", "t"}}), QString("[t][]"));
        QCOMPARE(Template::fill("", {}), QString(""));
        // QCOMPARE treats null and empty strings as equal, so this separate check tells a valid
        // empty result from a failure.
        QVERIFY(!Template::fill("", {}).isNull());
    }

    void plainMode()
    {
        // Without escaping, even double braces insert the value unchanged.
        QCOMPARE(Template::fill("{{a}}", {{"a", "<b>&"}}, Template::Escaping::None), QString("<b>&"));
    }

    void malformedTemplateIsNull()
    {
        QString captured;
        // The log is given the address of a local string, so the capture is switched off again
        // before the function ends.
        kit::Log::setCapture(&captured);
        QVERIFY(Template::fill("{{#open}} never closed", {}).isNull());
        // The tag lacks its closing braces; having a value for the name does not rescue it.
        QVERIFY(Template::fill("{{title", {{"title", "x"}}).isNull());
        kit::Log::setCapture(nullptr);
        QVERIFY(!captured.isEmpty());
    }

    void fromFile()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("content_template.html"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kArticle.toUtf8());
        f.close();
        QVERIFY(Template::fillFile(f.fileName(), article("t", "b")).contains("<h1>t</h1>"));
        // A file that cannot be read gives null, as a malformed template does.
        QVERIFY(Template::fillFile(dir.filePath("missing.html"), {}).isNull());
    }
};

QTEST_GUILESS_MAIN(TestTemplate)
#include "tst_Template.moc"
