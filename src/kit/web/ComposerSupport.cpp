/*
 * Finds and starts the program that receives a composed message file, and builds the screen that
 * shows the message. A launcher installed by the caller takes precedence; otherwise the build
 * settings and then the desktop's tools decide. The screen is a navigation bar over a vertical
 * stack, filled from top to bottom in the order of the addRow() and addBody() calls. The caller
 * keeps the returned widgets to fill in the text.
 */
#include "kit/web/ComposerSupport.h"

#include "kit/core/BuildSettings.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Font.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationItem.h"

#include <QFrame>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

namespace kit::composer {

namespace {
// While set, it replaces the whole program lookup; setting an empty function brings the lookup
// back.
Launcher g_launcher;

// Renders the body without fetching anything it names: no remote pictures, no local files.
class QuietBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    // An invalid QVariant means "no data", and it is the answer for every type and URL that
    // reaches this override.
    QVariant loadResource(int, const QUrl&) override { return {}; }
};
} // namespace

bool settingBool(const QString& key, bool fallback, bool* present)
{
    // Only a real JSON boolean counts. The string "true" gives the fallback and sets present to
    // false, just like a missing key.
    const QJsonValue v = BuildSettings::shared().object(QStringLiteral("composers")).value(key);
    if (present)
        *present = v.isBool();
    return v.isBool() ? v.toBool() : fallback;
}

QString mailClientProgram()
{
    const QString configured =
        BuildSettings::shared().object(QStringLiteral("composers")).value(QStringLiteral("mailClient")).toString().trimmed();
    // Compared after trimming and with case, so "None" would be looked up as a program name.
    if (configured == QLatin1String("none"))
        return {};
    // A configured program that cannot be found yields an empty result; the desktop opener is not
    // tried in its place.
    if (!configured.isEmpty())
        return QStandardPaths::findExecutable(configured); // empty when it is not there
    // A desktop with a mail handler opens a message file in its mail program.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty())
        return {};
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

void setLauncher(Launcher launcher) { g_launcher = std::move(launcher); }

bool launchMailClient(const QString& path)
{
    if (g_launcher)
        return g_launcher(path);
    const QString program = mailClientProgram();
    if (program.isEmpty())
        return false;
    // The path is our own outbox file, passed as one argument; no shell is involved.
    return QProcess::startDetached(program, {path});
}

ComposerView::ComposerView(const QString& title, QWidget* parent)
    : ui::View(QRectF(0, 0, 320, 460), parent)
{
    setBackgroundColor(Qt::white);
    m_bar = new ui::NavigationBar(this);
    m_item = new ui::NavigationItem(this);
    m_item->setTitle(title);
    m_cancel = new ui::BarButtonItem(QStringLiteral("取消"), ui::BarButtonItem::Style::Bordered, this);
    m_send = new ui::BarButtonItem(QStringLiteral("发送"), ui::BarButtonItem::Style::Done, this);
    m_item->setLeftBarButtonItem(m_cancel);
    m_item->setRightBarButtonItem(m_send);
    m_bar->setItems({m_item});

    // The rows are arranged by a Qt layout inside this plain widget, while the bar and the widget
    // itself are placed by layoutSubviews().
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("composerContent"));
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setNeedsLayout();
}

// Adds a caption and value side by side, with a thin line below. The returned value label is a
// direct child of its row widget, so a caller can hide the row through parentWidget().
QLabel* ComposerView::addRow(const QString& caption, const QString& value, const QString& objectName)
{
    auto* row = new QWidget(m_content);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(8, 10, 8, 10);
    h->setSpacing(6);
    auto* cap = new QLabel(caption, row);
    cap->setFont(ui::Font::systemFontOfSize(15));
    cap->setStyleSheet(QStringLiteral("color: #8e8e93;"));
    cap->setTextFormat(Qt::PlainText);
    auto* val = new QLabel(value, row);
    val->setObjectName(objectName);
    val->setFont(ui::Font::systemFontOfSize(15));
    val->setStyleSheet(QStringLiteral("color: #222222;"));
    // Values come from the message; as plain text, a subject such as "<b>Hi</b>" shows its tags
    // instead of turning bold.
    val->setTextFormat(Qt::PlainText);
    val->setWordWrap(true);
    h->addWidget(cap, 0, Qt::AlignTop);
    h->addWidget(val, 1);
    m_layout->addWidget(row);
    auto* line = new QFrame(m_content);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #d9d9d9;"));
    m_layout->addWidget(line);
    return val;
}

QTextBrowser* ComposerView::addBody(const QString& objectName)
{
    auto* body = new QuietBrowser(m_content);
    body->setObjectName(objectName);
    // A clicked link neither replaces the shown message nor opens a browser.
    body->setOpenLinks(false);
    body->setOpenExternalLinks(false);
    body->setReadOnly(true);
    body->setFrameShape(QFrame::NoFrame);
    body->setFont(ui::Font::systemFontOfSize(15));
    body->document()->setDocumentMargin(8); // in line with the rows' captions
    body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // no desktop scroll bars; the wheel scrolls
    // The stretch of 1 gives the body all height the rows leave, so it belongs after the last
    // addRow().
    m_layout->addWidget(body, 1);
    return body;
}

void ComposerView::layoutSubviews()
{
    const double bar = ui::NavigationBar::kHeight;
    m_bar->setFrame(QRectF(0, 0, bounds().width(), bar));
    // A view shorter than the bar gives the content height 0 instead of a negative one.
    m_content->setGeometry(0, int(bar), int(bounds().width()), qMax(0, int(bounds().height() - bar)));
}

} // namespace kit::composer
