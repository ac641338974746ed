#pragma once

#include "reports/engine/ReportProperties.h"
#include "reports/engine/ReportRun.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class Database;

// Builds the model and the data of one report from the report tables: the report's own properties, the
// organisation's header and the page footer, every object in its order under its parent with its
// properties, the sub-details' rows and the report's rows.
class ConstrutorRelatorio {
public:
    // desenho: the designer's build: the objects alone (no saved or chained report), no report SQL run,
    // nothing asked.
    ConstrutorRelatorio(Database& banco, bool desenho);

    // The report of that id named nome (empty: after its title). Nothing when there is no such report or
    // when it shows a saved report in its place (arquivoSalvo() then names it, when there is one).
    std::unique_ptr<ReportRun> monta(qint64 idRelatorio, const QString& nome);

    // The object of one row of relobjetos, created under its parent (or the one of that name taken again),
    // with its properties.
    void CriaObjetoRelatorio(ReportRun& run, qint64 idObjeto, int tipo, const QString& nome);
    // The stored properties of one object in the catalogue's order, each on its own: one that cannot be
    // applied is skipped and the rest still apply.
    void AplicaPropriedades(ReportRun& run, ReportNode& objeto, qint64 idObjeto);

    // A report shown on the screen runs its query under the progress window, which can cancel it, when the
    // report shows its progress.
    void defineProgresso(bool mostra) { progresso_ = mostra; }

    const QString& arquivoSalvo() const { return arquivoSalvo_; }
    // What went wrong without stopping the report (queries of sub-details).
    const QStringList& mensagens() const { return mensagens_; }

private:
    void leConfiguracao();
    void montaCabecalho(ReportNode& relatorio);
    void montaRodape(ReportNode& relatorio);
    void lePropriedades(qint64 idRelatorio);
    void registra(ReportNode& objeto);
    ReportNode* procura(const QString& nome) const;
    ReportNode& pai(const ReportRun& run, qint64 idObjeto);
    void abreSubDetalhe(ReportRun& run, ReportNode& subDetalhe, const QString& sql);
    bool mostraArquivoSalvo(const QString& arquivo);
    bool mostraRelatorioDoCampo(qint64 idObjeto, const QString& campo);
    // False when the report's query failed (said to the user) or the user cancelled it.
    bool abreDados(ReportRun& run, const QString& sql);
    QStringList expande(const QString& sql, bool teste) const;

    Database& banco_;
    bool desenho_;
    bool progresso_ = false;
    ReportProperties::Context contexto_;
    QString nomeInstituicao_;
    QString cnpj_;
    bool usaBrasao_ = false;
    int posicaoBrasao_ = 0;
    QByteArray brasao_;
    QByteArray cabecalho_;
    // Objects whose parent is not in the report: kept here, where they do not print.
    std::unique_ptr<ReportNode> semPai_;
    QString arquivoSalvo_;
    QStringList mensagens_;
    // The report's objects by name (case folded), and the properties of each object read at the start.
    QHash<QString, ReportNode*> nomes_;
    QHash<qint64, QList<std::pair<int, QByteArray>>> propriedades_;
    QHash<qint64, QString> pais_;
};
