// Headline texts: templates filled with the catalogue's facts. Deterministic: a fixed-seed
// generator picks schools, templates and dates, so every build writes the same content.
#include "DemoContent.h"

#include <QLocale>
#include <QSet>
#include <QStringList>
#include <functional>

namespace plenx::democontent {

namespace {

// Small deterministic generator (same sequence on every platform, unlike std distributions).
class Dice {
public:
    explicit Dice(quint64 seed) : m_state(seed) {}
    // Advances a 64-bit linear congruential state, whose overflow wraps by definition for unsigned
    // types. Only the top 31 bits are returned: the low bits of such a generator repeat in short
    // cycles, and 31 bits always fit a non-negative int.
    quint32 next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(m_state >> 33);
    }
    // Gives 0 to n - 1. For n of zero or less it returns 0 without advancing the state, so such a
    // call leaves later draws as they were.
    int below(int n) { return n <= 0 ? 0 : int(next() % quint32(n)); }

private:
    quint64 m_state;
};

QString percent(double fraction)
{
    return QString::number(fraction * 100.0, 'f', fraction < 0.1 ? 1 : 0) + u'%';
}

// The English locale is named outright so the grouping does not depend on the build machine: 45000
// becomes 45,000美元.
QString money(qint64 dollars)
{
    return QLocale(QLocale::English).toString(dollars) + QStringLiteral("美元");
}

// State first, then city, joined without a separator as Chinese places are written. With no city
// the state stands alone, and it may be empty as well.
QString place(const School& s)
{
    return s.city.isEmpty() ? s.state : s.state + s.city;
}

QString kind(const School& s)
{
    return s.type.isEmpty() ? QStringLiteral("综合性大学") : s.type;
}

// Escaping each paragraph keeps an ampersand or angle bracket in a catalogue value from being read
// as markup; the paragraph tags are the only ones in the result.
QString html(const QStringList& paragraphs)
{
    QString out;
    for (const QString& p : paragraphs)
        out += u"<p>" + p.toHtmlEscaped() + u"</p>";
    return out;
}

// What a template returns before it becomes a row: paragraphs stay plain text so the closing
// advice can be appended, and html turns them into markup last. The title doubles as the key for
// spotting repeats.
struct Text {
    QString title;
    QString intro;
    QStringList paragraphs;
};

using OneSchool = std::function<Text(const School&)>;
using SeveralSchools = std::function<Text(const QList<School>&)>;
using NoSchool = std::function<Text(Dice&)>;

// fits is the precondition of make: it guards the main fact the template is built on, and
// makeHeadlines calls make only after fits returned true. Several optional facts are tested inside
// make instead.
struct OneTemplate {
    std::function<bool(const School&)> fits;
    OneSchool make;
};

// Built once on first use. makeHeadlines picks an entry by index, so adding, removing or
// reordering entries changes the content generated from the same seed.
const QStringList& closingAdvice()
{
    static const QStringList list{
        QStringLiteral("Plenx留学顾问提醒：各校要求每年都可能调整，递交申请前请以学校官网公布的最新信息为准。"),
        QStringLiteral("如果你对选校和申请规划还有疑问，可以在Plenx填写免费评估表，顾问老师会在一个工作日内与你联系。"),
        QStringLiteral("申请是一场持久战，越早开始准备，越能从容地展示自己的优势。"),
        QStringLiteral("建议同学们把目标院校的关键日期记在日历上，并为标准化考试预留至少一次重考的时间。"),
    };
    return list;
}

// Each entry pairs a test with a text built from the school's facts. Indexes matter: makeHeadlines
// collects those that fit and draws among them, so the order is part of what makes builds
// repeatable. The deadline and essay entries accept every school; without at least one such entry
// a school with few facts would leave nothing to draw from.
QList<OneTemplate> oneSchoolTemplates()
{
    QList<OneTemplate> t;
    // Admission rate.
    t << OneTemplate{[](const School& s) { return s.admissionRate > 0; }, [](const School& s) {
        const QString rate = percent(s.admissionRate);
        Text x;
        // Two thresholds work here: the title turns to its harder wording below 15%, the advice
        // below 20%. A rate of 0.17 thus gets the milder title with the advice for very selective
        // schools.
        x.title = s.admissionRate < 0.15
            ? QStringLiteral("%1录取率仅%2，国际学生如何脱颖而出").arg(s.name, rate)
            : QStringLiteral("%1录取率约%2，申请难度与准备要点解析").arg(s.name, rate);
        x.intro = QStringLiteral("%1（%2）最新公布的数据显示，其本科录取率约为%3。").arg(s.name, s.englishName, rate);
        x.paragraphs << QStringLiteral("%1位于%2，是一所%3。根据学校最新公布的招生数据，本科录取率约为%4。")
                            .arg(s.name, place(s), kind(s), rate);
        x.paragraphs << (s.admissionRate < 0.2
            ? QStringLiteral("对于录取率如此之低的学校，招生官更看重申请者在学术之外的独特经历。一份能体现个人成长与思考深度的文书，往往比再多几分的标准化成绩更有说服力。")
            : QStringLiteral("从录取率来看，%1属于有一定竞争但并非遥不可及的学校。成绩扎实、课外活动有连续性的申请者，有较大机会获得录取。").arg(s.name));
        if (!s.sat.isEmpty())
            x.paragraphs << QStringLiteral("参考往年录取新生的成绩，SAT中间50%的区间为：%1。").arg(s.sat);
        return x;
    }};
    // Ranking.
    t << OneTemplate{[](const School& s) { return s.rank > 0; }, [](const School& s) {
        Text x;
        x.title = QStringLiteral("U.S.News排名第%1：%2凭什么吸引全球学子").arg(s.rank).arg(s.name);
        x.intro = QStringLiteral("在最新的U.S.News全美大学排名中，%1位列第%2位。").arg(s.name).arg(s.rank);
        x.paragraphs << QStringLiteral("在最新一期U.S.News全美综合大学排名中，%1（%2）排在第%3位。").arg(s.name, s.englishName).arg(s.rank);
        // Integer division rounds the age down to a full decade, as the text says "more than":
        // 1853 gives 173, then 170. The year 2026 is a literal matching the default
        // Options::reference and does not follow another reference.
        if (s.founded > 0)
            x.paragraphs << QStringLiteral("学校创建于%1年，至今已有%2多年的办学历史，坐落在%3。").arg(s.founded).arg((2026 - s.founded) / 10 * 10).arg(place(s));
        if (!s.students.isEmpty())
            x.paragraphs << QStringLiteral("目前全校共有学生%1，国际学生%2，校园氛围多元开放。").arg(s.students, s.international.isEmpty() ? QStringLiteral("人数逐年增加") : s.international);
        x.paragraphs << QStringLiteral("排名只是选校的参考之一。专业实力、地理位置、学费和校园文化同样重要，建议结合自己的兴趣综合考虑。");
        return x;
    }};
    // Cost.
    t << OneTemplate{[](const School& s) { return s.tuition > 0; }, [](const School& s) {
        Text x;
        x.title = QStringLiteral("在%1读书一年要花多少钱？学费与生活费详解").arg(s.name);
        x.intro = QStringLiteral("%1一年的学费约为%2，另需考虑住宿和生活开支。").arg(s.name, money(s.tuition));
        x.paragraphs << QStringLiteral("根据学校公布的数据，%1本科一年的学费约为%2。").arg(s.name, money(s.tuition));
        if (!s.livingCost.isEmpty())
            x.paragraphs << QStringLiteral("除学费之外，住宿和餐饮等生活费约为%1。考虑到书本、保险和交通，实际预算还应再留出一些余量。").arg(s.livingCost);
        x.paragraphs << (s.type.contains(QStringLiteral("公立"))
            ? QStringLiteral("作为一所公立大学，%1对州外学生和国际学生收取的学费明显高于本州学生，这一点在做预算时需要特别注意。").arg(s.name)
            : QStringLiteral("私立大学的标价虽高，但部分学校会为优秀学生提供奖学金或助学金，申请时可以仔细阅读学校的资助政策。"));
        return x;
    }};
    // SAT.
    t << OneTemplate{[](const School& s) { return !s.sat.isEmpty(); }, [](const School& s) {
        Text x;
        x.title = QStringLiteral("申请%1，SAT要考到多少分才有竞争力").arg(s.name);
        x.intro = QStringLiteral("%1录取新生的SAT成绩分布为：%2。").arg(s.name, s.sat);
        x.paragraphs << QStringLiteral("很多同学在选校时都会问：申请%1，SAT要考多少分？根据学校公布的新生数据，中间50%的录取者成绩为：%2。").arg(s.name, s.sat);
        x.paragraphs << QStringLiteral("这意味着，成绩达到区间上限的申请者在学术方面已经具备优势；若成绩处于区间下限，则需要通过课程难度、竞赛或研究经历来弥补。");
        x.paragraphs << QStringLiteral("国际学生还需要提交托福或雅思成绩。多数综合性大学要求托福总分在80到100分之间，排名靠前的学校通常希望达到100分以上。");
        return x;
    }};
    // International students.
    t << OneTemplate{[](const School& s) { return !s.international.isEmpty(); }, [](const School& s) {
        Text x;
        x.title = QStringLiteral("%1国际学生%2，中国留学生的校园生活是怎样的").arg(s.name, s.international);
        x.intro = QStringLiteral("%1共有学生%2，其中国际学生%3。").arg(s.name, s.students, s.international);
        x.paragraphs << QStringLiteral("%1共有在校生%2，其中国际学生%3，来自世界各地。中国学生是国际学生中人数较多的群体之一。").arg(s.name, s.students, s.international);
        x.paragraphs << QStringLiteral("学校设有国际学生办公室，负责新生接机、入学指导、签证身份维护和实习许可等事务。新生入学前通常会收到详细的报到说明。");
        x.paragraphs << QStringLiteral("在校的中国学生学者联合会会定期组织春节晚会、迎新活动和求职分享，帮助新同学尽快适应%1的生活。").arg(s.city.isEmpty() ? QStringLiteral("当地") : s.city);
        return x;
    }};
    // Campus.
    t << OneTemplate{[](const School& s) { return s.founded > 0; }, [](const School& s) {
        Text x;
        x.title = QStringLiteral("走进%1：%2的%3").arg(s.name, place(s), s.founded < 1900 ? QStringLiteral("百年学府") : QStringLiteral("活力校园"));
        x.intro = QStringLiteral("%1建于%2年，是一所位于%3的%4。").arg(s.name).arg(s.founded).arg(place(s), kind(s));
        x.paragraphs << QStringLiteral("%1（%2）建于%3年，位于%4，是一所%5。").arg(s.name, s.englishName).arg(s.founded).arg(place(s), kind(s));
        x.paragraphs << QStringLiteral("校园里既有历史悠久的老建筑，也有近年落成的教学楼和实验室。图书馆全天开放的自习区是学生们最常去的地方之一。");
        x.paragraphs << QStringLiteral("课余时间，学生可以参加数百个社团和体育俱乐部，从学术研讨到志愿服务，总能找到适合自己的圈子。");
        return x;
    }};
    // Deadlines.
    t << OneTemplate{[](const School&) { return true; }, [](const School& s) {
        Text x;
        x.title = QStringLiteral("%1秋季入学申请时间表：这些截止日期别错过").arg(s.name);
        x.intro = QStringLiteral("新一轮申请季开启，%1的提前申请与常规申请截止日期提醒。").arg(s.name);
        x.paragraphs << QStringLiteral("新一轮申请季已经开启。和大多数美国大学一样，%1的本科申请分为提前申请和常规申请两个阶段。").arg(s.name);
        x.paragraphs << QStringLiteral("提前申请的截止日期通常在11月初，结果在12月中旬前后公布；常规申请的截止日期一般在1月上旬，结果在3月底到4月初陆续发出。");
        x.paragraphs << QStringLiteral("国际学生还需要在截止日期前递交财力证明和标准化考试成绩。成绩单的认证与寄送往往需要几周时间，务必提前安排。");
        return x;
    }};
    // Essays.
    t << OneTemplate{[](const School&) { return true; }, [](const School& s) {
        // Like the deadlines template, this needs only a name, which readSchools fills from the
        // English name when the Chinese one is missing.
        Text x;
        x.title = QStringLiteral("%1补充文书怎么写？招生官最想看到的三个要素").arg(s.name);
        x.intro = QStringLiteral("除了主文书，%1还要求申请者回答学校专属的补充问题。").arg(s.name);
        x.paragraphs << QStringLiteral("除了Common App主文书，%1还会要求申请者回答几道学校专属的补充问题，最常见的是“为什么选择我们学校”。").arg(s.name);
        x.paragraphs << QStringLiteral("第一，要具体：提到你感兴趣的课程、教授或研究项目，而不是泛泛称赞学校的排名。第二，要真诚：写出你和这所学校之间真正的联系。第三，要有画面感：用一个小故事代替一串形容词。");
        x.paragraphs << QStringLiteral("写完之后，不妨请老师或同学通读一遍，看看是否能从文字中认出一个鲜活的你。");
        return x;
    }};
    // Interview.
    t << OneTemplate{[](const School& s) { return s.rank > 0 && s.rank <= 60; }, [](const School& s) {
        // Needs both tests on rank: an unranked school has rank 0 and would pass a bare upper
        // limit of 60.
        Text x;
        x.title = QStringLiteral("%1校友面试经验分享：提前准备这五个问题").arg(s.name);
        x.intro = QStringLiteral("不少申请%1的同学会收到校友面试邀请，如何准备才能从容应对？").arg(s.name);
        x.paragraphs << QStringLiteral("递交申请后，不少同学会收到%1的校友面试邀请。面试一般持续30到60分钟，形式轻松，更像是一次聊天。").arg(s.name);
        x.paragraphs << QStringLiteral("常见的问题包括：介绍一下你自己；你为什么申请这所学校；你最投入的一项课外活动是什么；你希望在大学学什么；你有什么问题想问我。");
        x.paragraphs << QStringLiteral("面试官更想了解你的兴趣和思考方式，而不是考察知识。提前准备几个关于学校的问题，会让谈话更加自然。");
        return x;
    }};
    // Scholarships.
    t << OneTemplate{[](const School& s) { return s.tuition > 20000; }, [](const School& s) {
        // A stricter test than the cost template's: tuition of 15000 allows that one but not this,
        // whose text calls the fee a considerable expense.
        Text x;
        x.title = QStringLiteral("%1国际学生奖学金政策解读").arg(s.name);
        x.intro = QStringLiteral("学费约%1的%2，国际学生能否申请到奖学金？").arg(money(s.tuition), s.name);
        x.paragraphs << QStringLiteral("%1一年的学费约为%2，对许多家庭来说是一笔不小的开支。").arg(s.name, money(s.tuition));
        x.paragraphs << QStringLiteral("美国大学的资助分为基于需求的助学金和基于成绩的奖学金两类。国际学生能申请的主要是后者，部分学校也会为国际学生提供有限的需求型资助。");
        x.paragraphs << QStringLiteral("需要注意的是，申请资助可能会影响部分学校的录取决定。建议在申请前仔细阅读学校国际学生资助页面的说明。");
        return x;
    }};
    return t;
}

// Even positions compare two schools; odd ones round up two or three.
QList<SeveralSchools> severalSchoolTemplates()
{
    // Entries at even positions read s[0] and s[1] unchecked, so the caller must pass at least two
    // schools. makeHeadlines relies on the position: it draws two schools for an even index and
    // may draw a third for an odd one, so a new entry has to be placed by that rule.
    QList<SeveralSchools> t;
    t << [](const QList<School>& s) {
        Text x;
        x.title = QStringLiteral("%1和%2怎么选？排名、录取率与学费全面对比").arg(s[0].name, s[1].name);
        x.intro = QStringLiteral("同时拿到%1和%2的录取，该如何取舍？").arg(s[0].name, s[1].name);
        for (const School& one : s.mid(0, 2)) {
            QStringList facts;
            if (one.rank > 0)
                facts << QStringLiteral("U.S.News排名第%1").arg(one.rank);
            if (one.admissionRate > 0)
                facts << QStringLiteral("录取率约%1").arg(percent(one.admissionRate));
            if (one.tuition > 0)
                facts << QStringLiteral("学费约%1").arg(money(one.tuition));
            // Known facts are joined by Chinese commas; with none, the school type takes their
            // place so the sentence does not end on a bare comma.
            x.paragraphs << QStringLiteral("%1位于%2，%3。").arg(one.name, place(one), facts.isEmpty() ? kind(one) : facts.join(u'，'));
        }
        x.paragraphs << QStringLiteral("两所学校各有所长。除了数字之外，不妨考虑专业设置、所在城市的实习机会以及自己更喜欢哪种校园氛围。");
        return x;
    };
    t << [](const QList<School>& s) {
        QStringList names;
        for (const School& one : s)
            names << one.name;
        Text x;
        x.title = QStringLiteral("本周热门院校：%1申请数据一览").arg(names.join(u'、'));
        x.intro = QStringLiteral("本周Plenx用户关注最多的院校是%1。").arg(names.join(u'、'));
        x.paragraphs << QStringLiteral("根据Plenx的统计，本周被收藏和订阅最多的院校是%1。下面是这几所学校的关键数据。").arg(names.join(u'、'));
        for (const School& one : s) {
            QString line = QStringLiteral("%1（%2）：位于%3").arg(one.name, one.englishName, place(one));
            if (one.admissionRate > 0)
                line += QStringLiteral("，录取率约%1").arg(percent(one.admissionRate));
            if (!one.students.isEmpty())
                line += QStringLiteral("，在校生%1").arg(one.students);
            x.paragraphs << line + u'。';
        }
        return x;
    };
    t << [](const QList<School>& s) {
        Text x;
        x.title = QStringLiteral("学费对比：%1与%2哪所性价比更高").arg(s[0].name, s[1].name);
        x.intro = QStringLiteral("从学费、生活费和奖学金三方面比较%1与%2。").arg(s[0].name, s[1].name);
        // Missing tuition becomes a phrase pointing to the school's own figures, and a missing
        // living cost drops its clause entirely, so both schools get a line either way.
        for (const School& one : s.mid(0, 2))
            x.paragraphs << QStringLiteral("%1的年学费约为%2%3。").arg(one.name, one.tuition > 0 ? money(one.tuition) : QStringLiteral("以学校公布为准"),
                                                                  one.livingCost.isEmpty() ? QString() : QStringLiteral("，生活费约") + one.livingCost);
        x.paragraphs << QStringLiteral("比较性价比时，还要把毕业生的就业去向和起薪考虑在内。所在城市的生活成本差异也会显著影响四年的总花费。");
        return x;
    };
    t << [](const QList<School>& s) {
        QStringList names;
        for (const School& one : s)
            names << one.name;
        Text x;
        x.title = QStringLiteral("提前申请季观察：%1的申请人数继续增长").arg(names.join(u'、'));
        x.intro = QStringLiteral("提前申请截止后，%1等校的申请情况备受关注。").arg(names.join(u'、'));
        x.paragraphs << QStringLiteral("提前申请截止后，%1等学校陆续公布了申请人数，整体呈现继续增长的趋势。").arg(names.join(u'、'));
        x.paragraphs << QStringLiteral("业内人士分析，越来越多的申请者选择通过提前申请表达对学校的诚意，这也使得常规申请阶段的竞争更加激烈。");
        x.paragraphs << QStringLiteral("对于还在犹豫的同学，建议根据自己的准备情况决定是否提前申请：材料尚不完善时，不必为了赶时间而仓促递交。");
        return x;
    };
    return t;
}

// Twelve topics that need no school, so they also carry the whole output when the school list is
// empty. Each offers two titles over one fixed intro and body, which makes 24 different titles in
// all.
QList<NoSchool> generalTemplates()
{
    QList<NoSchool> t;
    // Wraps fixed texts into a template. The lambda captures by copy because it outlives the
    // arguments of this call, and it uses exactly one draw, for the title.
    auto simple = [](QStringList titles, QString intro, QStringList paragraphs) -> NoSchool {
        return [=](Dice& d) {
            Text x;
            x.title = titles.at(d.below(int(titles.size())));
            x.intro = intro;
            x.paragraphs = paragraphs;
            return x;
        };
    };
    t << simple({QStringLiteral("F-1学生签证面签攻略：常见问题与回答技巧"), QStringLiteral("签证季来临：F-1面签前必须准备的材料清单")},
                QStringLiteral("拿到录取通知书后，签证是赴美留学的最后一道关口。"),
                {QStringLiteral("拿到录取通知书和I-20表格后，同学们需要在网上填写DS-160表格、缴纳SEVIS费用，然后预约面签。"),
                 QStringLiteral("面签时，签证官最关心三个问题：你为什么去美国读书、你如何支付学费、毕业后有什么打算。回答要简洁、真实，与申请材料保持一致。"),
                 QStringLiteral("建议携带录取通知书、I-20、资金证明、成绩单和标准化考试成绩单原件，以备签证官查看。")});
    t << simple({QStringLiteral("托福考试备考指南：听说读写各科如何提分"), QStringLiteral("托福考到100分，需要多长时间的准备")},
                QStringLiteral("托福成绩是大多数美国大学对国际学生的基本要求。"),
                {QStringLiteral("多数美国大学要求国际学生提交托福成绩，综合性大学的要求通常在80到100分之间，顶尖学校则希望申请者达到100分以上。"),
                 QStringLiteral("阅读和听力是提分最快的两项，可以通过精听和大量阅读学术文章来提高；口语和写作则需要长期练习，最好有老师帮助批改。"),
                 QStringLiteral("建议至少在申请截止前三个月完成第一次考试，为可能的重考留出时间。")});
    t << simple({QStringLiteral("SAT还是ACT？一文看懂两种考试的区别"), QStringLiteral("标准化考试怎么选：SAT与ACT对比分析")},
                QStringLiteral("美国大学同时接受SAT和ACT成绩，选择哪一个更适合自己？"),
                {QStringLiteral("美国大学对SAT和ACT一视同仁，申请者只需提交其中一种成绩即可。"),
                 QStringLiteral("SAT更注重阅读理解和数学推理，ACT则包含科学推理部分，题量更大、节奏更快。"),
                 QStringLiteral("建议先各做一套模拟题，比较两次成绩后再决定主攻方向。近年来不少学校实行“可选提交”政策，但优秀的成绩仍然是有力的加分项。")});
    t << simple({QStringLiteral("美国本科申请时间线：从高二开始的规划清单"), QStringLiteral("留学规划：高中三年每个阶段该做什么")},
                QStringLiteral("申请美国本科是一个长期过程，越早规划越从容。"),
                {QStringLiteral("高二上学期：确定标准化考试计划，开始准备托福；保持校内成绩稳定。"),
                 QStringLiteral("高二暑假：参加有意义的夏校、科研或社会实践，开始思考文书主题。"),
                 QStringLiteral("高三上学期：完成考试，确定选校名单，撰写文书并请老师写推荐信，11月初递交提前申请，1月初完成常规申请。")});
    t << simple({QStringLiteral("Common App填写指南：活动列表怎么写最出彩"), QStringLiteral("Common App活动描述只有150个字符，怎样写得精彩")},
                QStringLiteral("活动列表是招生官了解你课外生活的窗口。"),
                {QStringLiteral("Common App允许填写最多十项课外活动，每项描述不超过150个字符。"),
                 QStringLiteral("描述要以动词开头，突出你的角色和成果，尽量用数字说话，例如“组织三次义卖，筹款两万元”。"),
                 QStringLiteral("活动的排列顺序也很重要，把投入时间最多、对你意义最大的活动放在最前面。")});
    t << simple({QStringLiteral("早申请ED与早行动EA有什么不同"), QStringLiteral("提前申请的几种方式：ED、EA、REA全解析")},
                QStringLiteral("提前申请的方式多样，规则各不相同，选错可能影响整个申请季。"),
                {QStringLiteral("提前决定（ED）具有约束力：一旦被录取，必须放弃其他学校的申请并入读该校。每位申请者只能选择一所学校的ED。"),
                 QStringLiteral("提前行动（EA）没有约束力，被录取后仍可以等到5月1日再做决定。部分学校实行单一选择提前行动（REA），限制申请者同时提前申请其他私立学校。"),
                 QStringLiteral("如果心中已有明确的梦想学校，ED可以提高录取机会；若仍在比较，EA则更加灵活。")});
    t << simple({QStringLiteral("在美留学一年生活费预算：住宿、餐饮与交通开销"), QStringLiteral("留学预算怎么做：除了学费还要花哪些钱")},
                QStringLiteral("学费之外，生活费是留学预算中不可忽视的部分。"),
                {QStringLiteral("住宿通常是生活费中最大的一项。大一新生一般住在学校宿舍，并购买学校的餐饮计划。"),
                 QStringLiteral("大城市的生活成本明显高于小城镇，纽约、波士顿、旧金山等地的房租可能是中西部城市的两倍。"),
                 QStringLiteral("此外还要考虑医疗保险、书本费、交通和假期旅行的开支，建议预留10%到15%的备用金。")});
    t << simple({QStringLiteral("推荐信怎么准备？找谁写、何时请求最合适"), QStringLiteral("一封好的推荐信能为申请加分：给同学们的建议")},
                QStringLiteral("推荐信让招生官从老师的视角认识你。"),
                {QStringLiteral("大多数美国大学要求一封升学顾问推荐信和两封任课老师推荐信。"),
                 QStringLiteral("选择推荐人时，比起职位或名气，更重要的是老师是否真正了解你，能否用具体事例说明你的能力和品格。"),
                 QStringLiteral("请至少在截止日期前一个月向老师提出请求，并附上一份简历和你希望老师提到的几个要点。")});
    t << simple({QStringLiteral("OPT与STEM延期：毕业后在美实习的政策要点"), QStringLiteral("留美实习：OPT申请流程与注意事项")},
                QStringLiteral("毕业后的实习机会是许多同学选择赴美留学的重要原因。"),
                {QStringLiteral("持F-1签证的学生在完成学业后，可以申请最长12个月的OPT实习许可。"),
                 QStringLiteral("就读STEM专业（科学、技术、工程、数学）的学生还可以再申请24个月的延期，总计最长三年。"),
                 QStringLiteral("OPT申请可以在毕业前90天提交，建议提前与学校国际学生办公室沟通，避免因材料问题耽误时间。")});
    t << simple({QStringLiteral("收到多份录取后如何选校：比较资助方案的方法"), QStringLiteral("五月一日前的抉择：如何在多份录取中做出选择")},
                QStringLiteral("5月1日是大多数学校的回复截止日，选校前要做足功课。"),
                {QStringLiteral("收到多份录取是值得高兴的事，但也意味着要在5月1日前做出选择。"),
                 QStringLiteral("建议从专业实力、总花费、地理位置和校园文化四个方面比较，并尽可能参加学校为录取新生举办的开放日活动。"),
                 QStringLiteral("确定学校后，记得按时缴纳押金，并礼貌地回复其他学校放弃录取，把名额留给候补名单上的同学。")});
    t << simple({QStringLiteral("大学宿舍申请与室友匹配须知"), QStringLiteral("新生入学前：宿舍、选课与报到一次讲清")},
                QStringLiteral("入学前的准备工作不少，宿舍申请是其中之一。"),
                {QStringLiteral("大多数美国大学要求新生第一年住校。确认入学后，学校会开放宿舍申请系统。"),
                 QStringLiteral("填写室友匹配问卷时要如实回答作息时间、学习习惯等问题，这样才能找到合得来的室友。"),
                 QStringLiteral("同时别忘了完成疫苗记录、新生选课和入学指导的预约。")});
    t << simple({QStringLiteral("AP课程对申请美国大学有多重要"), QStringLiteral("AP、IB还是A-Level？国际课程与美国大学申请")},
                QStringLiteral("高中课程的难度是招生官评估学术能力的重要依据。"),
                {QStringLiteral("招生官不仅看成绩，还看你是否选择了学校所能提供的最有挑战性的课程。"),
                 QStringLiteral("AP考试成绩优秀的学生，入学后还可能换取学分或直接修读高阶课程。"),
                 QStringLiteral("选课时要量力而行：与其勉强选修很多门课而成绩平平，不如在自己擅长的领域深入学习。")});
    return t;
}

} // namespace

// Builds count rows, newest first, from one Dice whose draws are used strictly in sequence. An
// added, removed or reordered draw in the loop shifts those after it, so much of the content
// changes. A count of zero or less gives an empty list. The schools should arrive sorted by rank,
// as readSchools returns them, since the pool's order decides which are drawn often.
QList<service::HeadlineRow> makeHeadlines(const QList<School>& schools, const QDateTime& reference, int count)
{
    Dice dice(20131230);
    const QList<OneTemplate> one = oneSchoolTemplates();
    const QList<SeveralSchools> several = severalSchoolTemplates();
    const QList<NoSchool> general = generalTemplates();

    // Most headlines concern well-known schools: draw from the ranked ones, the top more often.
    QList<School> pool;
    for (const School& s : schools) {
        if (s.rank > 0)
            pool << s;
    }
    // Without ranked schools the first hundred stand in. An empty school list leaves the pool
    // empty, and each slot below then uses a general template.
    if (pool.isEmpty())
        pool = schools.mid(0, 100);
    auto drawSchool = [&]() -> const School& {
        const int span = int(pool.size());
        // The smaller of two draws favours low indexes: with 100 schools the first half comes up
        // about three times in four, and the first school about 2% of the time against 0.01% for
        // the last.
        const int a = dice.below(span), b = dice.below(span);
        return pool.at(std::min(a, b)); // leans towards the top of the list
    };

    QList<service::HeadlineRow> rows;
    QSet<QString> titles;
    // The latest date lies an hour before the reference, so no headline is dated after it.
    const qint64 newest = reference.toSecsSinceEpoch() - 3600;
    const qint64 year = 365LL * 86400;
    for (int k = 0; k < count; ++k) {
        service::HeadlineRow row;
        Text text;
        // Each run of ten headlines has a fixed mix: slots 0 and 1 are general, 2 and 3 concern
        // several schools, 4 to 9 one school. With 180 headlines that is 36, 36 and 108. A pool of
        // one or two schools turns the several-school slots into single-school ones.
        const int slot = k % 10;
        // Retries until the title is new, at most 20 times. The limit is needed because titles can
        // run out: the 36 general slots of a 180-headline run share 24 titles. The last attempt is
        // then kept with its repeated title.
        for (int attempt = 0; attempt < 20; ++attempt) {
            // The row lives across attempts, so the IDs of a rejected draw must go before the next
            // one adds its own.
            row.schoolIDs.clear();
            if (pool.isEmpty() || slot < 2) {
                text = general.at(dice.below(int(general.size())))(dice);
            } else if (slot < 4 && pool.size() >= 3) {
                const int which = dice.below(int(several.size()));
                QList<School> picked;
                // The comparisons name two schools; the round-ups two or three.
                const int want = which % 2 == 0 ? 2 : 2 + dice.below(2);
                // Draws until enough different schools are found, comparing by IndexID. The pool
                // holds at least three here and at most three are wanted, which lets the loop end
                // provided their IDs differ.
                while (picked.size() < want) {
                    const School& s = drawSchool();
                    bool dup = false;
                    for (const School& p : picked)
                        dup = dup || p.indexID == s.indexID;
                    if (!dup)
                        picked << s;
                }
                text = several.at(which)(picked);
                for (const School& p : picked)
                    row.schoolIDs << p.indexID;
            } else {
                const School& s = drawSchool();
                // Maps the drawn position back to a template: a school with nothing known but a
                // rank of 70 fits entries 1, 6 and 7, so a draw of 1 selects entry 6.
                QList<int> fitting;
                for (int i = 0; i < one.size(); ++i) {
                    if (one.at(i).fits(s))
                        fitting << i;
                }
                text = one.at(fitting.at(dice.below(int(fitting.size())))).make(s);
                row.schoolIDs << s.indexID;
            }
            // Every headline ends on a piece of advice, drawn after its template's own draws.
            text.paragraphs << closingAdvice().at(dice.below(closingAdvice().size()));
            if (!titles.contains(text.title))
                break;
        }
        titles.insert(text.title);
        // Newest first: k = 0 is the latest; spread evenly over the year with some hours of jitter.
        const qint64 date = newest - (year * k) / count - qint64(dice.below(6 * 3600));
        // Counts down as k rises, so a newer headline has the higher ID: of 180, the first gets
        // 100180 and the last 100001. The dates keep the same order while the even step exceeds
        // the jitter: 180 headlines are 175200 seconds apart, about 48 hours, against less than 6
        // hours of jitter. Above 1460 headlines the step would be the smaller one.
        row.indexID = 100000 + (count - k);
        row.title = text.title;
        row.intro = text.intro;
        row.content = html(text.paragraphs);
        row.url = QStringLiteral("http://www.plenx.example/news/%1.html").arg(row.indexID);
        row.publishDate = date;
        // Both wire forms of a single school, and now and then the integers as strings.
        row.schoolIDAsNumber = row.schoolIDs.size() == 1 && k % 2 == 0;
        // True for k of 5, 22, 39 and so on. Seventeen shares no factor with ten, so over a long
        // run these rows reach every slot.
        row.numbersAsText = k % 17 == 5;
        rows << row;
    }
    return rows;
}

} // namespace plenx::democontent
