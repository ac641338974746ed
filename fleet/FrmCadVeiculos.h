#pragma once

#include "core/windows/EditWindow.h"

class CompletaTexto;
class Imagens;
class LookupCombo;
class QComboBox;
class QPlainTextEdit;
class QTabWidget;

// A vehicle or piece of equipment: its general data and its pictures. A picture is added to a saved
// vehicle only: "Adicionar" saves the vehicle first, and the window stays on it.
class TFrmCadVeiculos : public EditWindow {
    Q_OBJECT

public:
    explicit TFrmCadVeiculos(QWidget* parent = nullptr);

    // The checks and the save; a window that is not closing goes on editing the saved vehicle.
    bool Gravar(bool fechando);

    LookupEdit& departamento() const { return *departamento_; }
    LookupEdit& fornecedor() const { return *fornecedor_; }
    LookupEdit& nota() const { return *nota_; }
    Imagens& imagens() const { return *imagens_; }
    CompletaTexto& completaMarca() const { return *completaMarca_; }

    QTabWidget* PageControl1;
    QLineEdit* DBEdit1;          // codigo
    QLineEdit* DBEdit2;          // codigovarudevuvu
    QLineEdit* Edit1;            // department
    QLineEdit* DBEdit3;          // descricao
    LookupCombo* DBLookupCombo1; // vehicle type
    QLineEdit* DBEdit4;          // marca
    QLineEdit* DBEdit5;          // modelo
    QLineEdit* DBEdit6;          // cor
    QLineEdit* DBEdit7;          // anofabricacao
    QLineEdit* DBEdit8;          // anomodelo
    QLineEdit* DBEdit9;          // placa
    QLineEdit* DBEdit10;         // chassi
    QLineEdit* DBEdit11;         // renavan
    QLineEdit* DBEdit12;         // numeroserie
    QComboBox* ComboBox1;        // marking type
    LookupCombo* DBLookupCombo2; // fuel type
    QLineEdit* DBEdit13;         // tanque
    QLineEdit* DBEdit14;         // dataaquisicao
    QLineEdit* DBEdit15;         // valoraquisicao
    QLineEdit* Edit2;            // supplier
    QLineEdit* Edit3;            // invoice
    QPlainTextEdit* DBMemo1;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;

protected:
    bool validate() override;
    QString auditText() const override;
    void prepare() override;

private:
    QWidget* dadosGerais();
    void lookups();
    // The year in the column is empty or plausible.
    bool anoAceito(const QString& coluna) const;
    bool falha(const QString& message, QWidget* focus);

    LookupEdit* departamento_;
    LookupEdit* fornecedor_;
    LookupEdit* nota_;
    Imagens* imagens_;
    CompletaTexto* completaMarca_;
};
