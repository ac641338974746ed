#pragma once

#include "registries/ContasBancarias.h"
#include "registries/FrmCoringa.h"

#include <QString>

// What the supplier windows take from the registry they keep. The suppliers are one such registry; the
// fleet program's customers are another, kept by the same windows on tables of their own, with their
// own names and words, an optional document and no session value.
struct PerfilFornecedor {
    QString tabela;          // "fornecedores"
    QString visao;           // "cfornecedores": the active rows with the texts the list shows
    QString tabelaAuditoria; // "Fornecedores": the audit rows' table, and the saves' "Fornecedores - "
    QString lista;           // the list window: "FrmFornecedores"
    QString janela;          // the edit window: "FrmCadFornecedor"
    QString relatorios;      // the reports menu's suffix: "Fornecedores"
    QString tituloLista;     // "Fornecedores"
    QString tituloJanela;    // "Cadastro de fornecedores"
    QString entidade;        // the word of the messages: "fornecedor"
    QString colunaTipo;      // "idtipofornecedor"
    QString campoTipo;       // the view's type text: "tipofornecedor"
    // A session value that follows the list's current row (none: null).
    qint64* idAtual = nullptr;
    // The refusal of New; Change and Delete say "este nível".
    QString recusaNovo;

    // Labels of the boxes that differ.
    QString rotuloTipo;           // "Tipo de fornecedor:"
    QString rotuloRazao;          // "Razão social:"
    QString rotuloDocumento;      // "CPF \ CNPJ \ Doc. Estrangeiro:"
    QString rotuloIE;             // "IE \ RG:"
    QString rotuloCPFResponsavel; // "CPF \ Doc. Estrangeiro:"
    QString rotuloPISResponsavel; // "PIS \ PASEP:"

    // The type: its pick list's empty message, its buttons' hints and the code-table use of its quick add.
    QString tipoVazio;
    QString localizarTipo;
    QString cadastrarTipo;
    TFrmCoringa::Uso usoTipo;

    // The checks' words: the empty company name, the document's name in the duplicate and restore
    // texts, whether a document is required, the foreign-document question and whether an empty box
    // is asked it too.
    QString semRazao;
    QString documento;
    bool documentoObrigatorio = true;
    QString perguntaEstrangeiro;
    bool perguntaDocumentoVazio = false;

    ContasBancarias::Dono contas;

    static PerfilFornecedor fornecedores();
};
