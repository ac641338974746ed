/*
 * Runs the import definitions of table importacoes. A definition's source is opened from its
 * connection descriptor and read whole into an ArquivoTabela. Each record is then loaded into the
 * shared MesclaImportacao, whose values the ComandoImportacao statements bind. File-scope state is
 * shared by every entry point: the last descriptor, the picked source folder, the error log and
 * the merge values. So each operation first calls inicia, and most clear the merge values again on
 * the way out. Per-record runs use batched transactions, validation runs inside a transaction that
 * is always rolled back, and script generation builds the script text from one ComandoImportacao
 * per record.
 */
#include "transfer/FuncImportacao.h"

#include "core/app/LiteralSql.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/SqlScript.h"
#include "core/security/Acesso.h"
#include "core/ui/UiService.h"
#include "transfer/ComandoImportacao.h"
#include "transfer/FuncExportacao.h"
#include "transfer/MensagemImportacao.h"
#include "transfer/MesclaImportacao.h"
#include "transfer/OrigemAccess.h"
#include "transfer/OrigemCsv.h"
#include "transfer/OrigemDbase.h"
#include "transfer/OrigemFirebird.h"
#include "transfer/OrigemOdbc.h"
#include "transfer/OrigemXml.h"
#include "transfer/ProgressoExportacao.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSqlQuery>

namespace FuncImportacao {

namespace {

// Goes between a message's title and its detail: a blank line, with Windows line ends.
const QString quebra = QStringLiteral("\r\n\r\n");
const QString semOrigem = QStringLiteral("Não foi possível criar o acesso à origem de dados.");
// executaRegistros commits and opens a new transaction after every 1000th record (1000, 2000,
// ...); the records after the last multiple are committed when the loop ends.
constexpr int registrosPorCommit = 1000;

// Kept at file scope so the reference LeDadosConexao returns stays valid after the call; each call
// overwrites it.
DadosConexao dadosConexao;
// Holds a trailing separator once set through comPasta, so a bare file name can be appended
// directly.
QString pastaOrigem;
// Cleared only when ExecutaImportacao starts; salvaLog and LogImportacao read what that run left.
QStringList logImportacao;
// The values of the current operation: its source record and check row.
MesclaImportacao mescla;

Database& banco() {
    return Database::principal();
}

// One row of importacoes. Index 0 of comandos and tipos is the update, 1 the delete and 2 the
// insert; kind 1 runs per record and kind 0 once.
struct Definicao {
    QString descricao;
    QString dadosConexao;
    QString origem;
    QString conferencia;
    // Update, delete and insert: the statement and its kind (-1 when empty).
    QString comandos[3];
    int tipos[3] = {-1, -1, -1};
};

Definicao definicao(qint64 id) {
    QSqlQuery q = banco().exec(
        QStringLiteral(
            "select descricao, dadosconexao, sqlorigem, sqlconferencia, idtipoalteracao, sqlalteracao, "
            "idtipoexclusao, sqlexclusao, idtipoinsersao, sqlinsersao from importacoes where id = ?"),
        {id});
    Definicao d;
    // With no row for that id, the definition keeps empty texts and every kind stays -1.
    if (!q.next())
        return d;
    d.descricao = q.value(0).toString();
    d.dadosConexao = q.value(1).toString();
    d.origem = q.value(2).toString();
    d.conferencia = q.value(3).toString();
    // Columns come in pairs: the kind at 4 + 2i and the statement at 5 + 2i. For example, i = 1
    // takes idtipoexclusao (6) and sqlexclusao (7); a null kind becomes -1.
    for (int i = 0; i < 3; ++i) {
        d.tipos[i] = q.value(4 + 2 * i).isNull() ? -1 : q.value(4 + 2 * i).toInt();
        d.comandos[i] = q.value(5 + 2 * i).toString();
    }
    return d;
}

// Adds "/" unless the path already ends in "/" or "\": "C:/dados" becomes "C:/dados/", while
// "C:\dados\" stays as it is.
QString comPasta(const QString& pasta) {
    return pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QLatin1Char('\\')) ? pasta
                                                                                 : pasta + QLatin1Char('/');
}

// A source file where the descriptor says, else by its name in PastaOrigem, else in a folder the user
// picks (kept in PastaOrigem); cancelled, the path as it was, which then fails to open.
QString localiza(const QString& caminho) {
    if (QFileInfo::exists(caminho))
        return caminho;
    // With no separator, lastIndexOf gives -1 and mid(0) keeps the whole text: "C:\dados\x.dbf"
    // gives "x.dbf", and "x.dbf" stays "x.dbf".
    const qsizetype barra =
        qMax(caminho.lastIndexOf(QLatin1Char('/')), caminho.lastIndexOf(QLatin1Char('\\')));
    const QString nome = caminho.mid(barra + 1);
    if (!pastaOrigem.isEmpty() && QFileInfo::exists(pastaOrigem + nome))
        return pastaOrigem + nome;
    const auto pasta = UiService::instance().selecionarPasta(
        QStringLiteral("Selecione a pasta de origem do arquivo:"), pastaOrigem);
    // A cancelled or empty choice leaves pastaOrigem unchanged.
    if (!pasta || pasta->isEmpty())
        return caminho;
    pastaOrigem = comPasta(*pasta);
    return pastaOrigem + nome;
}

// Loads row linha into the merge values. A row past the end gives an empty record, which is what
// an empty source leaves behind after le.
void registro(const ArquivoTabela& tabela, int linha) {
    QVariantList valores;
    if (linha < tabela.linhas())
        for (int c = 0; c < tabela.campos().size(); ++c)
            valores << tabela.valor(linha, c);
    mescla.registro(valores);
}

// Reads the source whole, with its query merged; the first record then stands.
ArquivoTabela le(OrigemImportacao& origem, const QString& consulta) {
    // Only a source that takes a query gets one, merged with the current values first; the others
    // read with an empty query.
    ArquivoTabela tabela = origem.le(origem.usaConsulta() ? mescla.mescla(consulta) : QString());
    QStringList nomes;
    for (const CampoTabela& campo : tabela.campos())
        nomes << campo.nome;
    // The field names and the source's field hints go in before the first record is loaded.
    mescla.origem(nomes, origem.dicaCampos());
    registro(tabela, 0);
    return tabela;
}

// The definition's source read whole; none after the message when it cannot be.
std::optional<ArquivoTabela> leOrigem(const Definicao& d) {
    try {
        // A null source takes the same path as a read error, so the user sees one message with the
        // standard text.
        std::unique_ptr<OrigemImportacao> origem = AbreOrigem(d.dadosConexao);
        if (!origem)
            throw AppError(semOrigem);
        return le(*origem, d.origem);
    } catch (const AppError& erro) {
        UiService::instance().informacao(QStringLiteral("Erro ao ler a base de dados de origem!") + quebra +
                                         MensagemImportacao::ParaUsuario(erro.message()));
        return std::nullopt;
    }
}

// A new operation starts from nothing of the last one.
void inicia() {
    // Clears everything first, then sets the institution id, so that id is among the merged values
    // from the first statement on.
    mescla.limpa();
    mescla.instituicao(DM1::IDInstituicao);
}

void salvaLog() {
    UiService& ui = UiService::instance();
    // Asks only when the log has lines. The default answer is Sim, and any other answer leaves the
    // log unsaved.
    if (logImportacao.isEmpty() ||
        ui.confirmacao(
            QStringLiteral("Foram encontrados erros durante a importação e estes erros foram salvos em um "
                           "log! Gostaria de salvar o log de erro?"),
            UiService::Resposta::Sim) != UiService::Resposta::Sim)
        return;
    const auto pasta = ui.selecionarPasta(QStringLiteral("Local para salvar o log de erros:"), QString());
    if (!pasta || pasta->isEmpty())
        return;
    // QSaveFile replaces the target only on commit, so a failed write leaves no partial log. Each
    // line is written as UTF-8 followed by CR LF.
    QSaveFile arquivo(comPasta(*pasta) + NomeLogErros(QDateTime::currentDateTime()));
    if (arquivo.open(QIODevice::WriteOnly)) {
        for (const QString& linha : std::as_const(logImportacao))
            arquivo.write((linha + QStringLiteral("\r\n")).toUtf8());
        if (arquivo.commit())
            return;
    }
    // Reached when open or commit fails; errorString tells why.
    ui.informacao(QStringLiteral("Não foi possível salvar o log de erros!") + quebra + arquivo.errorString());
}

// The statement as it ran, for the log; as written when it could not be built.
QString textoParaLog(const MesclaImportacao& valores, const QString& comando) {
    // Receives the values copied when the statement was placed. If merging them throws, the log
    // entry keeps the raw statement rather than being lost.
    try {
        return valores.mescla(comando);
    } catch (const AppError&) {
        return comando;
    }
}

// The per-record loop of a run: the count.
int executaRegistros(const Definicao& d, const ArquivoTabela& tabela) {
    Database& db = banco();
    // Statements are built once, before the loop, and reused for every record. Only kind 1 with
    // non-blank text takes part here.
    std::unique_ptr<ComandoImportacao> conferencia;
    if (!d.conferencia.trimmed().isEmpty())
        conferencia = std::make_unique<ComandoImportacao>(db, mescla, d.conferencia);
    std::unique_ptr<ComandoImportacao> comandos[3];
    for (int i = 0; i < 3; ++i)
        if (d.tipos[i] == 1 && !d.comandos[i].trimmed().isEmpty())
            comandos[i] = std::make_unique<ComandoImportacao>(db, mescla, d.comandos[i]);

    ProgressoExportacao progresso;
    const int total = tabela.linhas();
    int contagem = 0;
    // Opened before the loop. The guard rolls back whatever is still open if an exception leaves
    // the function; earlier batches are already committed.
    db.beginTransaction();
    auto desfaz = qScopeGuard([&] {
        if (db.inTransaction())
            db.rollback();
    });
    // The statement last placed and the values it had, for the log.
    const ComandoImportacao* ultimo = nullptr;
    MesclaImportacao valoresUltimo;
    // Records are numbered from 1 for the progress text and the log; the table row is n - 1.
    for (int n = 1; n <= total; ++n) {
        progresso.passo(n, total, QStringLiteral("Copiando o registro %1 de %2...").arg(n).arg(total));
        registro(tabela, n - 1);
        try {
            int resultado = -1;
            if (conferencia) {
                // The previous record's check row is cleared first, so a check that returns
                // nothing does not leave old values bound.
                mescla.limpaConferencia();
                QStringList campos;
                QVariantList primeira;
                resultado = conferencia->consulta(campos, primeira);
                mescla.conferencia(campos, primeira);
            }
            // Remembers the statement and copies the whole merge state before running it, so a
            // failure can be logged with the exact values used.
            const auto roda = [&](ComandoImportacao& comando) {
                ultimo = &comando;
                valoresUltimo = mescla;
                return comando.executa();
            };
            // A check result of 0 skips update and delete; any other result runs them. Without a
            // check (-1), update, delete and insert all run. Update and delete add what executa
            // returns.
            if (resultado != 0) {
                for (int i = 0; i < 2; ++i)
                    if (comandos[i])
                        contagem += roda(*comandos[i]);
            }
            // The insert runs when the check returned 0 or there is no check. It adds one to the
            // count whatever executa returns.
            if ((resultado == 0 || resultado == -1) && comandos[2]) {
                roda(*comandos[2]);
                ++contagem;
            }
        } catch (const AppError& erro) {
            // A failing record adds five lines: its number, the statement with its values (empty
            // if none was placed yet), the message and a blank line. The loop then goes on.
            logImportacao << QStringLiteral("Registro: %1").arg(n) << QStringLiteral("Consulta:")
                          << (ultimo ? textoParaLog(valoresUltimo, ultimo->texto()) : QString())
                          << QStringLiteral("Erro:") << MensagemImportacao::ParaUsuario(erro.message())
                          << QString();
        }
        // Batch boundary: with 2500 records, commits happen at 1000 and 2000, and the final commit
        // covers 2001 to 2500.
        if (n % registrosPorCommit == 0) {
            db.commit();
            db.beginTransaction();
        }
    }
    // After this commit no transaction is open, so the guard does nothing.
    db.commit();
    return contagem;
}

// The statement ended as the script runner reads it: with ";" unless its terminator already ends it
// (blanks and comments after it count for nothing), on a line of its own after a closing line comment.
QString terminado(const QString& comando) {
    // A sentinel statement "fim" is appended on its own line. If the divider returns "fim" as the
    // last piece, the original text was already terminated and is kept as written.
    const QString fim = QStringLiteral("\r\nfim");
    const auto lidos = SqlScript::divide(comando + fim);
    if (lidos && !lidos->isEmpty() && lidos->last() == fim.trimmed())
        return comando;
    // Otherwise trailing blanks are trimmed before ";" is added.
    QString texto = comando;
    while (!texto.isEmpty() && texto.back().isSpace())
        texto.chop(1);
    // When the text ends inside a comment, as FuncDB::Trecho reports, ";" goes on a new line.
    // Example: "delete from t -- fim" gives "delete from t -- fim\r\n;".
    return texto + (FuncDB::Trecho(texto, texto.size()) == FuncDB::TrechoSQL::Comentario
                        ? QStringLiteral("\r\n;")
                        : QStringLiteral(";"));
}

// The records left out of a script, for its closing message: the first few with their reasons.
QString recusadosNoScript(const QStringList& recusados) {
    // With 13 refused records, the first 10 are listed, then "... e mais 3.".
    constexpr int mostrados = 10;
    if (recusados.isEmpty())
        return {};
    QString texto = quebra + QStringLiteral("%1 registro(s) não entraram no script:").arg(recusados.size());
    for (const QString& linha : recusados.mid(0, mostrados))
        texto += QStringLiteral("\r\n") + linha;
    if (recusados.size() > mostrados)
        texto += QStringLiteral("\r\n... e mais %1.").arg(recusados.size() - mostrados);
    return texto;
}

} // namespace

const DadosConexao& LeDadosConexao(const QString& descritor) {
    dadosConexao = DadosConexao::le(descritor);
    return dadosConexao;
}

std::unique_ptr<OrigemImportacao> AbreOrigem(const QString& descritor) {
    const DadosConexao& d = LeDadosConexao(descritor);
    // Access, XML and CSV paths go through localiza; dBase and the server kinds use the descriptor
    // as given.
    switch (d.tipo) {
    case DadosConexao::Access:
        return std::make_unique<OrigemAccess>(localiza(d.banco));
    case DadosConexao::DBase:
        try {
            // A construction failure is shown here and turned into a null source, so callers only
            // test for null.
            return std::make_unique<OrigemDbase>(d.banco);
        } catch (const AppError& erro) {
            UiService::instance().informacao(
                QStringLiteral("Não foi possível criar o objeto de acesso aos dados!") + quebra +
                erro.message());
            return nullptr;
        }
    case DadosConexao::SqlServer:
        return std::make_unique<OrigemOdbc>(d, OrigemOdbc::driverPadrao());
    case DadosConexao::Xml:
        return std::make_unique<OrigemXml>(localiza(d.banco));
    case DadosConexao::Csv:
        return std::make_unique<OrigemCsv>(localiza(d.banco));
    default:
        // Every kind from Firebird15 through Firebird25 shares one source class; any other kind
        // gives null.
        if (d.tipo >= DadosConexao::Firebird15 && d.tipo <= DadosConexao::Firebird25)
            return std::make_unique<OrigemFirebird>(d);
        return nullptr;
    }
}

QString SubstituiParametrosImportacao(const QString& comando) {
    // Uses whatever the last operation loaded: its source record, its check row and the
    // institution id.
    return mescla.mescla(comando);
}

int ExecutaImportacao(qint64 id) {
    UiService& ui = UiService::instance();
    // Without access, the refusal is shown and -1 returned before any state is touched.
    if (!Acesso::TemAcesso(QStringLiteral("Form1"), QStringLiteral("Form1_Importacao_Exportacao"))) {
        ui.informacao(Acesso::SemAcessoNivel);
        return -1;
    }
    logImportacao.clear();
    inicia();
    // The merge values are cleared on every exit, including an AppError from a once-only
    // statement.
    auto fim = qScopeGuard([] { mescla.limpa(); });
    const Definicao d = definicao(id);
    const auto lida = leOrigem(d);
    if (!lida)
        return -1;
    const ArquivoTabela& tabela = *lida;
    // Once-only statements take the first record's values, bound as every record's are; not counted.
    for (int i = 0; i < 3; ++i)
        if (d.tipos[i] == 0 && !d.comandos[i].trimmed().isEmpty())
            ComandoImportacao(banco(), mescla, d.comandos[i]).executa();
    // When every kind is null, no statement ran; the source was still read, and 1 is returned
    // without offering the log.
    if (d.tipos[0] < 0 && d.tipos[1] < 0 && d.tipos[2] < 0)
        return 1;
    const int contagem = executaRegistros(d, tabela);
    // The log question comes only after all batches are committed.
    salvaLog();
    return contagem;
}

// The first parameter is ignored.
bool ValidaConsultaImportacao(int, const QString& descritor, const QString& consultaOrigem, bool copia,
                              const QString& comando, const QString& conferencia) {
    UiService& ui = UiService::instance();
    inicia();
    // On exit only the source field names are cleared; the rest of the merge state stays until the
    // next inicia.
    auto fim = qScopeGuard([] { mescla.origem({}); });
    std::unique_ptr<OrigemImportacao> origem = AbreOrigem(descritor);
    if (!origem) {
        ui.informacao(QStringLiteral("Houve um erro ao conectar com a base de origem!"));
        return false;
    }
    Database& db = banco();
    QString falha;
    // Everything below runs in one transaction, so the check query and the statement change
    // nothing that lasts.
    db.beginTransaction();
    try {
        le(*origem, consultaOrigem);
        // The source is released as soon as its records are read, before any statement runs.
        origem.reset();
        if (!conferencia.trimmed().isEmpty()) {
            QStringList campos;
            QVariantList primeira;
            ComandoImportacao(db, mescla, conferencia).consulta(campos, primeira);
            mescla.conferencia(campos, primeira);
        }
        // The inner try tells a failing statement apart from a failing source read or check query,
        // each with its own title.
        try {
            // Tried as a run would run it, its values bound.
            ComandoImportacao(db, mescla, comando).executa();
            if (copia)
                QGuiApplication::clipboard()->setText(mescla.mescla(comando));
        } catch (const AppError& erro) {
            falha = QStringLiteral("Erro ao executar a validação da consulta!") + quebra +
                    MensagemImportacao::ParaUsuario(erro.message());
        }
    } catch (const AppError& erro) {
        falha = QStringLiteral("Erro ao executar a consulta de origem!") + quebra +
                MensagemImportacao::ParaUsuario(erro.message());
    }
    // Rolled back on success and on failure alike.
    db.rollback();
    if (falha.isEmpty())
        return true;
    ui.informacao(falha);
    return false;
}

void TestaConexaoOrigem(const QString& descritor, const QString& consulta, QString& erro) {
    erro.clear();
    inicia();
    try {
        std::unique_ptr<OrigemImportacao> origem = AbreOrigem(descritor);
        if (!origem)
            throw AppError(semOrigem);
        // Connects with the merged query but reads no records.
        origem->conecta(mescla.mescla(consulta));
    } catch (const AppError& falha) {
        // An error without text is reported as semOrigem, so erro is never left empty on failure.
        erro = falha.message().isEmpty() ? semOrigem : MensagemImportacao::ParaUsuario(falha.message());
    }
}

bool GeraScriptImportacao(qint64 id, const QStringList& linhas) {
    UiService& ui = UiService::instance();
    inicia();
    auto fim = qScopeGuard([] { mescla.limpa(); });
    const Definicao d = definicao(id);
    const auto lida = leOrigem(d);
    if (!lida)
        return false;
    const ArquivoTabela& tabela = *lida;
    // UTF-8 bytes of every accepted statement, each followed by a blank line, COMMIT; and another
    // blank line.
    QByteArray script;
    QStringList recusados;
    {
        // The progress display ends with this block, before the folder dialog opens.
        ProgressoExportacao progresso;
        // Each value as its place's type reads it, so that the script run later stores what the import
        // would (a date of the file never read month first). The statement's own lines end as the file's
        // do; a value's line breaks go in as they are.
        ComandoImportacao comando(banco(), mescla, linhas.join(QStringLiteral("\r\n")));
        const int total = tabela.linhas();
        for (int n = 1; n <= total; ++n) {
            progresso.passo(n, total,
                            QStringLiteral("Gerando script para o registro %1 de %2...").arg(n).arg(total));
            registro(tabela, n - 1);
            try {
                script += (terminado(comando.script()) + QStringLiteral("\r\n\r\nCOMMIT;\r\n\r\n")).toUtf8();
            } catch (const AppError& erro) {
                // A record whose statement cannot be built has no place in the script; the user learns why.
                recusados << QStringLiteral("Registro %1: %2").arg(n).arg(erro.message());
            }
        }
    }
    const auto pasta = ui.selecionarPasta(
        QStringLiteral("Selecione a pasta de destino para o arquivo de script:"), QString());
    // A cancelled choice returns false with no message; the built script is discarded.
    if (!pasta || pasta->isEmpty())
        return false;
    // The definition's description, cleaned to a plain file name, plus ".sql".
    QSaveFile arquivo(comPasta(*pasta) + FuncExportacao::NomeArquivoLimpo(d.descricao) +
                      QStringLiteral(".sql"));
    // A short write also counts as failure; QSaveFile then leaves any existing file untouched.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(script) != script.size() || !arquivo.commit()) {
        ui.informacao(QStringLiteral("Erro ao gerar o arquivo!") + quebra + arquivo.errorString());
        return false;
    }
    ui.informacao(QStringLiteral("Arquivo gerado com sucesso.") + recusadosNoScript(recusados));
    return true;
}

// Returned by reference, so callers can read or preset the folder localiza tries first.
QString& PastaOrigem() {
    return pastaOrigem;
}

QString NomeLogErros(const QDateTime& momento) {
    // The minute is written twice without padding: at 14:05 the name ends in "_14_55.txt".
    const QString minuto = QString::number(momento.time().minute());
    return QStringLiteral("Erros_importacao_") + momento.toString(QStringLiteral("dd_MM_yyyy_hh_")) + minuto +
           minuto + QStringLiteral(".txt");
}

const QStringList& LogImportacao() {
    return logImportacao;
}

} // namespace FuncImportacao
