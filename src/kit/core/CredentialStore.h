#pragma once
#include <QString>
#include <optional>

namespace kit {

// The secure credential store (the desktop's secret service through QtKeychain, service "plenx"),
// one item per entry name. Calls are synchronous and time-limited. There is no plaintext
// fallback: where no secret service answers, set() returns false and get() nullopt, and callers
// behave as if nothing were stored.
class CredentialStore {
public:
    static std::optional<QString> get(const QString& name); // nullopt: none stored, or unavailable
    static bool set(const QString& name, const QString& value);
    static bool remove(const QString& name);                // true also when nothing was stored

    // Whether a secret service answers and would keep entries (asked each time: one may start or
    // stop at any moment). Read-only: a look-up of an entry nobody writes.
    static bool isAvailable();

    // Longest wait for the secret service, in milliseconds (default 5000).
    static void setTimeout(int milliseconds);

    // Tests: keep entries in memory for this process instead (starts empty; false switches back).
    static void useMemoryBackendForTesting(bool on = true);
    static bool usesMemoryBackend();
};

} // namespace kit
