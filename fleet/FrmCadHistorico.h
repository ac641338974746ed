#pragma once

#include "core/windows/EditWindow.h"

#include <QList>
#include <QSqlRecord>

class ItensHistorico;
class LookupCombo;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;

// One vehicle entry, a history entry or a schedule (status 1 or 2). The fields it asks for, and where
// they stand, follow the flags of its history type (Montar). Saving checks them in order, asking where
// the entry looks odd against its vehicle (a tank overfilled, another fuel, a marking far above or
// below the vehicle's); a lower marking the user explains by a roll-over of the meter restarts the
// vehicle's marking and average from this entry.
class TFrmCadHistorico : public EditWindow {
    Q_OBJECT

public:
    explicit TFrmCadHistorico(QWidget* parent = nullptr);

    // "histórico" or "agendamento": the list's, for the audit text.
    QString Entidade = QStringLiteral("histórico");

    // Lays out the page "Dados gerais" for the chosen type.
    void Montar();
    // Checks and saves the entry; when the window stays open the entry stays in edit state.
    bool Gravar(bool fechando);
    void Button1Click() override;
    // Reads the saved entry again (what the database derived after its items changed), in edit state.
    void releEntrada();

    QLabel* Label1;
    QLineEdit* DBEdit1; // data
    QLabel* Label2;
    QLineEdit* DBEdit2; // data2
    QLabel* Label3;
    QComboBox* DBLookupComboBox1; // the institution's history types
    QTabWidget* PageControl1;
    QWidget* TabSheet1; // "Dados gerais"
    QWidget* TabSheet2; // "Itens do histórico"
    ItensHistorico* Itens;
    QLabel* Label4;
    QLineEdit* Edit1; // vehicle
    QToolButton* SpeedButton1;
    QLabel* Label5;
    QLineEdit* Edit2; // driver
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QLabel* Label6;
    QLineEdit* Edit3; // supplier
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QLabel* Label7;
    QLineEdit* Edit4; // customer
    QToolButton* SpeedButton6;
    QToolButton* SpeedButton7;
    QLabel* Label8;
    QLineEdit* Edit5; // route
    QToolButton* SpeedButton8;
    QLabel* Label9;
    QLineEdit* DBEdit3; // passageiros
    QLabel* Label10;
    QLineEdit* DBEdit4; // marcacaoinicial
    QLabel* Label11;
    QLineEdit* DBEdit5; // marcacao
    QLabel* Label12;
    QLineEdit* Edit6; // "Rodados"
    QLabel* Label13;
    QLineEdit* DBEdit6; // quantidade
    QLabel* Label14;
    QLineEdit* DBEdit7; // valor
    QLabel* Label15;
    QLineEdit* Edit7; // "Valor total"
    QLabel* Label16;
    LookupCombo* DBLookupComboBox2; // fuel types
    QLabel* Label17;
    QPlainTextEdit* DBMemo1; // descricao

protected:
    bool validate() override;
    void setFixedColumns() override;
    QString auditText() const override;
    void prepare() override;
    void afterSave() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A field of the page: its label, its control and the buttons beside it.
    struct Campo {
        QLabel* rotulo;
        QWidget* controle;
        QList<QToolButton*> botoes;
    };

    void montaCampos();
    void montaBusca();
    // Puts the field's label at (x, y), its control below it and its buttons to its right, and shows it.
    static void coloca(const Campo& campo, int x, int y, int largura);
    bool flag(const QString& coluna) const;
    bool mostrado(const Campo& campo) const;
    void carregaTipos();
    void tipoEscolhido(int index);
    void calcula();
    void marcacaoInicialDoVeiculo();
    // The first control of the current page the keyboard stops at.
    QWidget* primeiroCampo() const;
    bool falha(const QString& message, QWidget* focus);
    // A question answered No: the first page, the focus on the field, false.
    bool recusa(QWidget* focus);
    bool confirmaCombustivel();
    bool confirmaMarcacao();
    bool confirmaTanque();
    // Check 14: the answer to a marking below the vehicle's (false: refused).
    bool confirmaMarcacaoInferior();

    QList<QSqlRecord> tipos_;
    QSqlRecord tipo_;
    Campo veiculo_, funcionario_, fornecedor_, cliente_, rota_, passageiros_, marcacaoInicial_, marcacao_,
        rodados_, quantidade_, valor_, total_, combustivel_, descricao_;
    bool virada_ = false;
};
