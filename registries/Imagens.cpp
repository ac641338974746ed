/*
 * Shows and keeps the pictures of one owner record, one at a time, in the owner's own table. The
 * constructor builds the label, the picture box and the buttons and wires them to the slots. abre
 * stores the owner's id and relista fills lista_ with the ids of its pictures. vaiPara sets
 * atual_, the row of lista_ being shown, and mostra reads and draws that picture. Adicionar and
 * Excluir write the picture and an audit row in one transaction and then relist. The callbacks
 * donoGravado, idDono and nomeDono are called without a check, so the owner's window must set them
 * before the user can add or delete.
 */
#include "registries/Imagens.h"

#include "core/base/DM1.h"
#include "core/base/Funcoes.h"
#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/data/Transaction.h"
#include "core/security/Acesso.h"
#include "core/ui/UiService.h"
#include "core/windows/ListWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The button is a child of parent, and its object name is what the page's members are found by.
QPushButton* botao(QWidget* parent, const QString& nome, const QString& texto) {
    auto* button = new QPushButton(texto, parent);
    button->setObjectName(nome);
    return button;
}

} // namespace

// Every message word starts as the same palavra; relatorio left empty means no Imprimir button.
Imagens::Dono::Dono(QString tabela, QString colunaDono, const QString& palavra, QString relatorio,
                    bool defineIDRef)
    : tabela(std::move(tabela)), colunaDono(std::move(colunaDono)), relatorio(std::move(relatorio)),
      defineIDRef(defineIDRef), palavraNovo(palavra), palavraTamanho(palavra), palavraCadastrou(palavra),
      palavraPergunta(palavra), palavraExcluiu(palavra) {
}

Imagens::Imagens(Dono dono, QWidget* parent)
    : QWidget(parent), Label1(new QLabel(this)), Image1(new QLabel(this)), dono_(std::move(dono)),
      lista_(new ListModel(this)) {
    setObjectName(QStringLiteral("Imagens"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    // The fixed box size is what mostra scales each picture to.
    Image1->setFixedSize(480, 360);
    Image1->setFrameShape(QFrame::StyledPanel);
    ButtonAdicionar = botao(this, QStringLiteral("ButtonAdicionar"), QStringLiteral("Adicionar"));
    ButtonExcluir = botao(this, QStringLiteral("ButtonExcluir"), QStringLiteral("Excluir"));
    ButtonAnterior = botao(this, QStringLiteral("ButtonAnterior"), QStringLiteral("Anterior"));
    ButtonProxima = botao(this, QStringLiteral("ButtonProxima"), QStringLiteral("Próxima"));

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton* button : {ButtonAdicionar, ButtonExcluir, ButtonAnterior, ButtonProxima})
        botoes->addWidget(button);
    // Without a report ButtonImprimir stays nullptr, so any code using it must check first.
    if (!dono_.relatorio.isEmpty()) {
        ButtonImprimir = botao(this, QStringLiteral("ButtonImprimir"), QStringLiteral("Imprimir"));
        botoes->addWidget(ButtonImprimir);
        connect(ButtonImprimir, &QPushButton::clicked, this, &Imagens::Imprimir);
    }
    botoes->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Image1, 1, Qt::AlignCenter);
    layout->addLayout(botoes);

    connect(ButtonAdicionar, &QPushButton::clicked, this, &Imagens::Adicionar);
    connect(ButtonExcluir, &QPushButton::clicked, this, &Imagens::Excluir);
    connect(ButtonAnterior, &QPushButton::clicked, this, &Imagens::Anterior);
    connect(ButtonProxima, &QPushButton::clicked, this, &Imagens::Proxima);
    // Before abre the list is not open and atual_ is -1, so the label reads "Imagem 0 de 0" and,
    // with defineIDRef set, IDRef is set to 0.
    mostra();
}

void Imagens::avisaDonoNovo() const {
    UiService::instance().informacao(QStringLiteral("É necessário confirmar o cadastro do ") +
                                     dono_.palavraNovo + QStringLiteral(" antes de adicionar imagens!"));
}

void Imagens::abre(qint64 idDono) {
    // idDono_ is the parameter of relista's query; for an owner not yet stored it is 0 and the
    // list comes back empty.
    idDono_ = idDono;
    relista(0);
}

void Imagens::relista(qint64 idImagem) {
    // Only the ids: a picture is read when it is shown.
    lista_->open(Database::principal(),
                 QStringLiteral("select id from ") + dono_.tabela + QStringLiteral(" where ") +
                     dono_.colunaDono + QStringLiteral(" = ? order by id"),
                 {idDono_});
    // locate gives a negative row when the id is not listed. After adding id 42 as the third
    // picture the page shows row 2; with idImagem 0 it shows row 0, or nothing (-1) when the owner
    // has no pictures.
    const int linha = idImagem > 0 ? lista_->locate(QStringLiteral("id"), idImagem) : -1;
    vaiPara(linha >= 0 ? linha : (lista_->hasRows() ? 0 : -1));
}

qint64 Imagens::imagemAtual() const {
    // The id is read from lista_ at atual_, so it is 0 whenever no row is shown.
    return atual_ >= 0 ? lista_->value(atual_, QStringLiteral("id")).toLongLong() : 0;
}

void Imagens::vaiPara(int linha) {
    atual_ = linha;
    mostra();
}

void Imagens::mostra() {
    // Cleared first, so a stored picture that cannot be decoded leaves the box empty instead of
    // showing the previous one.
    Image1->clear();
    const qint64 id = imagemAtual();
    if (id > 0) {
        // Each picture's bytes are read only when it is shown, one query per move.
        const QByteArray imagem = Database::principal()
                                      .scalar(QStringLiteral("select imagem from ") + dono_.tabela +
                                                  QStringLiteral(" where id = ?"),
                                              {id})
                                      .toByteArray();
        QPixmap quadro;
        // KeepAspectRatio fits the picture inside 480×360: a 1200×600 picture is drawn at 480×240.
        if (quadro.loadFromData(imagem))
            Image1->setPixmap(quadro.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // The count is taken only from an open list, so a page never opened shows 0.
    const int total = lista_->isOpen() ? lista_->count() : 0;
    Label1->setText(QStringLiteral("Imagem %1 de %2").arg(atual_ + 1).arg(total));
    // IDRef follows every move, so a report run afterwards sees the current picture's id, or 0
    // with none.
    if (dono_.defineIDRef)
        DM1::IDRef = id;
}

bool Imagens::confirmaTamanho(const QString& arquivo, qint64 tamanho) const {
    // The size is shown in whole kilobytes by integer division: 307200 bytes reads "300kb".
    const QString pergunta =
        QStringLiteral("ATENÇÃO: um arquivo de imagem de um ") + dono_.palavraTamanho +
        QStringLiteral(" não deve ter um tamanho que comprometa o desempenho do banco de dados! Um tamanho "
                       "adequado seria de no máximo 200kb, no entanto, o arquivo \"") +
        arquivo + QStringLiteral("\" tem ") + QString::number(tamanho / 1024) +
        QStringLiteral("kb! Opte por arquivos compactados como dos tipos JPG ou JPEG!\r\n\r\n"
                       "Continuar com o arquivo de imagem selecionado?");
    // No is the default, so Enter keeps the file out.
    return UiService::instance().confirmacao(pergunta, UiService::Resposta::Nao) == UiService::Resposta::Sim;
}

void Imagens::recusaArquivo(const QString& arquivo) const {
    UiService::instance().informacao(QStringLiteral("ATENÇÃO: o arquivo \"") + arquivo +
                                     QStringLiteral("\" não é uma imagem válida! Escolha um arquivo de "
                                                    "imagem JPG, JPEG ou BMP."));
}

void Imagens::Adicionar() {
    // donoGravado may store the owner first; when it answers false nothing is asked or written.
    if (!donoGravado())
        return;
    // The filter is in "description|pattern" pairs, and the dialog starts in the program folder;
    // no value means the user cancelled.
    const std::optional<QString> arquivo = UiService::instance().abrirArquivo(
        QStringLiteral("Localizar imagem"),
        QStringLiteral("JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp"),
        DM1::Caminho);
    if (!arquivo)
        return;
    // The header first, so that a file of another kind is refused before the size question.
    if (!QImageReader(*arquivo).canRead()) {
        recusaArquivo(*arquivo);
        return;
    }
    const qint64 tamanho = Funcoes::TamanhoArquivo(*arquivo);
    // tamanhoAdequado is 200 × 1024 bytes; a file of exactly 204800 bytes passes without the
    // question, since the test is strictly greater.
    if (tamanho > tamanhoAdequado && !confirmaTamanho(*arquivo, tamanho))
        return;
    QFile file(*arquivo);
    if (!file.open(QIODevice::ReadOnly)) {
        UiService::instance().erro(QStringLiteral("Não foi possível ler o arquivo \"") + *arquivo +
                                   QStringLiteral("\"!"));
        return;
    }
    const QByteArray imagem = file.readAll();
    // A picture cut short has a sound header but nothing to show.
    if (QImage::fromData(imagem).isNull()) {
        recusaArquivo(*arquivo);
        return;
    }
    const QString sufixo = QFileInfo(*arquivo).suffix();
    // The extension with its point, as long as the column takes.
    const QString ext = sufixo.isEmpty() ? QString() : (QLatin1Char('.') + sufixo).left(10);
    Database& db = Database::principal();
    // The insert and the audit row are committed together, only after both have been written.
    Transaction transacao(db);
    // returning id hands back the new row's id, so relista can show the picture just added.
    const qint64 id =
        db.scalar(QStringLiteral("insert into ") + dono_.tabela + QStringLiteral(" (") + dono_.colunaDono +
                      QStringLiteral(", imagem, ext) values (?, ?, ?) returning id"),
                  {idDono(), imagem, ext})
            .toLongLong();
    Acesso::GravaAcesso(QStringLiteral("Cadastrou imagem para o ") + dono_.palavraCadastrou +
                        QStringLiteral(" \"") + nomeDono() + QLatin1Char('"'));
    transacao.commit();
    relista(id);
}

void Imagens::Excluir() {
    // Nothing to delete when no picture is shown.
    if (imagemAtual() <= 0)
        return;
    if (UiService::instance().confirmacao(QStringLiteral("Confirma a exclusão da imagem do ") +
                                              dono_.palavraPergunta + QLatin1Char('?'),
                                          UiService::Resposta::Nao) != UiService::Resposta::Sim)
        return;
    // The row is kept before relista(0) moves the page back to the first picture.
    const int linha = atual_;
    Database& db = Database::principal();
    Transaction transacao(db);
    db.exec(QStringLiteral("delete from ") + dono_.tabela + QStringLiteral(" where id = ?"), {imagemAtual()});
    Acesso::GravaAcesso(QStringLiteral("Excluiu imagem do ") + dono_.palavraExcluiu + QStringLiteral(" \"") +
                        nomeDono() + QLatin1Char('"'));
    transacao.commit();
    relista(0);
    // The picture that took its place, or the last one.
    if (lista_->hasRows())
        vaiPara(qMin(linha, lista_->count() - 1));
}

void Imagens::Anterior() {
    // At the first picture or with none shown (-1) the button does nothing.
    if (atual_ > 0)
        vaiPara(atual_ - 1);
}

void Imagens::Proxima() {
    // The atual_ >= 0 test keeps an empty list from moving to row 0.
    if (atual_ >= 0 && atual_ + 1 < lista_->count())
        vaiPara(atual_ + 1);
}

void Imagens::Imprimir() {
    if (imagemAtual() <= 0)
        return;
    // An unset runReport, or one that answers false, ends in the "not found" message.
    const bool impresso = ListWindow::runReport && ListWindow::runReport(dono_.relatorio);
    if (!impresso)
        UiService::instance().informacao(QStringLiteral("ATENÇÃO: o relatório \"") + dono_.relatorio +
                                         QStringLiteral("\" não foi encontrado! Verifique sua existência no "
                                                        "gerador de relatório!"));
}
