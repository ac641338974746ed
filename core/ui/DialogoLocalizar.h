#pragma once

#include <QDialog>

class EditorSql;
class QLabel;
class QLineEdit;
class QPushButton;

// The find box of the SQL editor (Ctrl+F) and, with the replacement, its replace box (Ctrl+R). It stays
// open beside the editor; the texts typed are the editor's kept texts (see EditorSql).
class DialogoLocalizar : public QDialog {
    Q_OBJECT

public:
    explicit DialogoLocalizar(EditorSql& editor);

    // Shows the box, as find box or as replace box, with the kept texts.
    void abre(bool substituir);

    QLineEdit* EditLocalizar;
    QLineEdit* EditSubstituir;
    QPushButton* ButtonLocalizar;  // "Localizar próxima"
    QPushButton* ButtonSubstituir; // "Substituir"
    QPushButton* ButtonTodos;      // "Substituir todos"
    QPushButton* ButtonFechar;

private:
    void guardaTextos();

    EditorSql& editor_;
    QLabel* rotuloSubstituir_;
};
