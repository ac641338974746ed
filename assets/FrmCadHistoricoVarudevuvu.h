#pragma once

#include "core/windows/EditWindow.h"

#include <QList>
#include <QSqlRecord>

class Imagens;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;

// One history entry of an asset. Its type's flags decide which fields the first page asks for, and
// where they stand (VerObjetos), and whether the entry takes pictures; choosing another type clears
// what the new one does not ask for. Saving checks the fields in order and asks where the entry looks
// odd (no depreciation or value, another entry of the type on the same day).
class TFrmCadHistoricoVarudevuvu : public EditWindow {
    Q_OBJECT

public:
    explicit TFrmCadHistoricoVarudevuvu(QWidget* parent = nullptr);

    // Lays the first page out from the chosen type's flags.
    void VerObjetos();
    // Checks and saves the entry; true when saved.
    bool Gravar() { return save(); }
    void Button1Click() override;

    QLineEdit* Edit1;            // the asset
    QComboBox* RxDBLookupCombo1; // the history types
    QTabWidget* PageControl1;
    QWidget* TabSheet1; // "Dados do hsitórico"
    QLabel* Label2;
    QLineEdit* DBEdit1; // data
    QLabel* Label3;
    QLineEdit* DBEdit3; // validade
    QLabel* Label4;
    QPlainTextEdit* DBMemo1; // descricao
    QLabel* Label5;
    QLineEdit* Edit2; // department
    QToolButton* SpeedButton1;
    QLabel* Label6;
    QLineEdit* Edit3; // employee
    QToolButton* SpeedButton2;
    QLabel* Label7;
    QLineEdit* Edit4; // new location
    QToolButton* SpeedButton3;
    QLabel* Label8;
    QLineEdit* DBEdit4; // depreciacao
    QLabel* Label9;
    QLineEdit* DBEdit5; // valor
    Imagens* TabSheet2; // "Imagens"

protected:
    bool validate() override;
    QString auditText() const override { return {}; }
    void prepare() override;

private:
    // A row of the page: its label, its read-only edit and its search button.
    struct Linha {
        QLabel* rotulo;
        QLineEdit* edit;
        QToolButton* botao;
        const char* flag;
        const char* coluna;
    };

    QWidget* dadosDoHistorico();
    void montaBusca();
    void carregaTipos();
    void tipoEscolhido(int index);
    // The columns of the fields the chosen type does not ask for are emptied.
    void limpaOcultos();
    bool flag(const char* coluna) const;
    bool falha(const QString& message, QWidget* focus);
    // A question answered No: the first page, the focus on the field, false.
    bool recusa(QWidget* focus);
    bool semValorConfirmado(QLineEdit* campo, const char* coluna, const QString& pergunta);
    // A depreciation may not take the asset below its residual value.
    bool depreciacaoCabe();
    bool mesmoDiaConfirmado();
    bool dataAquisicaoAceita();
    QString descricaoDoBem() const;

    QList<QSqlRecord> tipos_;
    QSqlRecord tipo_;
    QList<Linha> linhas_;
    QList<LookupEdit*> buscas_;
};
