#pragma once

#include <QComboBox>

class RecordEditor;

// A combo over the rows of a code table for a column of a record editor: an empty first entry, then
// the rows' names. Choosing a row writes its id into the column, the empty entry writes null; loading
// shows the row of the column's value (the empty entry when none matches).
class LookupCombo : public QComboBox {
    Q_OBJECT

public:
    // select: the rows offered, id then name ("select id, descricao from tipo_veiculo order by descricao").
    LookupCombo(RecordEditor& editor, const QString& column, const QString& select, QWidget* parent);

    // Reads the rows again and shows the column's value.
    void load();

private:
    void chosen(int index);

    RecordEditor& editor_;
    QString column_;
    QString select_;
};
