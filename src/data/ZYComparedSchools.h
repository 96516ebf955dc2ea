#pragma once
#include <QList>
#include <QtGlobal>

// The schools the user puts side by side: at most four, in the order they were added, kept in
// the user data store so that they survive a restart. Main thread (the screens) and tests.
class ZYComparedSchools {
public:
    static constexpr int kMaxSchools = 4;
    enum class AddResult { Added, AlreadyCompared, Full };

    static QList<qint32> indexIDs();
    static bool contains(qint32 indexID);
    // Full changes nothing: the caller asks which school to drop and then calls replace().
    static AddResult add(qint32 indexID);
    // Drops one school and adds another at the end; false (nothing changed) when `drop` is not
    // compared or `add` already is.
    static bool replace(qint32 drop, qint32 add);
    static void remove(qint32 indexID);

    // The same rules on a list at hand, for the screens that hold one.
    static AddResult addTo(QList<qint32>& list, qint32 indexID);
};
