/*
 * Pulls one property-list value out of an XML stream and gives a null QVariant on failure. The
 * entry point steps over an optional plist wrapper, has the value built recursively, then checks
 * that nothing else follows. All steps share one forward-only stream, so each value is entered at
 * its start element and left at its end element.
 */
#include "kit/core/PlistXmlReader.h"

#include "kit/core/PlistValues.h"

#include <QVariantList>
#include <QVariantMap>

namespace kit {

PlistXmlReader::PlistXmlReader(const QByteArray& data)
    : m_xml(data)
{
}

QVariant PlistXmlReader::read()
{
    if (!m_xml.readNextStartElement())
        return {};
    const bool wrapped = m_xml.name() == QLatin1String("plist");
    if (wrapped && !m_xml.readNextStartElement())
        return {}; // an empty list holds no value
    QVariant out;
    if (!readValue(0, out))
        return {};
    if (wrapped && m_xml.readNextStartElement())
        return {}; // a second value
    // Nothing but comments and white space may follow.
    while (!m_xml.atEnd()) {
        m_xml.readNext();
        if (m_xml.isStartElement() || (m_xml.isCharacters() && !m_xml.isWhitespace()))
            return {};
    }
    // atEnd() is also true after a parse error, so the loop ending does not prove the document was
    // complete.
    if (m_xml.hasError())
        return {};
    return out;
}

bool PlistXmlReader::readText(QString& out)
{
    out = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    return !m_xml.hasError();
}

bool PlistXmlReader::readValue(int depth, QVariant& out)
{
    // Bounds the recursion: the outermost value has depth 0, so depth 256 passes and 257 fails.
    if (depth > kMaxDepth)
        return false;
    const QStringView name = m_xml.name();
    if (name == QLatin1String("dict")) {
        QVariantMap map;
        while (m_xml.readNextStartElement()) {
            QString key;
            // A key with no value after it fails here, as the next tag is the dict's end.
            if (m_xml.name() != QLatin1String("key") || !readText(key) || !m_xml.readNextStartElement())
                return false;
            QVariant value;
            if (!readValue(depth + 1, value))
                return false;
            // A repeated key keeps its last value.
            map.insert(key, value);
        }
        out = map;
        // The loop stops both at the closing tag and on an error; only this check tells them
        // apart.
        return !m_xml.hasError();
    }
    if (name == QLatin1String("array")) {
        QVariantList list;
        while (m_xml.readNextStartElement()) {
            QVariant value;
            if (!readValue(depth + 1, value))
                return false;
            list.append(value);
        }
        out = list;
        return !m_xml.hasError();
    }
    // Copied because the name view does not outlive the reader's advance in readText.
    const QString element = name.toString();
    QString text;
    if (!readText(text))
        return false;
    if (element == QLatin1String("string")) {
        out = text; // as written, a leading U+FEFF included
        return true;
    }
    if (element == QLatin1String("true") || element == QLatin1String("false")) {
        if (!text.trimmed().isEmpty())
            return false;
        out = element == QLatin1String("true");
        return true;
    }
    const QByteArray latin = text.toLatin1();
    if (element == QLatin1String("integer"))
        return PlistValues::integerFromText(latin, out);
    if (element == QLatin1String("real"))
        return PlistValues::realFromText(latin, out);
    if (element == QLatin1String("date"))
        return PlistValues::dateFromText(latin.trimmed(), out);
    if (element == QLatin1String("data")) {
        QByteArray compact;
        compact.reserve(latin.size());
        for (const char c : latin) {
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                compact.append(c);
        }
        // Strict decoding rejects white space, hence the stripping: "SGVs bG8=" becomes
        // "SGVsbG8=", giving "Hello".
        auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return false;
        out = *decoded;
        return true;
    }
    return false;
}

} // namespace kit
