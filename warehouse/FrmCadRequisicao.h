#pragma once

#include "warehouse/DocumentoWindow.h"

class QLineEdit;
class QToolButton;

// One requisition: its number, date, the stockroom asked, the requester, the department and the
// suggested supplier, with its lines and their total. Only an open requisition (status 1) changes.
class TFrmCadRequisicao : public DocumentoWindow {
    Q_OBJECT

public:
    explicit TFrmCadRequisicao(QWidget* parent = nullptr);

    LookupEdit& almoxarifado() const { return *almoxarifado_; }
    LookupEdit& requisitante() const { return *requisitante_; }
    LookupEdit& departamento() const { return *departamento_; }
    LookupEdit& fornecedor() const { return *fornecedor_; }

protected:
    bool validate() override;
    QString auditText() const override;
    void prepare() override;

private:
    // A look-up among the current institution's active rows.
    LookupEdit::Definition daInstituicao(const QString& column, const QString& pickList,
                                         const QString& searchColumn, const QString& emptyMessage,
                                         const QString& read);
    // The stockroom or requester just picked fills the requester and the department still empty.
    void almoxarifadoEscolhido();
    void requisitanteEscolhido();
    void requisitanteCadastrado();
    void definePadrao(const QString& column, const QVariant& value, LookupEdit& lookup, bool always = false);
    bool numeroEmUso();

    QLineEdit* DBEdit1; // numero
    QLineEdit* DBEdit2; // data
    QLineEdit* Edit1;   // stockroom
    QLineEdit* Edit2;   // requester
    QLineEdit* Edit3;   // department
    QLineEdit* Edit4;   // supplier
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    QToolButton* SpeedButton7;
    LookupEdit* almoxarifado_;
    LookupEdit* requisitante_;
    LookupEdit* departamento_;
    LookupEdit* fornecedor_;
};
