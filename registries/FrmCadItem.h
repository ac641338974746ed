#pragma once

#include "core/windows/EditWindow.h"

class CompletaTexto;
class Imagens;
class QComboBox;
class QPlainTextEdit;
class QTabWidget;

// One item: code, type (consumable, durable good, service), group, description and unit, stock limits,
// barcode, application, location, notes, and its pictures. The unit box proposes the units in use.
class TFrmCadItem : public EditWindow {
    Q_OBJECT

public:
    explicit TFrmCadItem(QWidget* parent = nullptr);

    // "Confirma": saves; a new item then offers to stay open for its pictures.
    void Button1Click() override;

    LookupEdit& grupo() const { return *grupo_; }
    CompletaTexto& completaUnidade() const { return *completaUnidade_; }

    QTabWidget* PageControl1;
    QLineEdit* DBEdit1;   // codigo
    QComboBox* ComboBox1; // tipo
    QLineEdit* EditGrupo;
    QToolButton* SpeedButton1; // Localizar grupo de itens
    QToolButton* SpeedButton2; // Cadastrar grupo de itens
    QLineEdit* DBEdit2;        // descricao
    QLineEdit* DBEdit3;        // unidade
    QLineEdit* DBEdit4;        // estoquemin
    QLineEdit* DBEdit5;        // estoquemax
    QLineEdit* DBEdit6;        // codigobarras
    QLineEdit* DBEdit7;        // aplicacao
    QLineEdit* DBEdit8;        // localizacao
    QPlainTextEdit* DBMemo1;   // obs
    Imagens* TabImagens;

protected:
    bool validate() override;
    QString auditText() const override;
    void prepare() override;
    void done(int result) override;

private:
    QWidget* dadosItem();
    bool falha(const QString& message, QWidget* focus);

    LookupEdit* grupo_;
    CompletaTexto* completaUnidade_;
    // The item was saved while the window showed: whoever opened it gets it, however it closes.
    bool salvo_ = false;
};
