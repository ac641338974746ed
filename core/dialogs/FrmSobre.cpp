/*
 * Builds the about box: a 64 by 64 icon beside a bold title, a version line and two link-styled
 * labels on a white panel, with an OK button below. The title, icon and version are read at each
 * show, not at construction. They come from DM1::Titulo, the application's window icon and the
 * version data of the running executable. The links are plain labels: the dialog filters their
 * events and hands the address to Shell::abre on a left-button release.
 */
#include "core/dialogs/FrmSobre.h"

#include "core/base/DM1.h"
#include "core/base/Funcoes.h"
#include "core/platform/Shell.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

const QString TFrmSobre::site = QStringLiteral("https://www.vornsistemas.com.br");
const QString TFrmSobre::emailSuporte = QStringLiteral("suporte@vornsistemas.com.br");

TFrmSobre::TFrmSobre(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSobre"));
    setWindowTitle(QStringLiteral("Sobre"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(64, 64);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont titulo = Label1->font();
    titulo.setBold(true);
    // Half again the label's default size: a 10-point font becomes 15 points.
    titulo.setPointSizeF(titulo.pointSizeF() * 1.5);
    Label1->setFont(titulo);
    // This text stays whenever the version data cannot be read or has fewer than three entries.
    Label4 = new QLabel(QStringLiteral("Versão"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label5 = link(QStringLiteral("Label5"), site);
    Label6 = link(QStringLiteral("Label6"), emailSuporte);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);

    auto* textos = new QVBoxLayout;
    textos->addWidget(Label1);
    textos->addWidget(Label4);
    textos->addSpacing(12);
    textos->addWidget(Label5);
    textos->addWidget(Label6);
    auto* painel = new QWidget(this);
    // Without auto-fill, the white Window color of the palette would not be painted behind the
    // panel.
    painel->setAutoFillBackground(true);
    QPalette branco = painel->palette();
    branco.setColor(QPalette::Window, Qt::white);
    painel->setPalette(branco);
    auto* conteudo = new QHBoxLayout(painel);
    conteudo->addWidget(Image1, 0, Qt::AlignTop);
    conteudo->addLayout(textos);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(painel);
    layout->addLayout(botoes);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

// The blue text and the hand cursor only make the label look like a link; installing this dialog
// as its event filter is what lets eventFilter react to clicks on it.
QLabel* TFrmSobre::link(const QString& nome, const QString& texto) {
    auto* rotulo = new QLabel(texto, this);
    rotulo->setObjectName(nome);
    QPalette azul = rotulo->palette();
    azul.setColor(QPalette::WindowText, Qt::blue);
    rotulo->setPalette(azul);
    rotulo->setCursor(Qt::PointingHandCursor);
    rotulo->installEventFilter(this);
    return rotulo;
}

void TFrmSobre::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Label1->setText(DM1::Titulo);
    const QIcon icone = QApplication::windowIcon();
    // A null icon gives an empty pixmap, so the label shows nothing rather than an earlier image.
    Image1->setPixmap(icone.isNull() ? QPixmap() : icone.pixmap(64, 64));
    QStringList versao;
    if (Funcoes::InfoVersao(QCoreApplication::applicationFilePath(), versao) && versao.size() > 2)
        Label4->setText(versao.at(2));
    Button1->setFocus();
}

bool TFrmSobre::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        if (objeto == Label5) {
            Shell::abre(QUrl(site));
            // Consumed, so the label itself does not see the release.
            return true;
        }
        if (objeto == Label6) {
            Shell::abre(QUrl(QStringLiteral("mailto:") + emailSuporte));
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
