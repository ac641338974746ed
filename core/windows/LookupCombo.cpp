/*
 * Mirrors the chosen row's id into the editor's column through the currentIndexChanged connection;
 * load blocks that signal while it refills, so reloading never writes the column.
 */
#include "core/windows/LookupCombo.h"

#include "core/data/Database.h"
#include "core/data/RecordEditor.h"

#include <QSignalBlocker>
#include <QSqlQuery>

LookupCombo::LookupCombo(RecordEditor& editor, const QString& column, const QString& select, QWidget* parent)
    : QComboBox(parent), editor_(editor), column_(column), select_(select) {
    connect(this, &QComboBox::currentIndexChanged, this, &LookupCombo::chosen);
}

void LookupCombo::load() {
    const QSignalBlocker blocker(this);
    clear();
    addItem(QString(), QVariant());
    QSqlQuery rows = Database::principal().exec(select_);
    while (rows.next())
        addItem(rows.value(1).toString(), rows.value(0).toLongLong());
    const QVariant value = editor_.value(column_);
    const int index = value.isNull() ? 0 : findData(value.toLongLong());
    // findData gives -1 when no row matches, and that falls back to the empty entry.
    setCurrentIndex(index > 0 ? index : 0);
}

void LookupCombo::chosen(int index) {
    const QVariant id = itemData(index);
    // The empty entry's data is invalid, so choosing it writes null.
    editor_.setValue(column_, id.isValid() ? id : QVariant());
}
