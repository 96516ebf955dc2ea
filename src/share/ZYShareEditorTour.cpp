#include "share/ZYShareInstall.h"

#include "share/ZYShareButton.h"
#include "share/ZYShareEditViewController.h"

#include "common/ShareService/SHSOAuthSharerProtocol.h"
#include "common/ShareService/oauth/SHSTokenStore.h"
#include "kit/automation/Tour.h"
#include "kit/overlays/AlertView.h"
#include "kit/ui/TextView.h"

#include <QPlainTextEdit>
#include <memory>

using namespace kit::automation;

namespace {

// Stored authorizations for the tour's steps, removed when the step ends.
class BoundNetworks {
public:
    explicit BoundNetworks(ZYShareEditViewController* editor) : m_editor(editor)
    {
        for (SHSOAuthSharerProtocol* s : sharers()) {
            const QString name = s->name();
            SHSTokenStore::setSecret(SHSTokenStore::entryName(name, QStringLiteral("accessToken")), QStringLiteral("tour-token"));
            SHSTokenStore::setSecret(SHSTokenStore::entryName(name, QStringLiteral("accessTokenSecret")),
                                     QStringLiteral("tour-secret"));
            SHSTokenStore::setExpireTime(name, SHSTokenStore::now() + 3600);
            SHSTokenStore::setOpenId(name, QStringLiteral("TOUR"));
        }
    }
    ~BoundNetworks()
    {
        for (SHSOAuthSharerProtocol* s : sharers())
            s->ClearToken();
    }

private:
    QList<SHSOAuthSharerProtocol*> sharers() const
    {
        QList<SHSOAuthSharerProtocol*> list;
        for (SHSOAuthSharerProtocol* s : {m_editor->sinaWeiboSharer(), m_editor->tencentWeiboSharer(),
                                          m_editor->tencentZoneSharer(), m_editor->renrenSharer()})
            if (s)
                list.append(s);
        return list;
    }
    ZYShareEditViewController* m_editor;
};

ZYShareEditViewController* pushEditor(TourContext& ctx, const QString& text)
{
    auto* editor = new ZYShareEditViewController;
    editor->setSharedText(text);
    editor->setSourceType(5);
    ctx.push(editor);
    return editor;
}

const QString kText = QStringLiteral("【最头条】哈佛大学公布2027届录取结果，国际学生比例创新高 http://www.plenx.example/top/12");

} // namespace

void registerShareEditorTourSteps()
{
    Tour::registerStep(750, QStringLiteral("share-editor-empty"), [](TourContext& ctx) {
        pushEditor(ctx, QString());
        ctx.shot(QStringLiteral("750-share-editor-empty"));
    });
    Tour::registerStep(751, QStringLiteral("share-editor-text"), [](TourContext& ctx) {
        pushEditor(ctx, kText);
        ctx.shot(QStringLiteral("751-share-editor-text"));
    });
    Tour::registerStep(752, QStringLiteral("share-editor-over-limit"), [](TourContext& ctx) {
        ZYShareEditViewController* editor = pushEditor(ctx, QString());
        editor->textView()->textEdit()->setPlainText(kText.repeated(3));
        ctx.settle();
        ctx.shot(QStringLiteral("752-share-editor-over-limit"));
    });
    Tour::registerStep(753, QStringLiteral("share-editor-selected"), [](TourContext& ctx) {
        auto* editor = new ZYShareEditViewController;
        BoundNetworks bound(editor);
        editor->setSharedText(kText);
        ctx.push(editor);
        if (editor->zoneButton())
            editor->zoneButton()->setShareSelected(false);
        ctx.settle();
        ctx.shot(QStringLiteral("753-share-editor-selected"));
    });
    Tour::registerStep(754, QStringLiteral("share-editor-no-account"), [](TourContext& ctx) {
        ZYShareEditViewController* editor = pushEditor(ctx, kText);
        editor->share();
        ctx.settle();
        ctx.shot(QStringLiteral("754-share-editor-no-account"));
    });
    Tour::registerStep(755, QStringLiteral("share-editor-sharing"), [](TourContext& ctx) {
        auto* editor = new ZYShareEditViewController;
        BoundNetworks bound(editor);
        editor->setSharedText(kText);
        ctx.push(editor);
        auto finished = std::make_shared<bool>(false);
        QObject::connect(editor, &ZYShareEditViewController::shareFinished, editor, [finished] { *finished = true; });
        editor->share();
        ctx.settle();
        ctx.shot(QStringLiteral("755-share-editor-sharing"));
        // The answers: one line per network in the result alert (none where the credential
        // store keeps nothing, as on a desktop without a secret service).
        if (editor->numberOfActivated() > 0 && !ctx.driver().waitFor([finished] { return *finished; }, 15000))
            ctx.fail(QStringLiteral("no result alert"));
        ctx.settle();
        ctx.shot(QStringLiteral("756-share-editor-result"));
    });
}
