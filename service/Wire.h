#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

// Small, separately testable pieces of the content service's wire handling.
namespace plenx::service::wire {

// Strict signed 32-bit decimal: optional '-', 1 to 10 digits, in range. Anything else is nullopt.
std::optional<qint32> parseInt32(const std::string& text);

// Comma-separated school index IDs ("12,7,30"); nullopt when any element is not a number,
// the list is empty, or it is longer than maxCount.
std::optional<QList<qint32>> parseIDList(const std::string& text, int maxCount = 1000);

// The estimate form sends text as UTF-8 of the Latin-1 reading of its UTF-8 bytes; this undoes
// that one level. Text that cannot be such a reading (a character above U+00FF, or bytes that are
// not UTF-8) is kept as it came.
QString undoLatin1Reading(const QString& once);

// Parses an application/x-www-form-urlencoded body ('+' is a space) and undoes the extra level
// of encoding on every value. At most maxFields pairs are kept; later duplicates replace earlier.
QJsonObject decodeEstimateForm(const QByteArray& body, int maxFields = 64);

// The regions the estimate form offers (the app's "provinces.plist"), in the same order.
const QStringList& estimateRegions();

// Why an estimate form cannot be taken: the first required field ("UserFullname", "UserProvince",
// "UserTel") that is missing, empty or a single blank, or a region not among estimateRegions().
// Empty when the form is acceptable.
QString estimateFormProblem(const QJsonObject& fields);

// The portal's feedback form for the iPhone app, and the page that thanks for a sent one.
constexpr const char* kFeedbackPagePath = "/app/appfeedback/appfeedback_plenx_iphone.html";
QString feedbackPage(const QString& notice);
QString feedbackThanksPage();

// True for 127.0.0.0/8, ::1 and IPv4-mapped loopback; everything unparsable is not loopback.
bool isLoopbackAddress(const std::string& address);

// Maps a request path below a served root to a file inside it, or an empty string when the path
// is absolute, holds "..", "." or empty components, a backslash or NUL, does not name a regular
// file, or resolves (through symlinks) outside the root.
QString resolveInside(const QString& root, const std::string& relativePath);

// The Host header when it is a plain host[:port]; otherwise fallback. Keeps request input from
// putting anything but an authority into the addresses the service builds.
QString safeAuthority(const std::string& hostHeader, const QString& fallback);

// A version text as JSON: a number when it reads back as the same decimal text ("1.1"),
// otherwise the text itself ("1.0.0", "1.10").
QJsonValue versionValue(const QString& version);

} // namespace plenx::service::wire
