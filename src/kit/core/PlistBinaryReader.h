#pragma once
#include <QByteArray>
#include <QList>
#include <QVariant>

namespace kit {

// Reads a binary property list ("bplist00") into the values Plist documents. Every offset and
// reference is checked against the data; a cycle, nesting past maxDepth, a value that would
// have to be changed to be represented, or a shared object graph that expands to far more
// values than the file holds gives a null QVariant.
class PlistBinaryReader {
public:
    static constexpr int kMaxDepth = 256;

    explicit PlistBinaryReader(const QByteArray& data);
    QVariant read();

private:
    enum class State : quint8 { Unseen, Open, Done };

    bool readObject(quint64 index, int depth, QVariant& out);
    bool readScalar(qsizetype pos, QVariant& out) const;
    bool readCount(qsizetype& pos, quint64& count) const;
    bool readRefs(qsizetype pos, quint64 count, QList<quint64>& refs) const;
    bool offsetOf(quint64 index, qsizetype& pos) const;
    bool be(qsizetype pos, int width, quint64& out) const;
    bool spend(qint64 values);

    const QByteArray& m_data;
    const unsigned char* m_bytes;
    qsizetype m_end = 0; // objects lie before the trailer
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_count = 0;
    quint64 m_table = 0;
    qint64 m_budget = 0;
    QList<State> m_state;
    QList<QVariant> m_values;
    QList<qint64> m_sizes; // values an object expands to, itself included
};

} // namespace kit
