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
    // indexIDs() as the catalogue has them: a school that the installed catalogue no longer has
    // leaves the comparison (and user.db), so that it holds no place among the four. The other
    // rows stay as they are. A catalogue without schools (unreadable) drops nothing.
    static QList<qint32> indexIDsInCatalogue();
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
