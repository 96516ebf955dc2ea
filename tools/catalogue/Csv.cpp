/*
 * Turns comma-separated text into rows and serves their fields by header name. load reads the
 * file, hands the text to parse, takes the first row as the header and keeps the rest; require and
 * value then work on that state, so load must have succeeded first. A failed load leaves the table
 * empty.
 */
#include "Csv.h"

#include <QFile>

namespace catalogue {

// Walks the text once as a small state machine. fieldStarted tells a blank line, which is dropped,
// from a line holding an empty field: the line a, gives two fields and a line of just "" gives
// one.
QList<QStringList> CsvTable::parse(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Commas and line breaks land here too, so a quoted field may span lines.
                field += c;
            }
            continue;
        }
        if (c == u'"' && field.isEmpty()) {
            quoted = true;
            fieldStarted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
            fieldStarted = true;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            if (fieldStarted || !field.isEmpty() || !row.isEmpty()) {
                row << field;
                rows << row;
            }
            row.clear();
            field.clear();
            fieldStarted = false;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // The last line may lack a line break.
    if (fieldStarted || !field.isEmpty() || !row.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

bool CsvTable::load(const QString& path, QString* error)
{
    m_path = path;
    m_columns.clear();
    m_rows.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QString text = QString::fromUtf8(file.readAll());
    // A byte order mark would otherwise become part of the first column name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<QStringList> rows = parse(text);
    if (rows.isEmpty()) {
        *error = QStringLiteral("%1 has no header line").arg(path);
        return false;
    }
    const QStringList header = rows.takeFirst();
    // A repeated header name ends up pointing at its last column.
    for (int i = 0; i < header.size(); ++i)
        m_columns.insert(header.at(i).trimmed(), i);
    m_rows = std::move(rows);
    return true;
}

bool CsvTable::require(const QStringList& names, QString* error) const
{
    for (const QString& name : names) {
        if (!m_columns.contains(name)) {
            *error = QStringLiteral("%1 lacks the column \"%2\"").arg(m_path, name);
            return false;
        }
    }
    return true;
}

QString CsvTable::value(qsizetype row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0)
        return {};
    const QStringList& r = m_rows.at(row);
    return column < r.size() ? r.at(column).trimmed() : QString();
}

} // namespace catalogue
