#pragma once
#include <QString>
#include <QUrl>

class QWebEngineProfile;

namespace kit {

// The one web engine set-up of the process. Pages get the application's resources through a
// scheme of our own ("plenx-res://app/<path under the resource directory>"), never through
// file://, so a page can reach exactly the shipped resources and nothing else on the disk.
class WebEngine {
public:
    // Call in main() before the QApplication is made: registers the resource scheme and shares
    // OpenGL contexts as the web engine requires.
    static void initialize();
    static bool isInitialized();

    // The shared profile: off the record (nothing written to disk), with the resource scheme
    // installed. Made on first use, after the QApplication exists.
    static QWebEngineProfile* profile();

    static QString resourceScheme();          // "plenx-res"
    static QUrl resourceBaseURL();            // "plenx-res://app/": the resource directory
    static QUrl resourceURL(const QString& relativePath);

    // The file a resource address stands for; empty for anything outside the resource
    // directory (".." segments, links out of it), other schemes or hosts, and missing files.
    static QString resourceFilePath(const QUrl& url);
};

} // namespace kit
