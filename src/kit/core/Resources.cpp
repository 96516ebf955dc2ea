/*
 * Turns a resource name into the path of an existing file, or an empty text. Both lookups refuse
 * names that could leave the resource folder, then try candidates in a fixed order and return the
 * first that is a regular file. imagePath() tries the images folder first and falls back on
 * pathForResource() for the others.
 */
#include "kit/core/Resources.h"

#include "kit/core/Paths.h"

#include <QFileInfo>
#include <QStringList>

namespace kit {

namespace {

// Names come from code, but never let one climb out of the resource folder.
bool safeRelative(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& p : parts) {
        // Empty parts are refused too, so "a//b" and "a/" fail just as "../a" does.
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String(".."))
            return false;
    }
    return true;
}

QString existingFile(const QString& path)
{
    const QFileInfo fi(path);
    return fi.isFile() ? fi.absoluteFilePath() : QString();
}

} // namespace

QString Resources::pathForResource(const QString& name, const QString& type)
{
    QString file = name;
    // The type is added only when the name lacks it: "page.html" with "html" stays as it is.
    if (!type.isEmpty() && !name.endsWith(QLatin1Char('.') + type))
        file += QLatin1Char('.') + type;
    if (!safeRelative(file))
        return {};
    const QString root = Paths::resourceDirectory();
    // The order decides which file wins when the same name exists in several folders; the resource
    // folder itself comes first.
    static const char* const kFolders[] = {"", "templates/", "plists/", "settings/", "images/", "db/"};
    for (const char* folder : kFolders) {
        const QString found = existingFile(root + QLatin1Char('/') + QLatin1String(folder) + file);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString Resources::imagePath(const QString& name, int scale)
{
    QString base = name;
    QString ext = QStringLiteral("png");
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only a dot after the last slash starts an extension, so "v1.2/icon" keeps its name and gets
    // png.
    if (dot > 0 && dot > name.lastIndexOf(QLatin1Char('/'))) {
        base = name.left(dot);
        ext = name.mid(dot + 1);
    }
    if (base.endsWith(QLatin1String("@2x")))
        base.chop(3);
    if (!safeRelative(base) || ext.isEmpty())
        return {};
    const QString one = base + QLatin1Char('.') + ext;
    const QString two = base + QStringLiteral("@2x.") + ext;
    // The other variant remains as a fallback, so a picture that exists in one size is still
    // found.
    const QStringList order = scale >= 2 ? QStringList{two, one} : QStringList{one, two};
    const QString images = Paths::resourceDirectory() + QStringLiteral("/images/");
    for (const QString& candidate : order) {
        const QString found = existingFile(images + candidate);
        if (!found.isEmpty())
            return found;
    }
    for (const QString& candidate : order) {
        const QString found = pathForResource(candidate, QString());
        if (!found.isEmpty())
            return found;
    }
    return {};
}

} // namespace kit
