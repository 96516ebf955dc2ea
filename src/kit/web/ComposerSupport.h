#pragma once
// What the two composers share: where a composed message goes, and the screen they are drawn
// on. Internal to the composers.
#include "kit/ui/View.h"

#include <QString>
#include <functional>

class QLabel;
class QTextBrowser;
class QVBoxLayout;

namespace kit::ui {
class BarButtonItem;
class NavigationBar;
class NavigationItem;
} // namespace kit::ui

namespace kit::composer {

// The "composers" group of the build settings:
//   "canSendMail"  true/false, overrides the detection below;
//   "canSendText"  true/false, default false (a desktop sends no text messages);
//   "mailClient"   the program given the .eml file, "none" for none; by default the desktop's
//                  opener when the desktop has a mail handler (xdg-email on the PATH).
bool settingBool(const QString& key, bool fallback, bool* present = nullptr);
QString mailClientProgram();

using Launcher = std::function<bool(const QString& path)>;
void setLauncher(Launcher launcher);
// Hands the file to the mail program; false when there is none or it did not start.
bool launchMailClient(const QString& path);

// The composer screen: a bar with "取消" and "发送", header rows and the message below.
class ComposerView : public ui::View {
    Q_OBJECT
public:
    ComposerView(const QString& title, QWidget* parent = nullptr);

    ui::NavigationBar* bar() const { return m_bar; }
    ui::BarButtonItem* cancelItem() const { return m_cancel; }
    ui::BarButtonItem* sendItem() const { return m_send; }

    QLabel* addRow(const QString& caption, const QString& value, const QString& objectName);
    QTextBrowser* addBody(const QString& objectName); // read-only, follows no link, loads nothing

protected:
    void layoutSubviews() override;

private:
    ui::NavigationBar* m_bar = nullptr;
    ui::NavigationItem* m_item = nullptr;
    ui::BarButtonItem* m_cancel = nullptr;
    ui::BarButtonItem* m_send = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_layout = nullptr;
};

} // namespace kit::composer
