#pragma once
#include <QMutex>
#include <functional>
#include <type_traits>

namespace kit {

// Runs units of work one at a time, each to completion, on the calling thread; callers from
// other threads wait their turn. The stores' "serial queue".
class SerialExecutor {
public:
    template <typename F>
    auto run(F&& work) -> std::invoke_result_t<F>
    {
        QMutexLocker lock(&m_mutex);
        return work();
    }

private:
    QRecursiveMutex m_mutex; // a unit of work may call another operation of the same store
};

} // namespace kit
