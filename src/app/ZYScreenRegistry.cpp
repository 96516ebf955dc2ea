#include "app/ZYScreenRegistry.h"

#include <QHash>

namespace {
QHash<int, ZYScreenRegistry::Maker>& makers()
{
    static QHash<int, ZYScreenRegistry::Maker> table;
    return table;
}
} // namespace

void ZYScreenRegistry::setMaker(Screen screen, Maker maker)
{
    if (maker)
        makers().insert(int(screen), std::move(maker));
    else
        makers().remove(int(screen));
}

bool ZYScreenRegistry::hasMaker(Screen screen) { return bool(makers().value(int(screen))); }

kit::ui::ViewController* ZYScreenRegistry::make(Screen screen, const Options& options)
{
    // A copy: a maker may replace the makers while it runs.
    const Maker maker = makers().value(int(screen));
    return maker ? maker(options) : nullptr;
}

kit::ui::ViewController* ZYScreenRegistry::make(Screen screen) { return make(screen, Options()); }

void ZYScreenRegistry::reset() { makers().clear(); }

void ZYScreenRegistry::installAppScreens()
{
    // The school center, estimate, ranking, subscription, collection and settings screens
    // install their makers here as their libraries arrive.
}
