/*
 * Builds a runnable report from its stored rows. monta reads the title and statement, loads every
 * object row and, in one query, every property. It then applies the report's own properties, adds
 * the institution header and page footer when asked, creates each object under its named parent
 * and opens the main dataset. propriedades_, pais_ and the name index nomes_ are shared by these
 * steps, so lePropriedades and registra of the report must run before any object is created. In
 * design mode (desenho_) no saved report stands in, no chained report runs and no main dataset is
 * opened. arquivoSalvo_ and mensagens_ carry results back to the caller.
 */
#include "reports/builder/ConstrutorRelatorio.h"

#include "core/app/Parametros.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Win1252.h"
#include "core/data/ConsultaLeitura.h"
#include "core/data/Database.h"
#include "core/dialogs/EsperaCancelavel.h"
#include "core/richtext/RtfMarkers.h"
#include "core/ui/UiService.h"
#include "reports/builder/FuncRelatorios.h"
#include "reports/engine/ReportLayout.h"
#include "reports/engine/SqlDataset.h"

#include <QFile>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// Property type ids as stored in relpropriedades.idtipo; how each one is handled is in
// AplicaPropriedades.
constexpr int PropriedadeSql = 35;
constexpr int PropriedadeArquivoSalvo = 50;
constexpr int PropriedadeCampoSalvo = 51;
constexpr int PropriedadeProximo = 56;

// Blob columns come back as bytes, read as UTF-8 text.
QString texto(const QVariant& valor) {
    if (valor.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(valor.toByteArray());
    return valor.toString();
}

// The driver reads each blob into a buffer of 16 KB or more; a copy of its bytes alone keeps a report of
// many properties small instead of holding that buffer for every one of them.
QByteArray bytesDe(const QVariant& valor) {
    const QByteArray bytes = valor.toByteArray();
    return bytes.isNull() ? bytes : QByteArray(bytes.constData(), bytes.size());
}

// Trimmed and compared case-insensitively: " true " counts, "1" or "S" does not.
bool verdadeiro(const QVariant& valor) {
    return texto(valor).trimmed().toUpper() == QStringLiteral("TRUE");
}

// Only containers and panels may hold other objects.
bool podeConter(const ReportNode& node) {
    return node.isContainer() || node.kind() == ObjectKind::Panel;
}

// The walk starts at node itself, so an object counts as inside itself.
bool dentroDe(const ReportNode& node, const ReportNode& ancestral) {
    for (const ReportNode* n = &node; n != nullptr; n = n->parent()) {
        if (n == &ancestral)
            return true;
    }
    return false;
}

// The printable width of the report: its paper inside the margins, in pixels.
int larguraUtil(const ReportNode& relatorio) {
    const double margens = ReportLayout::pixels(relatorio.margins.left + relatorio.margins.right);
    return int(ReportLayout::paperSize(relatorio).width() - margens);
}

} // namespace

ConstrutorRelatorio::ConstrutorRelatorio(Database& banco, bool desenho)
    : banco_(banco), desenho_(desenho), semPai_(std::make_unique<ReportNode>(ObjectKind::Report, QString())) {
    contexto_.programFolder = DM1::Caminho;
    leConfiguracao();
}

void ConstrutorRelatorio::leConfiguracao() {
    QSqlQuery q =
        banco_.exec(QStringLiteral("select nome, cnpj, usabrasao, posicaobrasao, brasao, cabecalho, "
                                   "decimalmonetario from configuracoes where modulo = ?"),
                    {DM1::Modulo});
    // Without a configuration row for the module, the institution fields stay empty and
    // moneyDecimals keeps its default.
    if (!q.next())
        return;
    nomeInstituicao_ = q.value(0).toString();
    cnpj_ = q.value(1).toString();
    usaBrasao_ = verdadeiro(q.value(2));
    posicaoBrasao_ = q.value(3).toInt();
    brasao_ = q.value(4).toByteArray();
    cabecalho_ = q.value(5).toByteArray();
    const int decimais = q.value(6).toInt();
    // A zero or negative setting falls back to 2 decimals.
    contexto_.moneyDecimals = decimais > 0 ? decimais : 2;
}

std::unique_ptr<ReportRun> ConstrutorRelatorio::monta(qint64 idRelatorio, const QString& nome) {
    QSqlQuery linha = banco_.exec(
        QStringLiteral("select titulo, sql, cabecalho from relatorios where id = ?"), {idRelatorio});
    // An unknown report id gives no run.
    if (!linha.next())
        return nullptr;
    auto run = std::make_unique<ReportRun>();
    run->title = linha.value(0).toString();
    const QString sql = texto(linha.value(1));
    const bool comCabecalho = verdadeiro(linha.value(2));
    // Without a given name, the name is derived from the title by FuncRelatorios::NomeValido.
    run->report = ReportNode::newReport(nome.isEmpty() ? FuncRelatorios::NomeValido(run->title) : nome);

    struct Objeto {
        qint64 id;
        int tipo;
        QString nome;
    };
    QList<Objeto> objetos;
    QSqlQuery q = banco_.exec(
        QStringLiteral("select id, idtipo, nome from relobjetos where idrelatorio = ? order by ordem, id"),
        {idRelatorio});
    while (q.next())
        objetos.append({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString().trimmed()});
    lePropriedades(idRelatorio);
    // The index is rebuilt for each report, and the report's own node goes in first so a later row
    // bearing its name is recognised and skipped.
    nomes_.clear();
    registra(*run->report);

    // The report's own row (the first row when there is none) says whether a saved report stands in its
    // place.
    qint64 idProprio = objetos.isEmpty() ? 0 : objetos.first().id;
    for (const Objeto& objeto : objetos) {
        if (objeto.tipo == 0) {
            idProprio = objeto.id;
            AplicaPropriedades(*run, *run->report, objeto.id);
            break;
        }
    }
    // Outside design, any property of type 50 or 51 on that row ends the build with null, whether
    // or not AplicaPropriedades found a file for arquivoSalvo_.
    if (!desenho_ && idProprio > 0 &&
        banco_
            .scalar(QStringLiteral("select first 1 id from relpropriedades where idobjeto = ? and idtipo in "
                                   "(50, 51)"),
                    {idProprio})
            .isValid())
        return nullptr;

    // The design page shows the header and the page footer where the preview prints them.
    if (comCabecalho) {
        // Added before the stored objects, so the header and footer bands come first among the
        // report's children.
        montaCabecalho(*run->report);
        montaRodape(*run->report);
    }
    // Every row passes here, the report's own too; its type 0 is skipped by CriaObjetoRelatorio.
    for (const Objeto& objeto : objetos)
        CriaObjetoRelatorio(*run, objeto.id, objeto.tipo, objeto.nome);
    // A failed or cancelled dataset gives no run, after abreDados has told the user.
    if (!desenho_ && !abreDados(*run, sql))
        return nullptr;
    return run;
}

QStringList ConstrutorRelatorio::expande(const QString& sql, bool teste) const {
    // Carriage returns are removed so a CR-LF statement splits into clean lines before parameter
    // substitution.
    QString linhas = sql;
    linhas.remove(QLatin1Char('\r'));
    return FuncDB::SubstituiParametros(linhas.split(QLatin1Char('\n')), teste);
}

bool ConstrutorRelatorio::abreDados(ReportRun& run, const QString& sql) {
    // Without a statement (or after a cancelled prompt) the report has no dataset: it prints its details
    // once, on no record.
    const QString expandido = expande(sql, false).join(QLatin1Char('\n'));
    // An empty result returns true with run.dataset left empty.
    if (expandido.trimmed().isEmpty())
        return true;
    try {
        const QSqlDatabase conexao = banco_.leitura().handle();
        auto dados = std::make_unique<SqlDataset>(conexao, expandido);
        // The cancellable wait is used only when the builder has progresso_ set and the report
        // asks for progress; cancelling it gives false.
        if (progresso_ && run.report->showProgress) {
            if (!EsperaCancelavel::executa(conexao, QStringLiteral("Aguarde, preparando o relatório..."),
                                           [&dados] { dados->open(); }))
                return false;
        } else {
            dados->open();
        }
        run.dataset = std::move(dados);
        return true;
    } catch (const AppError& erro) {
        // The report's own query: the user is told what is wrong with it, and nothing is shown.
        UiService::instance().atencao(QStringLiteral("Consulta inválida!\r\n\r\n") + erro.message());
        return false;
    }
}

void ConstrutorRelatorio::montaCabecalho(ReportNode& relatorio) {
    const int largura = larguraUtil(relatorio);
    ReportNode& banda = relatorio.add(ObjectKind::Band, QString());
    banda.bandType = BandType::Header;
    banda.autoSize = true;
    banda.borderBottom = true;
    banda.margins.bottom = 2;

    ReportNode& imagem = banda.add(ObjectKind::Image, QString());
    imagem.autoSize = true;
    imagem.left = 8;
    imagem.top = 8;
    // Without a coat of arms the image keeps 0×0, so the text starts at 8 + 0 + 12 = 20.
    imagem.width = 0;
    imagem.height = 0;
    QImage brasao;
    const bool comBrasao = usaBrasao_ && !brasao_.isEmpty() && brasao.loadFromData(brasao_);
    if (comBrasao) {
        imagem.picture = brasao_;
        imagem.width = brasao.width();
        imagem.height = brasao.height();
        // With a printable width of 700 and a 100-pixel coat of arms, position 1 centres it at 300
        // and position 2 puts it at 592; any other value leaves it at 8.
        if (posicaoBrasao_ == 1)
            imagem.left = largura / 2 - imagem.width / 2;
        else if (posicaoBrasao_ == 2)
            imagem.left = largura - imagem.width - 8;
    }

    ReportNode& rico = banda.add(ObjectKind::RichText, QString());
    rico.autoSize = true;
    // Left or no coat of arms: text to its right (100 wide gives left 120, width 568). Centred:
    // text below it at top 8 + height + 8. Right: text from 8, width 700 − 8 − 100 − 12 = 580.
    if (!comBrasao || posicaoBrasao_ == 0 || (posicaoBrasao_ != 1 && posicaoBrasao_ != 2)) {
        rico.top = imagem.top;
        rico.left = imagem.left + imagem.width + 12;
        rico.width = largura - rico.left - 12;
    } else if (posicaoBrasao_ == 1) {
        rico.top = imagem.top + imagem.height + 8;
        rico.left = 8;
        rico.width = largura - 8 - 8;
    } else {
        rico.top = imagem.top;
        rico.left = 8;
        rico.width = largura - 8 - imagem.width - 12;
    }
    // The name and the CNPJ go in as rich-text characters, so that braces, backslashes and accents in them
    // keep the header valid.
    if (!cabecalho_.isEmpty()) {
        const QByteArray rtf =
            RtfMarkers::replace(cabecalho_, {{QStringLiteral("<NomeInstituicao>"), nomeInstituicao_},
                                             {QStringLiteral("<CNPJInstituicao>"), cnpj_}});
        // The stored header is Windows-1252 bytes, turned into Unicode only after the markers are
        // replaced.
        rico.lines = Win1252::toUnicode(rtf);
    }
}

void ConstrutorRelatorio::montaRodape(ReportNode& relatorio) {
    const int largura = larguraUtil(relatorio);
    ReportNode& banda = relatorio.add(ObjectKind::Band, QString());
    banda.bandType = BandType::Footer;
    banda.autoSize = true;
    banda.borderTop = true;
    ReportNode& pagina = banda.add(ObjectKind::SystemInfo, QString());
    pagina.fontSettings.family = QStringLiteral("Courier New");
    pagina.fontSettings.pointSize = 8;
    pagina.alignment = Qt::AlignRight;
    pagina.autoSize = false;
    pagina.width = 150;
    pagina.top = 8;
    // With a printable width of 700 the 150-wide page number starts at 542, ending 8 pixels before
    // the margin.
    pagina.left = largura - pagina.width - 8;
    pagina.info = InfoKind::PagePreview;
    pagina.text = QStringLiteral("Página # de #");
}

// Every property of the report's objects in one read, each object's in the order they apply; the parent
// property apart.
void ConstrutorRelatorio::lePropriedades(qint64 idRelatorio) {
    // Both maps are cleared so properties of an earlier report never carry over.
    propriedades_.clear();
    pais_.clear();
    QSqlQuery q = banco_.exec(
        QStringLiteral(
            "select p.idobjeto, p.idtipo, p.valor from relpropriedades p join relobjetos o on o.id "
            "= p.idobjeto left join reltipopropriedade t on t.id = p.idtipo where o.idrelatorio = ? "
            "order by p.idobjeto, t.ordem, p.idtipo, p.id"),
        {idRelatorio});
    while (q.next()) {
        const qint64 objeto = q.value(0).toLongLong();
        const int tipo = q.value(1).toInt();
        // Only the first parent row of an object in the query's order is kept; later ones are
        // ignored.
        if (tipo != ReportProperties::ParentProperty)
            propriedades_[objeto].append({tipo, bytesDe(q.value(2))});
        else if (!pais_.contains(objeto))
            pais_.insert(objeto, texto(q.value(2)).trimmed());
    }
}

void ConstrutorRelatorio::registra(ReportNode& objeto) {
    // The first object of a name wins the index, and unnamed objects are never indexed.
    if (!objeto.name().isEmpty() && !nomes_.contains(objeto.name().toCaseFolded()))
        nomes_.insert(objeto.name().toCaseFolded(), &objeto);
}

// Names are compared without regard to case; a name is one object (a later row of it takes the same one).
ReportNode* ConstrutorRelatorio::procura(const QString& nome) const {
    return nome.isEmpty() ? nullptr : nomes_.value(nome.toCaseFolded(), nullptr);
}

ReportNode& ConstrutorRelatorio::pai(const ReportRun& run, qint64 idObjeto) {
    const QString nome = pais_.value(idObjeto);
    // An object with no parent row goes straight under the report.
    if (nome.isEmpty())
        return *run.report;
    ReportNode* achado = procura(nome);
    // A parent that is not there, or that can hold nothing, leaves the object out of the report.
    return achado != nullptr && podeConter(*achado) ? *achado : *semPai_;
}

void ConstrutorRelatorio::CriaObjetoRelatorio(ReportRun& run, qint64 idObjeto, int tipo,
                                              const QString& nome) {
    // Only kinds from 1 to DataBarcode become objects; the report's row (0) and unknown kinds are
    // skipped.
    if (tipo <= 0 || tipo > int(ObjectKind::DataBarcode))
        return;
    ReportNode* objeto = procura(nome);
    // A row bearing the report's own name is ignored, properties and all.
    if (objeto != nullptr && objeto->kind() == ObjectKind::Report)
        return;
    ReportNode& destino = pai(run, idObjeto);
    if (objeto == nullptr) {
        objeto = &destino.add(ObjectKind(tipo), nome);
        registra(*objeto);
    } else if (!dentroDe(destino, *objeto)) {
        // An object of a name already taken is the same object: it moves to its parent and takes the
        // properties of the later row.
        destino.adopt(*objeto);
    }
    AplicaPropriedades(run, *objeto, idObjeto);
}

void ConstrutorRelatorio::AplicaPropriedades(ReportRun& run, ReportNode& objeto, qint64 idObjeto) {
    // A copy, so the loop is independent of the map while it runs.
    const QList<std::pair<int, QByteArray>> propriedades = propriedades_.value(idObjeto);
    for (const auto& [propriedade, valor] : propriedades) {
        try {
            // A sub-detail's statement opens its dataset instead of going through
            // ReportProperties.
            if (propriedade == PropriedadeSql && objeto.kind() == ObjectKind::SubDetail) {
                abreSubDetalhe(run, objeto, QString::fromUtf8(valor));
                continue;
            }
            if (objeto.kind() == ObjectKind::Report) {
                // The designer shows the objects of the report: no saved report in its place, no chained
                // report.
                if (desenho_ && (propriedade == PropriedadeArquivoSalvo ||
                                 propriedade == PropriedadeCampoSalvo || propriedade == PropriedadeProximo))
                    continue;
                // An existing file stops the rest of the report's properties; with no file the
                // next test still returns, so after type 50 or 51 no later report property
                // applies.
                if (propriedade == PropriedadeArquivoSalvo && mostraArquivoSalvo(QString::fromUtf8(valor)))
                    return;
                if (propriedade == PropriedadeCampoSalvo &&
                    mostraRelatorioDoCampo(idObjeto, QString::fromUtf8(valor).trimmed()))
                    return;
                if (propriedade == PropriedadeArquivoSalvo || propriedade == PropriedadeCampoSalvo)
                    return;
            }
            const ReportProperties::Result resultado =
                ReportProperties::apply(objeto, propriedade, valor, contexto_);
            if (resultado.outcome == ReportProperties::Outcome::Failed && !resultado.message.isEmpty() &&
                !(desenho_ && propriedade == 59))
                UiService::instance().informacao(resultado.message);
            // A chained report's property is the last one applied to the report.
            if (propriedade == PropriedadeProximo && objeto.kind() == ObjectKind::Report)
                return;
        } catch (const std::exception&) {
            // A property that cannot be applied is left out; the others still apply.
        }
    }
}

void ConstrutorRelatorio::abreSubDetalhe(ReportRun& run, ReportNode& subDetalhe, const QString& sql) {
    const QString expandido = expande(sql, desenho_).join(QLatin1Char('\n'));
    subDetalhe.sql = expandido;
    // A dataset on an empty connection, so the sub-detail has an entry even when its statement is
    // empty or fails.
    auto dados = std::make_unique<SqlDataset>(QSqlDatabase(), expandido);
    if (!expandido.trimmed().isEmpty()) {
        try {
            dados = std::make_unique<SqlDataset>(banco_.leitura().handle(), expandido);
            dados->open();
        } catch (const AppError& erro) {
            // The report still prints, without the rows of this sub-detail.
            mensagens_ << erro.message();
        }
    }
    // An object named twice keeps one entry: its rows are replaced rather than added again.
    for (auto& [node, rows] : run.subDetails) {
        if (node == &subDetalhe) {
            rows = std::move(dados);
            return;
        }
    }
    run.subDetails.emplace_back(&subDetalhe, std::move(dados));
}

bool ConstrutorRelatorio::mostraArquivoSalvo(const QString& arquivo) {
    // A missing file gives false, with no message.
    if (!QFile::exists(arquivo))
        return false;
    arquivoSalvo_ = arquivo;
    return true;
}

// Runs the report's own statement read-only, takes the first row's column named campo (any case),
// writes its bytes to __temp.rpt in the program folder and hands that file to mostraArquivoSalvo.
bool ConstrutorRelatorio::mostraRelatorioDoCampo(qint64 idObjeto, const QString& campo) {
    try {
        const QVariant sql = banco_.scalar(QStringLiteral("select sql from relatorios where id = (select "
                                                          "idrelatorio from relobjetos where id = ?)"),
                                           {idObjeto});
        if (sql.isNull())
            return false;
        const QString expandido = expande(texto(sql), false).join(QLatin1Char('\n'));
        if (expandido.trimmed().isEmpty())
            return false;
        ConsultaLeitura q(banco_.leitura(), expandido, ConsultaLeitura::Comandos::SoConsultas);
        // A statement with no rows gives false with no message.
        if (!q.proxima())
            return false;
        int coluna = -1;
        for (int i = 0; i < q.campos().size() && coluna < 0; ++i)
            if (q.campos().at(i).nome.compare(campo, Qt::CaseInsensitive) == 0)
                coluna = i;
        // A missing column or a failed write ends in the message of the catch below.
        if (coluna < 0)
            throw AppError(QStringLiteral("Campo não encontrado: %1").arg(campo));
        const QString arquivo = DM1::Caminho + QStringLiteral("__temp.rpt");
        QFile saida(arquivo);
        // Truncate drops the bytes of an earlier, longer temporary report.
        if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            saida.write(q.valor(coluna).toByteArray()) < 0)
            throw AppError(saida.errorString());
        saida.close();
        return mostraArquivoSalvo(arquivo);
    } catch (const std::exception& erro) {
        UiService::instance().informacao(
            QStringLiteral("Não foi possível carregar o relatório! Verifique se o relatório foi criado "
                           "anteriormente.\r\n\r\n") +
            QString::fromUtf8(erro.what()));
        return false;
    }
}
