#pragma once

#include "core/windows/EditWindow.h"

#include <QMap>

class QCheckBox;
class QComboBox;

// One history type: its name, the fields its entries ask for, its financial movement with the account
// of the chart, and the form of its dates. Choosing a movement asks for the value and a payable or
// receivable at once; the account is picked among the institution's accounts of that movement.
class TFrmCadTipoHistorico : public EditWindow {
    Q_OBJECT

public:
    explicit TFrmCadTipoHistorico(QWidget* parent = nullptr);

    // The box of a flag column ("valor").
    QCheckBox* caixa(const QString& coluna) const { return caixas_.value(coluna); }
    LookupEdit& planoContas() const { return *planoContas_; }

    QLineEdit* DBEdit1;        // descricao
    QComboBox* DBComboBox1;    // idtipo
    QComboBox* DBComboBox2;    // idtipodata
    QLineEdit* Edit1;          // the account's code
    QToolButton* SpeedButton1; // its pick list

protected:
    bool validate() override;
    QString auditText() const override;
    void prepare() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCheckBox* addFlag(const QString& coluna, const QString& caption);
    bool marcado(const QString& coluna) const;
    // The account may be picked: a movement, its value asked and a payable or receivable.
    bool podeEscolherConta();
    void movimentoAlterado(int index);
    void formatoAlterado(int index);

    QMap<QString, QCheckBox*> caixas_;
    LookupEdit* planoContas_;
};
