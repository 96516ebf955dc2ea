#pragma once
#include <QByteArray>
#include <QVariant>
#include <QXmlStreamReader>

namespace kit {

// Reads an XML property list (with or without its <plist> element) into the values Plist
// documents. Malformed XML, an element the format does not have, nesting past kMaxDepth or a
// value that would have to be changed to be represented gives a null QVariant.
class PlistXmlReader {
public:
    static constexpr int kMaxDepth = 256;

    explicit PlistXmlReader(const QByteArray& data);
    QVariant read();

private:
    bool readValue(int depth, QVariant& out); // at the value's start element
    bool readText(QString& out);               // the element's text; no child elements

    QXmlStreamReader m_xml;
};

} // namespace kit
