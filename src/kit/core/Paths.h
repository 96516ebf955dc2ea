#pragma once
#include <QString>

namespace kit {

// Where the app keeps its files. By default the XDG folders of the application "plenx";
// PLENX_HOME (or setRootOverride) moves all of them under one root, for tests and for
// running several instances side by side:
//   ROOT/Documents, ROOT/Library/Caches, ROOT/Library/Preferences.
class Paths {
public:
    static QString documentsDirectory();   // school catalogue, user data
    static QString cachesDirectory();      // headline cache, image cache
    static QString preferencesDirectory(); // user defaults, user settings file
    // The user's pictures folder (XDG_PICTURES_DIR), ROOT/Pictures under a root; not created.
    static QString picturesDirectory();
    static QString resourceDirectory();    // everything shipped under resources/ (PLENX_RESOURCE_DIR overrides)

    // PLENX_HOME as an absolute path, a relative one taken from the working directory; empty
    // when unset.
    static QString homeFromEnvironment();

    // An empty root returns to the environment / XDG defaults.
    static void setRootOverride(const QString& root);
    static void setResourceDirectoryOverride(const QString& dir);
};

} // namespace kit
