#pragma once

#include "core/windows/EditWindow.h"

class QComboBox;
class QPlainTextEdit;

// One event of a tyre: an installation on a place of a vehicle, a removal or a repair where the tyre
// is, a retread or a write-off. The fields shown follow the event's type; a new event must suit the
// tyre's status, and an installation a free place.
class TFrmCadHistoricoPneu : public EditWindow {
    Q_OBJECT

public:
    explicit TFrmCadHistoricoPneu(QWidget* parent = nullptr);

    void Button1Click() override;
    // Shows and enables the fields the event's type uses.
    void Montar();

    LookupEdit& veiculo() const { return *veiculo_; }

    QLineEdit* DBEdit1;   // data
    QComboBox* ComboBox1; // type
    QLineEdit* Edit5;     // vehicle
    QToolButton* SpeedButton8;
    QLineEdit* DBEdit2;      // marcacao
    QLineEdit* DBEdit3;      // eixo
    QComboBox* ComboBox2;    // side
    QComboBox* ComboBox3;    // wheel
    QLineEdit* DBEdit4;      // valor
    QPlainTextEdit* DBMemo1; // descricao

protected:
    bool validate() override;
    QString auditText() const override { return {}; }
    void prepare() override;

private:
    QWidget* rotulado(const QString& rotulo, QWidget* campo, QWidget* extra = nullptr);
    void mostra(QWidget* campo, bool visivel, bool habilitado);
    bool ativo(QWidget* campo) const;
    void tipoEscolhido(int entrada);
    void veiculoEscolhido();
    // A new removal or repair happens where the tyre is.
    void posicaoDoPneu();
    QString pneuNaPosicao();

    LookupEdit* veiculo_;
};
