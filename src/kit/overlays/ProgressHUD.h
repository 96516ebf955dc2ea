#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QTimer;
class QWidget;

namespace kit {

class HttpRequest;
class OverlayView;
class ProgressHUD;

class ProgressHUDDelegate {
public:
    virtual ~ProgressHUDDelegate() = default;
    // On the main thread, once the overlay is fully hidden.
    virtual void hudWasHidden(ProgressHUD* hud) = 0;
};

// The progress overlay: a dark rounded panel in the middle of a view or of the whole window
// with a spinner, a progress pie, a picture or text alone, a main and a detail line. While shown
// it takes the touches meant for what lies beneath. Kept by its owner and reused, or made for one
// showing with removeFromSuperViewOnHide (the transient notices).
class ProgressHUD : public QObject {
    Q_OBJECT
public:
    enum class Mode { Indeterminate, Determinate, CustomView, Text };

    static constexpr double kNetworkFailureNoticeSeconds = 1.5;
    static constexpr double kConfirmationNoticeSeconds = 1.0;

    // Over the view (pass the window for a full-window overlay). Hidden until show().
    explicit ProgressHUD(QWidget* view);
    ~ProgressHUD() override;

    // Made, shown, and removed again when hidden.
    static ProgressHUD* showHUDAddedTo(QWidget* view, bool animated);
    // Hides the newest overlay shown over the view; false when there was none.
    static bool hideHUDForView(QWidget* view, bool animated);
    static QList<ProgressHUD*> allHUDsForView(QWidget* view);

    // A transient notice: the picture (a resource image name such as "operation_fail.png") and
    // one line of text, shown animated and hidden `seconds` later, then removed.
    static ProgressHUD* showNotice(QWidget* view, const QString& imageName, const QString& text, double seconds,
                                   const QString& detailText = QString());
    // A notice of text alone (mode Text).
    static ProgressHUD* showTextNotice(QWidget* view, const QString& text, double seconds,
                                       const QString& detailText = QString());
    // "operation_fail.png" with "请检查您的网络是否正常", hidden after 1.5 s.
    static ProgressHUD* showNetworkFailureNotice(QWidget* view);
    // The notice for a failed content request: "内容过大，无法显示" when the answer went over its
    // size limit, otherwise the network notice; shown for `seconds`.
    static ProgressHUD* showRequestFailureNotice(QWidget* view, const HttpRequest* request,
                                                 double seconds = kNetworkFailureNoticeSeconds);
    // The two lines of that notice, for screens that word their own: the cause ("内容过大，无法显示"
    // or "请检查您的网络是否正常"), and for a network failure the local content service not running
    // (empty when it answers or is not local).
    static QString requestFailureText(const HttpRequest* request);
    static QString requestFailureDetail(const HttpRequest* request);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    QString labelText() const { return m_labelText; }
    void setLabelText(const QString& text);
    QString detailsLabelText() const { return m_detailsText; }
    void setDetailsLabelText(const QString& text);
    float progress() const { return m_progress; }
    void setProgress(float progress); // 0...1, for Determinate

    // The view shown in CustomView mode; the overlay takes it over.
    QWidget* customView() const;
    void setCustomView(QWidget* view);
    void setCustomImage(const QPixmap& picture);   // a picture as the custom view
    bool setCustomImageNamed(const QString& name); // from the resources; false when missing

    bool isSquare() const { return m_square; }
    void setSquare(bool square);
    QSize minSize() const { return m_minSize; }
    void setMinSize(const QSize& size);
    int margin() const { return m_margin; }
    void setMargin(int margin);
    int xOffset() const { return m_xOffset; }
    int yOffset() const { return m_yOffset; }
    void setOffset(int x, int y);
    bool dimBackground() const { return m_dimBackground; }
    void setDimBackground(bool dim);
    bool removeFromSuperViewOnHide() const { return m_removeOnHide; }
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeOnHide = remove; }

    ProgressHUDDelegate* delegate() const { return m_delegate; }
    void setDelegate(ProgressHUDDelegate* delegate) { m_delegate = delegate; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Grace time: showWhileExecuting waits this long and shows the overlay only if the task still
    // runs, so that quick tasks never flash it. Minimum show time: once shown, a hide waits until
    // the overlay has been up this long. Seconds; 0 (the default) turns each off.
    double graceTime() const { return m_graceTime; }
    void setGraceTime(double seconds) { m_graceTime = seconds > 0 ? seconds : 0; }
    double minShowTime() const { return m_minShowTime; }
    void setMinShowTime(double seconds) { m_minShowTime = seconds > 0 ? seconds : 0; }

    void show(bool animated);
    void hide(bool animated);
    void hideAfterDelay(bool animated, double seconds);
    // Shows the overlay, runs the task on a background thread, and hides the overlay once the
    // task has returned; hudWasHidden follows on the main thread.
    void showWhileExecuting(std::function<void()> task, bool animated);

    bool isShown() const { return m_shown; }
    bool isTaskInProgress() const { return m_taskRunning; }
    std::optional<double> pendingHideDelay() const; // seconds asked for by hideAfterDelay

    QWidget* view() const;      // the covering layer
    QWidget* panel() const;     // the rounded panel
    QRect panelGeometry() const;
    QLabel* label() const;
    QLabel* detailsLabel() const;

signals:
    void wasHidden(kit::ProgressHUD* hud);

private:
    void relayout();
    void updateIndicator();
    void done();
    void hideNow(bool animated);

    QPointer<QWidget> m_host;
    QPointer<OverlayView> m_overlay;
    QWidget* m_panel = nullptr;
    QLabel* m_label = nullptr;
    QLabel* m_details = nullptr;
    QWidget* m_indicator = nullptr;
    QPointer<QWidget> m_customView;
    QTimer* m_hideTimer = nullptr;
    QTimer* m_graceTimer = nullptr;
    QTimer* m_minShowTimer = nullptr;
    QElapsedTimer m_shownSince;
    double m_graceTime = 0;
    double m_minShowTime = 0;

    Mode m_mode = Mode::Indeterminate;
    QString m_labelText;
    QString m_detailsText;
    float m_progress = 0;
    bool m_square = false;
    QSize m_minSize;
    int m_margin = 20;
    int m_xOffset = 0;
    int m_yOffset = 0;
    bool m_dimBackground = false;
    bool m_removeOnHide = false;
    ProgressHUDDelegate* m_delegate = nullptr;
    int m_tag = 0;
    bool m_shown = false;
    bool m_taskRunning = false;
    std::optional<double> m_pendingDelay;
};

} // namespace kit
