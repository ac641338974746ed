#pragma once

#include "core/windows/EditWindow.h"

class ListModel;
class QLineEdit;
class QTableView;
class QToolButton;

// A user of the running program and the functions granted to it.
class TFrmCadUsuario : public EditWindow {
    Q_OBJECT

public:
    explicit TFrmCadUsuario(QWidget* parent = nullptr);

    // Checks and saves the user; true on success. From the confirm button the only user of the module
    // is also offered every function.
    bool Gravar(bool doBotaoConfirma);
    void Button1Click() override;

    void SpeedButton1Click(); // grant the selected function
    void SpeedButton2Click(); // grant every function
    void SpeedButton3Click(); // take back the selected grant
    void SpeedButton4Click(); // take back every grant
    void SpeedButton5Click(); // pick the institution

    ListModel& disponiveis() const { return *QAux3; }
    ListModel& permitidas() const { return *QAux4; }

protected:
    bool validate() override;
    void setFixedColumns() override;
    QString auditText() const override;
    void prepare() override;
    void afterSave() override;

private:
    void carregaFuncoes();
    // Grants the functions (id, description) the statement lists, or takes back the grants (id,
    // description) it lists, each with its audit row, all in one transaction.
    void concede(const QString& funcoes, const QVariantList& params);
    void revoga(const QString& concessoes, const QVariantList& params);
    bool senhaDigitada() const;

    QLineEdit* DBEdit1;
    QLineEdit* DBEdit2;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QTableView* DBGrid1;
    QTableView* DBGrid2;
    ListModel* QAux3;
    ListModel* QAux4;
    LookupEdit* instituicao_;
    bool doBotaoConfirma_ = false;
};
