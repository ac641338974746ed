#pragma once

#include <QPlainTextEdit>

class DialogoLocalizar;

// The editor of the SQL statements that users write (export and import sources, reports): SQL
// colouring, Ctrl+F to find, Ctrl+R to replace, F3 to find the next again, Ctrl+Z to undo, and a
// modified flag that its window clears whenever the text is stored. The texts searched for and put in
// are kept for the whole run of the program, shared by every editor.
class EditorSql : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit EditorSql(QWidget* parent = nullptr);

    inline static QString TextoLocalizar;
    inline static QString TextoSubstituir;

    bool modificado() const;
    void setModificado(bool modificado);

    // Finds the next TextoLocalizar after the cursor (from the top when the end is reached) and selects
    // it; "Texto não encontrado." when there is none. F3.
    bool localizaProxima();
    // When the selection is TextoLocalizar it becomes TextoSubstituir; then the next one is found.
    bool substitui();
    // Every TextoLocalizar becomes TextoSubstituir, as one step to undo; the number replaced.
    int substituiTodos();

    // Ctrl+F and Ctrl+R.
    void abreLocalizar();
    void abreSubstituir();
    // Closes the find or replace box when it is open; false when none was.
    bool fechaDialogos();
    // The box, once opened; null before.
    DialogoLocalizar* dialogo() const { return dialogo_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void abre(bool substituir);
    bool acha(const QString& texto);

    DialogoLocalizar* dialogo_ = nullptr;
};
