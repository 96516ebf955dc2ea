#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace catalogue {

// A comma-separated file with a header line (quoted fields, "" inside quotes), read whole.
class CsvTable {
public:
    // Reads path as UTF-8; false with error set when the file is missing or has no header.
    bool load(const QString& path, QString* error);
    // Column index of a header name, -1 when absent.
    int column(const QString& name) const { return m_columns.value(name, -1); }
    // Columns the caller cannot do without; false with error naming the first missing one.
    bool require(const QStringList& names, QString* error) const;
    qsizetype rowCount() const { return m_rows.size(); }
    // Trimmed field; empty for an absent column or a short row.
    QString value(qsizetype row, int column) const;
    QString value(qsizetype row, const QString& name) const { return value(row, column(name)); }

    static QList<QStringList> parse(const QString& text);

private:
    QString m_path;
    QHash<QString, int> m_columns;
    QList<QStringList> m_rows;
};

} // namespace catalogue
