#pragma once

#include "warehouse/DocumentoWindow.h"
#include "warehouse/RegrasNotaEntrada.h"

class QCheckBox;
class QComboBox;

// One incoming note: its type, number, dates, electronic invoice key, receiving stockroom, origin (the
// supplier of an invoice, the employee of a return), remarks, discount and payable flag, and its lines.
// The type is chosen while the note is new and stays once it is stored. The note's total is the
// database's, kept from its lines. A closed note and the receiving side of a transfer are only shown.
class TFrmCadNotaEntrada : public DocumentoWindow {
    Q_OBJECT

public:
    explicit TFrmCadNotaEntrada(QWidget* parent = nullptr);

    // The type box's entries in their order and the codes they stand for.
    static int tipoDaEntrada(int indice);
    static int entradaDoTipo(int tipo); // -1: a type the box does not offer (a transfer)

    // Imports the lines of a purchase order into the note.
    void Button6Click();

    LookupEdit& almoxarifado() const { return *almoxarifado_; }
    // The origin's pick list by the note's type; true when one was chosen.
    bool localizaOrigem(const QString& typed = {});
    bool cadastraOrigem();

    QComboBox* ComboBox1;
    QLineEdit* DBEdit1;     // numero
    QLineEdit* DBEdit2;     // data
    QLineEdit* DBEdit3;     // vencimento
    QLineEdit* DBEdit4;     // serie
    QCheckBox* DBCheckBox1; // eletronica
    QLineEdit* DBEdit5;     // chaveacesso
    QLineEdit* Edit1;       // stockroom
    QLineEdit* Edit2;       // origin
    QLineEdit* DBEdit6;     // obs
    QLineEdit* DBEdit7;     // desconto
    QCheckBox* DBCheckBox2; // geraconta
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QPushButton* Button6;

protected:
    bool validate() override;
    QString auditText() const override;
    void prepare() override;
    QVariant total() const override;
    void afterSave() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The purchase order chosen in the pick list; its lines into the note (the last line's id back).
    std::optional<qint64> escolheCompra();
    qint64 importaCompra(qint64 idCompra);
    void criaCampos();
    void ligaCampos();
    void layoutHeader();
    // A field's change by the user: into the editor, then the type rules.
    void alterado(const QString& coluna);
    void aplicaCampos(const RegrasNotaEntrada::Campos& campos);
    void mostraTipo();
    QString origemTexto() const;
    QWidget* campoDaColuna(const QString& coluna) const;

    RegrasNotaEntrada regras_;
    LookupEdit* almoxarifado_;
};
