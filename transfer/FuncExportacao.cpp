/*
 * Runs data exports, either one export or every export of a group ordered by description, and
 * writes their files into a folder. ExecutaExportacao checks access, clears the shared log and
 * hands each export to exporta. exporta picks a writer by file type: XML writes one file per
 * source, as a data packet through GravadorTabela or as plain rows. TXT and CSV write one file
 * through ExportacaoTexto, where detail sources are read whole and their rows follow the matching
 * master rows. Problems collect in logExportacao, which is offered at the end as the "Log de
 * erros" report or on the clipboard; a cancelled placeholder question throws Cancelada and stops
 * the remaining exports.
 */
#include "transfer/FuncExportacao.h"

#include "core/app/Parametros.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Decimal.h"
#include "core/base/TextoXml.h"
#include "core/base/ValueText.h"
#include "core/base/Win1252.h"
#include "core/data/ConsultaLeitura.h"
#include "core/data/Database.h"
#include "core/data/GravadorTabela.h"
#include "core/security/Acesso.h"
#include "core/ui/UiService.h"
#include "reports/builder/FuncRelatorios.h"
#include "transfer/LinhaTexto.h"
#include "transfer/MensagemImportacao.h"
#include "transfer/ProgressoExportacao.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <QSqlQuery>

#include <algorithm>
#include <numeric>

namespace FuncExportacao {

namespace {

// A line of 100 dashes that closes each log entry.
const QString traco(100, QLatin1Char('-'));
const QString erroArquivo = QStringLiteral("Erro ao gerar o arquivo!\r\n\r\n");

// Shared by the whole run: cleared at the start of ExecutaExportacao, filled by fechaLinha, grava,
// registraErroFonte and valorXml, and read by salvaLog, ofereceLog and LogExportacao.
QStringList logExportacao;

// The user cancelled a placeholder question: the run ends.
struct Cancelada {};

// tipo stays -1 when the column is null or the id has no row; exporta then writes nothing. 0 is an
// XML packet, 3 XML rows, 1 TXT, 2 CSV.
struct Exportacao {
    qint64 id = 0;
    QString descricao;
    int tipo = -1;
    QString nomeArquivo;
    QString separador;
};

LinhaTexto::Formato formatoLinha(const Exportacao& e) {
    return e.tipo == 2 ? LinhaTexto::Formato::Csv : LinhaTexto::Formato::Txt;
}

// idMestre <= 0 marks a master source. relacao holds "detail = master" field names. nulos is the
// null policy, bounded to 0..2 in fechaLinha: 2 discards the file, 1 warns but writes it.
struct Fonte {
    qint64 id = 0;
    QString descricao;
    QString sql;
    qint64 idMestre = 0;
    QString relacao;
    int nulos = 0;
};

Database& banco() {
    return Database::principal();
}

// The sources' statements are the users' own: they run in the attachment that may only read.
Database& leitura() {
    return Database::principal().leitura();
}

// With no row the default Exportacao comes back, and its tipo -1 makes exporta skip it.
Exportacao exportacao(qint64 id) {
    QSqlQuery q = banco().exec(
        QStringLiteral(
            "select id, descricao, idtipoarquivo, nomearquivo, separador from exportacoes where id = ?"),
        {id});
    Exportacao e;
    if (q.next())
        e = {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).isNull() ? -1 : q.value(2).toInt(),
             q.value(3).toString(), q.value(4).toString()};
    return e;
}

// The order by ordem, id matters: gravaMestre looks for a master's details only after the master's
// own position, so a detail must come after its master.
QList<Fonte> fontes(qint64 idExportacao) {
    QSqlQuery q =
        banco().exec(QStringLiteral("select id, descricao, sql, idmestre, relacaomestre, nulos "
                                    "from itens_exportacao where idexportacao = ? order by ordem, id"),
                     {idExportacao});
    QList<Fonte> lista;
    while (q.next())
        lista.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                      q.value(3).toLongLong(), q.value(4).toString().trimmed(), q.value(5).toInt()});
    return lista;
}

// The source's statement with its placeholders answered; Cancelada when the user cancelled a question.
QString expande(const QString& sql) {
    // An empty list from SubstituiParametros is taken as the user's cancel and ends the whole run
    // through Cancelada.
    const QStringList linhas = FuncDB::SubstituiParametros(sql.split(QLatin1Char('\n')), false);
    if (linhas.isEmpty())
        throw Cancelada{};
    return linhas.join(QLatin1Char('\n'));
}

// A file name from a definition, checked: AppError with the reason when nothing usable is left.
QString nomeArquivo(const QString& nome) {
    // For example "a/b" becomes "ab"; a name that ends up blank, "." or ".." is refused.
    const QString limpo = NomeArquivoLimpo(nome);
    if (limpo.trimmed().isEmpty() || limpo == QStringLiteral(".") || limpo == QStringLiteral(".."))
        throw AppError(QStringLiteral("O nome de arquivo \"") + nome + QStringLiteral("\" não é válido."));
    return limpo;
}

// Only Decimal fields pass their number of decimals; every other type passes -1.
QString texto(const QVariant& valor, const CampoTabela& campo) {
    return ValueText::of(valor, campo.tipo == CampoTabela::Tipo::Decimal ? campo.decimais : -1);
}

// The prefix is matched in any case; the log prints such names without their five prefix
// characters.
bool complementar(const QString& nome) {
    return nome.toUpper().startsWith(QStringLiteral("COMP_"));
}

// A value as the key of the detail index: numbers as numbers, anything else as its exact text.
QString chave(const QVariant& valor) {
    const auto numero = valor.typeId() == QMetaType::QString ? std::nullopt : Decimal::fromVariant(valor);
    if (!numero)
        return QLatin1Char('T') + ValueText::of(valor);
    QString digitos = numero->toText();
    if (digitos.contains(QLatin1Char('.'))) {
        while (digitos.endsWith(QLatin1Char('0')))
            digitos.chop(1);
        if (digitos.endsWith(QLatin1Char('.')))
            digitos.chop(1);
    }
    return QLatin1Char('N') + (digitos == QStringLiteral("-0") ? QStringLiteral("0") : digitos);
}

// The field name is compared without regard to case; when no field matches, the AppError names the
// missing field.
int indiceCampo(const QList<CampoTabela>& campos, const QString& nome) {
    for (qsizetype i = 0; i < campos.size(); ++i)
        if (campos.at(i).nome.compare(nome, Qt::CaseInsensitive) == 0)
            return int(i);
    throw AppError(QStringLiteral("O campo \"") + nome + QStringLiteral("\" não existe na consulta."));
}

// QSaveFile replaces the file only on commit, so a failed write leaves any earlier log intact.
// Lines are written in Windows-1252 with CRLF endings, and an AppError propagates to the caller.
void salvaLog() {
    QSaveFile arquivo(DM1::Caminho + QStringLiteral("log_erros_exportacao.txt"));
    if (!arquivo.open(QIODevice::WriteOnly))
        throw AppError(arquivo.errorString());
    for (const QString& linha : std::as_const(logExportacao))
        arquivo.write(Win1252::fromUnicode(linha) + "\r\n");
    if (!arquivo.commit())
        throw AppError(arquivo.errorString());
}

// Does nothing unless the log has lines and the user answers Yes. The log is saved first, then the
// report titled "Log de erros" with the lowest id is shown; when no such report exists, the text
// goes to the clipboard.
void ofereceLog() {
    UiService& ui = UiService::instance();
    if (logExportacao.isEmpty() ||
        ui.confirmacao(
            QStringLiteral("Houveram erros durante o processo de exportação! Gostaria de visualizar "
                           "o LOG de erros?"),
            UiService::Resposta::Sim) != UiService::Resposta::Sim)
        return;
    salvaLog();
    const QVariant relatorio = banco().scalar(
        QStringLiteral("select first 1 id from relatorios where titulo = 'Log de erros' order by id"));
    if (!relatorio.isNull()) {
        FuncRelatorios::GeraRelatorio(FuncRelatorios::NomeValido(QStringLiteral("Log de erros")),
                                      relatorio.toLongLong(), true);
        return;
    }
    QGuiApplication::clipboard()->setText(logExportacao.join(QStringLiteral("\r\n")));
    ui.informacao(QStringLiteral(
        "O relatório \"Log de erros\" não foi encontrado! Verifique no gerador de relatórios a existência do "
        "mesmo! As informações do log de erros estão disponíveis na \"memória de transferência\" e podem ser "
        "utilizadas através da função \"colar\" de qualquer editor de textos."));
}

// A source of a text export whose rows follow the rows of its master: read whole, indexed by the
// detail field of its link.
struct Detalhe {
    // The detail's own source row; gravaMestre matches its idMestre against the master's id.
    Fonte fonte;
    QList<CampoTabela> campos;
    QList<QVariantList> linhas;
    QString campoDetalhe;
    QString campoMestre;
    // Maps chave of the detail field's value to the positions of the rows in linhas; it is built
    // on first use and marked by indexado.
    QHash<QString, QList<int>> indice;
    bool indexado = false;
    // Built in abreFontes from the detail's fields, the export's separator and TXT or CSV format.
    std::optional<LinhaTexto> formato;

    // The rows that follow the master row; AppError when the link names a field that is not there.
    QList<int> linhasDe(const QList<CampoTabela>& camposMestre, const QVariantList& mestre) {
        // Without a link, every detail row follows every master row.
        if (campoDetalhe.isEmpty()) {
            QList<int> todas(linhas.size());
            std::iota(todas.begin(), todas.end(), 0);
            return todas;
        }
        // The index is built once, on the first master row, and reused for every row after it.
        if (!indexado) {
            const int c = indiceCampo(campos, campoDetalhe);
            for (qsizetype i = 0; i < linhas.size(); ++i)
                indice[chave(linhas.at(i).at(c))].append(int(i));
            indexado = true;
        }
        // For example, a master value of 7 looks up "N7"; when no detail has that value, the list
        // is empty and the master row gets no detail lines.
        const QVariant valor = mestre.at(indiceCampo(camposMestre, campoMestre));
        // An empty master value links to -1, as a link that finds nothing.
        return indice.value(ValueText::of(valor).isEmpty() ? chave(-1) : chave(valor));
    }
};

// TXT and CSV: one line per row of each master source, each followed by the lines of its details.
class ExportacaoTexto {
public:
    // Keeps references to the export and to the progress object, so both must outlive this object;
    // rotulo_ reads "file [description]" in the log.
    ExportacaoTexto(const Exportacao& e, const QString& pasta, ProgressoExportacao& progresso)
        : e_(e), pasta_(pasta), progresso_(progresso),
          rotulo_(e.nomeArquivo + QStringLiteral(" [") + e.descricao + QLatin1Char(']')) {}

    bool executa();

private:
    bool abreFontes();
    bool gravaMestre(ConsultaLeitura& mestre, const Fonte& fonte, int posicao);
    static bool temNulo(const ConsultaLeitura& consulta, const LinhaTexto& formato);
    // After a row's line: the lines handed to the file a megabyte at a time, the row counted, the null
    // fields among its values logged.
    void fechaLinha(const QList<CampoTabela>& campos, const LinhaTexto& formato, const QVariantList& valores,
                    const QString& fonte, int politica);
    void descarrega();
    bool grava();

    const Exportacao& e_;
    QString pasta_;
    ProgressoExportacao& progresso_;
    QString rotulo_;
    QList<Fonte> fontes_;
    // One per source: the open master query, or the detail read whole.
    std::vector<std::unique_ptr<ConsultaLeitura>> mestres_;
    // Indexed like fontes_ and mestres_; the entry of a master source stays default-constructed.
    std::vector<Detalhe> detalhes_;
    std::unique_ptr<QSaveFile> arquivo_;
    // Lines not yet handed to the file: written a megabyte at a time.
    QByteArray pendentes_;
    // Counts master and detail lines together; zero triggers the empty-file warning in grava.
    qint64 linhasGravadas_ = 0;
    // The null fields met, by the null policy of the source they belong to.
    int nulosPorPolitica_[3] = {0, 0, 0};
};

// Every source's query runs, and details are read into memory, before the output file is opened. A
// failed query therefore leaves no file. A file written despite nulls still returns false.
bool ExportacaoTexto::executa() {
    QString nome;
    try {
        nome = nomeArquivo(e_.nomeArquivo);
    } catch (const AppError& erro) {
        UiService::instance().informacao(erroArquivo + erro.message());
        return false;
    }
    fontes_ = fontes(e_.id);
    if (!abreFontes())
        return false;
    arquivo_ = std::make_unique<QSaveFile>(
        QDir(pasta_).filePath(nome + (e_.tipo == 1 ? QStringLiteral(".txt") : QStringLiteral(".csv"))));
    if (!arquivo_->open(QIODevice::WriteOnly)) {
        UiService::instance().informacao(erroArquivo + arquivo_->errorString());
        return false;
    }
    // 2 << 20 is 2 MiB, twice the 1 MiB threshold at which fechaLinha flushes.
    pendentes_.reserve(2 << 20);
    progresso_.externo(0, int(fontes_.size()));
    for (int n = 0; n < fontes_.size(); ++n) {
        progresso_.externo(n + 1, int(fontes_.size()),
                           QStringLiteral("Exportando ") + fontes_.at(n).descricao);
        // A null entry is a detail source: its lines are written only inside its master's loop.
        if (mestres_[size_t(n)] && !gravaMestre(*mestres_[size_t(n)], fontes_.at(n), n)) {
            // A source that failed half-way leaves no file.
            arquivo_->cancelWriting();
            // cancelWriting followed by commit drops the temporary file, and any existing file of
            // that name is left as it was.
            arquivo_->commit();
            return false;
        }
    }
    const int nulos = nulosPorPolitica_[0] + nulosPorPolitica_[1] + nulosPorPolitica_[2];
    return grava() && nulos == 0;
}

// Pushes one entry into both mestres_ and detalhes_ for each source, so index n matches fontes_. A
// master's query stays open for gravaMestre; a detail is read whole, and its row count drives the
// inner progress.
bool ExportacaoTexto::abreFontes() {
    for (int n = 0; n < fontes_.size(); ++n) {
        const Fonte& fonte = fontes_.at(n);
        progresso_.externo(n + 1, int(fontes_.size()),
                           QStringLiteral("Carregando consulta ") + fonte.descricao + QStringLiteral("..."));
        mestres_.push_back(nullptr);
        detalhes_.push_back({});
        try {
            auto consulta = std::make_unique<ConsultaLeitura>(leitura(), expande(fonte.sql));
            if (fonte.idMestre <= 0) {
                mestres_.back() = std::move(consulta);
                continue;
            }
            Detalhe& detalhe = detalhes_.back();
            detalhe.fonte = fonte;
            detalhe.campos = consulta->campos();
            detalhe.formato.emplace(detalhe.campos, e_.separador, formatoLinha(e_));
            while (consulta->proxima()) {
                detalhe.linhas.append(consulta->linha());
                progresso_.interno(int(detalhe.linhas.size()));
            }
            // For example "codcli = codigo" gives campoDetalhe "codcli" and campoMestre "codigo".
            // Without "=", left(-1) yields the whole text and campoMestre stays empty.
            const qsizetype igual = fonte.relacao.indexOf(QLatin1Char('='));
            if (!fonte.relacao.isEmpty()) {
                detalhe.campoDetalhe = fonte.relacao.left(igual).trimmed();
                detalhe.campoMestre = igual < 0 ? QString() : fonte.relacao.mid(igual + 1).trimmed();
            }
        } catch (const AppError& erro) {
            UiService::instance().informacao(QStringLiteral("Erro ao processar \"") + fonte.descricao +
                                             QStringLiteral("\"!\r\n\r\n") +
                                             MensagemImportacao::ParaUsuario(erro.message()));
            return false;
        }
    }
    return true;
}

// comDetalhes lets a master without details skip building row values unless a null needs logging.
bool ExportacaoTexto::gravaMestre(ConsultaLeitura& mestre, const Fonte& fonte, int posicao) {
    // The master's own blocks and messages name the export, its details' blocks the detail.
    const QString nome = e_.descricao;
    // The prefix switches to the filter text only while linhasDe runs, so a missing link field is
    // reported as a filter error.
    QString etapa = QStringLiteral("Erro ao processar \"");
    const bool comDetalhes = std::any_of(detalhes_.begin() + posicao + 1, detalhes_.end(),
                                         [&](const Detalhe& d) { return d.fonte.idMestre == fonte.id; });
    try {
        int linha = 0;
        const LinhaTexto formato(mestre.campos(), e_.separador, formatoLinha(e_));
        while (mestre.proxima()) {
            progresso_.interno(++linha);
            // The master's line goes into the buffer before its details, which follow it at once
            // in the detail's read order.
            formato.acrescenta(mestre, pendentes_);
            // The row's values are built only where they are read: the links and the log of nulls.
            const QVariantList valores =
                comDetalhes || temNulo(mestre, formato) ? mestre.linha() : QVariantList();
            fechaLinha(mestre.campos(), formato, valores, nome, fonte.nulos);
            if (!comDetalhes)
                continue;
            for (size_t d = size_t(posicao) + 1; d < detalhes_.size(); ++d) {
                Detalhe& detalhe = detalhes_[d];
                if (detalhe.fonte.idMestre != fonte.id)
                    continue;
                etapa = QStringLiteral("Erro ao filtrar as informações de \"");
                const QList<int> linhas = detalhe.linhasDe(mestre.campos(), valores);
                etapa = QStringLiteral("Erro ao processar \"");
                for (int i : linhas) {
                    detalhe.formato->acrescenta(detalhe.linhas.at(i), pendentes_);
                    fechaLinha(detalhe.campos, *detalhe.formato, detalhe.linhas.at(i),
                               detalhe.fonte.descricao, detalhe.fonte.nulos);
                }
            }
        }
    } catch (const AppError& erro) {
        UiService::instance().informacao(etapa + nome + QStringLiteral("\"!\r\n\r\n") +
                                         MensagemImportacao::ParaUsuario(erro.message()));
        return false;
    }
    return true;
}

// Fields that the format marks as complementar are ignored, as in fechaLinha.
bool ExportacaoTexto::temNulo(const ConsultaLeitura& consulta, const LinhaTexto& formato) {
    for (int i = 0; i < consulta.campos().size(); ++i)
        if (!formato.complementar(i) && consulta.nulo(i))
            return true;
    return false;
}

// The flush test comes first, so a line that pushes the buffer past 1 MiB is written on the next
// row or by grava. An empty valores, from a master with no nulls and no details, logs nothing.
void ExportacaoTexto::fechaLinha(const QList<CampoTabela>& campos, const LinhaTexto& formato,
                                 const QVariantList& valores, const QString& fonte, int politica) {
    if (pendentes_.size() >= (1 << 20))
        descarrega();
    ++linhasGravadas_;
    QStringList nulos;
    for (qsizetype i = 0; i < valores.size(); ++i)
        if (!formato.complementar(int(i)) && valores.at(i).isNull())
            nulos << QStringLiteral("O campo \"") + campos.at(i).nome +
                         QStringLiteral("\" retornou valor nulo ou inválido!");
    if (nulos.isEmpty())
        return;
    // The policy is bounded, so for example a nulos value of 5 is counted under 2 and discards the
    // file.
    nulosPorPolitica_[qBound(0, politica, 2)] += int(nulos.size());
    logExportacao << QStringLiteral("Arquivo: ") + rotulo_ << QStringLiteral("Fonte de dados: ") + fonte
                  << nulos << QString() << QStringLiteral("Detalhes:") << QString();
    // Every field of the row is listed, null or not, so the log shows the whole record.
    for (qsizetype i = 0; i < campos.size(); ++i) {
        const QString& nome = campos.at(i).nome;
        logExportacao << (complementar(nome) ? nome.mid(5) : nome) + QStringLiteral(" = ") +
                             texto(valores.at(i), campos.at(i));
    }
    logExportacao << QString() << traco;
}

void ExportacaoTexto::descarrega() {
    arquivo_->write(pendentes_);
    // Emptied but kept: a megabyte freed and taken again for every megabyte written costs the system
    // a mapping each time.
    pendentes_.resize(0);
}

// Writes the file unless a source that refuses nulls met one.
bool ExportacaoTexto::grava() {
    // The last lines are flushed before the file is kept or discarded.
    descarrega();
    UiService& ui = UiService::instance();
    const QString nome = QLatin1Char('"') + e_.nomeArquivo + QLatin1Char('"');
    // Policy 2 discards the file. Policy 1 warns but keeps it. Policy 0 writes it silently and
    // leaves only the log.
    if (nulosPorPolitica_[2] > 0) {
        arquivo_->cancelWriting();
        arquivo_->commit();
        ui.mensagem(QStringLiteral("Informação"),
                    QStringLiteral("ATENÇÃO: o arquivo ") + nome +
                        QStringLiteral(
                            " não poderá ser gerado pois houveram erros durante o processo de exportação!"),
                    UiService::Icone::Erro);
        return false;
    }
    if (nulosPorPolitica_[1] > 0)
        ui.mensagem(QStringLiteral("Information"),
                    QStringLiteral("ATENÇÃO: houveram erros durante a exportação do arquivo ") + nome +
                        QStringLiteral(", mas ainda assim o arquivo será gerado!"),
                    UiService::Icone::Informacao);
    // An empty file is still written, and the warning is also added to the log.
    if (linhasGravadas_ == 0) {
        ui.informacao(
            QStringLiteral("ATENÇÃO: não foram encontrados dados para gerar o arquivo \"") + rotulo_ +
            QStringLiteral("\"! Este arquivo será gerado vazio! Verifique a possibilidade de erros."));
        logExportacao << QStringLiteral("Arquivo: ") + rotulo_
                      << QStringLiteral("Arquivo vazio! Verifique a possibilidade de erro!") << traco;
    }
    if (!arquivo_->commit()) {
        ui.informacao(erroArquivo + arquivo_->errorString());
        return false;
    }
    return true;
}

// Used by the XML export; an empty fonte leaves out the source line.
void registraErroFonte(const QString& fonte, const QString& mensagem) {
    logExportacao << QStringLiteral("Erro ao gerar o arquivo de exportação!");
    if (!fonte.isEmpty())
        logExportacao << QStringLiteral("Fonte de dados: ") + fonte;
    logExportacao << QString() << mensagem << QString() << traco;
}

// & is replaced first so that the & of the entities added later is not escaped again; only element
// text passes through here, so quotes are kept.
QString escapaXml(QString texto) {
    texto.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    texto.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    texto.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return texto;
}

// A value of the XML rows file without the characters XML cannot hold; each field changed leaves a line
// in the log.
QString valorXml(const QString& valor, const QString& fonte, int linha, const QString& campo) {
    QList<uint> retirados;
    QString limpo = TextoXml::semProibidos(valor, retirados);
    if (!retirados.isEmpty())
        logExportacao << QStringLiteral(
                             "Fonte de dados \"%1\", linha %2, campo \"%3\": retirados os caracteres "
                             "de código %4, que o XML não admite.")
                             .arg(fonte)
                             .arg(linha)
                             .arg(campo, TextoXml::codigos(retirados));
    return limpo;
}

// Field names are checked before the header is written; when one is refused, the caller's
// QSaveFile is destroyed without commit and its temporary file is dropped.
void gravaLinhasXml(ConsultaLeitura& consulta, const QString& fonte, QSaveFile& arquivo,
                    ProgressoExportacao& progresso) {
    QStringList abre, fecha;
    for (const CampoTabela& campo : consulta.campos()) {
        if (!TextoXml::nomeValido(campo.nome))
            throw AppError(
                QStringLiteral("O campo \"") + campo.nome +
                QStringLiteral("\" não pode dar nome a um elemento XML: dê-lhe na consulta um nome só de "
                               "letras, algarismos e \"_\"."));
        abre << QStringLiteral("    <") + campo.nome + QLatin1Char('>');
        fecha << QStringLiteral("</") + campo.nome + QStringLiteral(">\r\n");
    }
    arquivo.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<rows>\r\n");
    int linha = 0;
    while (consulta.proxima()) {
        progresso.interno(++linha);
        QString bloco = QStringLiteral("  <row>\r\n");
        for (int i = 0; i < consulta.campos().size(); ++i) {
            QString valor = texto(consulta.valor(i), consulta.campos().at(i));
            // A CRLF inside a value becomes a space so that each element stays on one line.
            valor.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            // Forbidden characters are removed before escaping, so the log reports codes from the
            // raw value.
            bloco += abre.at(i) + escapaXml(valorXml(valor, fonte, linha, consulta.campos().at(i).nome)) +
                     fecha.at(i);
        }
        bloco += QStringLiteral("  </row>\r\n");
        arquivo.write(bloco.toUtf8());
    }
    arquivo.write("</rows>\r\n");
}

// One file per source, named after it: an XML data packet (pacote) or XML rows. A source that fails
// ends the export, which counts as failed; the files of the sources before it stay.
bool exportaXml(const Exportacao& e, const QString& pasta, bool pacote, ProgressoExportacao& progresso) {
    const QList<Fonte> lista = fontes(e.id);
    for (int n = 0; n < lista.size(); ++n) {
        const Fonte& fonte = lista.at(n);
        progresso.externo(n + 1, int(lista.size()), QStringLiteral("Exportando ") + fonte.descricao);
        try {
            // The file is named after the source's description, checked by nomeArquivo, and not
            // after the export's file name.
            const QString arquivo =
                QDir(pasta).filePath(nomeArquivo(fonte.descricao) + QStringLiteral(".xml"));
            ConsultaLeitura consulta(leitura(), expande(fonte.sql));
            if (pacote) {
                QList<CampoTabela> campos = consulta.campos();
                GravadorTabela gravador(arquivo, campos);
                for (int linha = 1; consulta.proxima(); ++linha) {
                    progresso.interno(linha);
                    try {
                        gravador.adiciona(consulta.linha());
                    } catch (const AppError& erro) {
                        // A row the file cannot hold is left out and logged; the export goes on.
                        registraErroFonte(fonte.descricao,
                                          QStringLiteral("Linha %1: ").arg(linha) + erro.message());
                    }
                }
                // Each source's packet is closed here before the next source opens its own.
                gravador.fecha();
                continue;
            }
            QSaveFile saida(arquivo);
            if (!saida.open(QIODevice::WriteOnly))
                throw AppError(saida.errorString());
            gravaLinhasXml(consulta, fonte.descricao, saida, progresso);
            if (!saida.commit())
                throw AppError(saida.errorString());
        } catch (const AppError& erro) {
            registraErroFonte(fonte.descricao, MensagemImportacao::ParaUsuario(erro.message()));
            return false;
        }
    }
    return true;
}

// Writes one export by its file type; false when it failed. Another type writes nothing.
bool exporta(qint64 id, const QString& pasta, ProgressoExportacao& progresso) {
    const Exportacao e = exportacao(id);
    // Any other tipo, including -1 for a missing export, counts as success with no file.
    switch (e.tipo) {
    case 0:
    case 3:
        return exportaXml(e, pasta, e.tipo == 0, progresso);
    case 1:
    case 2:
        return ExportacaoTexto(e, pasta, progresso).executa();
    default:
        return true;
    }
}

} // namespace

// Returns -1 without access; otherwise the number of exports that failed. A cancel counts as one
// failure and skips the rest. DM1::DataInicial is reset to an invalid QDateTime before the run.
int ExecutaExportacao(bool grupo, qint64 id, const QString& pasta) {
    if (!Acesso::TemAcesso(QStringLiteral("Form1"), QStringLiteral("Form1_Importacao_Exportacao"))) {
        UiService::instance().informacao(Acesso::SemSuporteNivel);
        return -1;
    }
    logExportacao.clear();
    DM1::DataInicial = QDateTime();
    QList<qint64> exportacoes;
    // A group's exports come sorted by description; a single id yields at most one row.
    QSqlQuery q = grupo ? banco().exec(QStringLiteral("select exportacoes.id from itens_grupo_exportacao "
                                                      "inner join exportacoes on exportacoes.id = "
                                                      "itens_grupo_exportacao.idexportacao where idgrupo = ? "
                                                      "order by exportacoes.descricao"),
                                       {id})
                        : banco().exec(QStringLiteral("select id from exportacoes where id = ?"), {id});
    while (q.next())
        exportacoes.append(q.value(0).toLongLong());
    int falhas = 0;
    {
        ProgressoExportacao progresso;
        for (qint64 exportacao : std::as_const(exportacoes)) {
            try {
                falhas += exporta(exportacao, pasta, progresso) ? 0 : 1;
            } catch (const Cancelada&) {
                ++falhas;
                break;
            }
        }
    }
    ofereceLog();
    return falhas;
}

// A reference to the shared list; it holds the last run's lines until the next run clears it.
const QStringList& LogExportacao() {
    return logExportacao;
}

// Drops slashes, backslashes, characters below 0x20 and 0x7f; for example "a/b\c" becomes "abc",
// and every other character, ":" included, stays.
QString NomeArquivoLimpo(const QString& nome) {
    QString limpo;
    for (const QChar c : nome)
        if (c != QLatin1Char('/') && c != QLatin1Char('\\') && c.unicode() >= 0x20 && c.unicode() != 0x7f)
            limpo += c;
    return limpo;
}

} // namespace FuncExportacao
