#pragma once
#include <QString>

namespace kit {

// Finds files shipped under the resource directory.
class Resources {
public:
    // pathForResource("content_template", "html"); empty when there is none. Looks in the
    // resource directory and its subfolders (templates/, plists/, settings/, images/, db/).
    static QString pathForResource(const QString& name, const QString& type);

    // Pictures by the names the screens use: "back_button.png", "tool_bar" (no extension).
    // With scale 2 the NAME@2x.png variant is preferred when it exists. Empty when none.
    static QString imagePath(const QString& name, int scale = 1);
};

} // namespace kit
