#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// The rows a report prints, held in memory: its fields (name, kind, decimal places) and their values.
// Text blobs come as text and other blobs as bytes.
class ReportDataset {
public:
    enum class FieldKind { Text, Memo, Integer, Float, Decimal, Date, Time, DateTime, Boolean, Blob };
    struct Field {
        QString name;
        FieldKind kind = FieldKind::Text;
        int scale = -1; // decimal places of a decimal field, -1 when unknown
    };

    ReportDataset() = default;
    explicit ReportDataset(QList<Field> fields);
    virtual ~ReportDataset() = default;
    ReportDataset(const ReportDataset&) = delete;
    ReportDataset& operator=(const ReportDataset&) = delete;

    int fieldCount() const { return int(fields_.size()); }
    const Field& field(int index) const { return fields_[index]; }
    // The field of that name, compared without regard to case; -1 when there is none.
    int fieldIndex(const QString& name) const;
    int rowCount() const { return int(rows_.size()); }
    QVariant value(int row, int field) const;
    void addRow(QVariantList values);

    // The named parameters (":NAME") of the statement behind the rows; none for rows given by hand.
    virtual QStringList parameters() const { return {}; }
    // Reads the rows again with these values for the parameters (by name, without regard to case).
    virtual void reopen(const QVariantMap& values);

protected:
    void reset(QList<Field> fields);

private:
    QList<Field> fields_;
    QList<QVariantList> rows_;
};
