#pragma once

#include <QDialog>
#include <QStringList>

class Database;
class ObjetoRelatorio;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Edits one property of a report object: a list of the values the property takes, a whole number or a
// free text, after the property's type. The caller shows it modally and, when gravou(), rebuilds what
// the property changes.
class TFrmValPropriedade : public QDialog {
    Q_OBJECT

public:
    TFrmValPropriedade(Database& banco, qint64 idObjeto, int idTipoPropriedade, QWidget* parent = nullptr);
    ~TFrmValPropriedade() override;

    // Shows the editor modally; true when a value was stored.
    static bool edita(Database& banco, qint64 idObjeto, int idTipoPropriedade, QWidget* parent = nullptr);

    enum class Editor { Nenhum, Texto, Lista, Numero };
    Editor editor() const { return editor_; }
    bool gravou() const { return gravou_; }

    QLineEdit* Edit1;
    QComboBox* ComboBox1;
    QSpinBox* CurrencyEdit1;
    QPushButton* Button1; // Confirma
    QPushButton* Button2; // Cancela

protected:
    void showEvent(QShowEvent* event) override;

private:
    void monta();
    void preenche(int tipo);
    void mostraLista(const QStringList& valores, bool comValor);
    void mostraNumero(int tipo);
    QStringList camposAlimentacao();
    QStringList camposRelatorio();
    QStringList titulosRelatorios();
    void confirma();

    Database& banco_;
    std::unique_ptr<ObjetoRelatorio> objeto_;
    int tipo_;
    QString armazenado_;
    Editor editor_ = Editor::Nenhum;
    bool gravou_ = false;
};
