/*
 * Builds the start-up splash window at a fixed 373 by 124 size. It holds a painted title picture,
 * a progress bar under it, and a hidden label laid over the picture for database waits. The
 * constructor ends by calling FormCreate, so the single-instance check runs as soon as the splash
 * exists. The start-up code then calls CriaForm once for each window it creates; each call
 * advances the bar one step before running the creation callback. EsperaBanco shows or hides the
 * waiting text.
 */
#include "core/app/FrmInicial.h"

#include "core/app/Aplicacao.h"
#include "core/base/Programa.h"
#include "core/data/ConnectionSettings.h"
#include "core/platform/InstanciaUnica.h"
#include "core/ui/UiService.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>

// With CustomizeWindowHint, only the title and system-menu hints are asked for, so the default
// minimise and maximise buttons are left out.
TFrmInicial::TFrmInicial(const Programa& programa, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
      Image1(new QLabel(this)), Barra(new QProgressBar(this)), Espera(new QLabel(this)) {
    setObjectName(QStringLiteral("FrmInicial"));
    setWindowTitle(QStringLiteral("Carregando sistema..."));
    // The white palette takes effect only with autofill on; it paints the strip between the
    // picture and the bar.
    setAutoFillBackground(true);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, Qt::white);
    setPalette(fundo);
    // No resizing: the picture and the bar are laid out for this size.
    setFixedSize(373, 124);

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 372, 101);
    Image1->setPixmap(imagem(programa.titulo));
    Barra->setObjectName(QStringLiteral("Barra"));
    Barra->setGeometry(2, 104, 367, 17);
    Barra->setTextVisible(false);
    // The range comes from the program; CriaForm adds one per window.
    Barra->setMaximum(programa.maximoBarra);
    Barra->setValue(0);
    Espera->setObjectName(QStringLiteral("Espera"));
    // Espera takes the picture's exact rectangle, so when shown it covers the picture without
    // moving anything else.
    Espera->setGeometry(Image1->geometry());
    // The server's name from the settings is shown as written, never drawn as markup.
    Espera->setTextFormat(Qt::PlainText);
    Espera->setAlignment(Qt::AlignCenter);
    Espera->setWordWrap(true);
    Espera->setMargin(12);
    Espera->setAutoFillBackground(true);
    Espera->hide();

    // The window is centred on the available area of its screen; the move is skipped when screen()
    // gives none.
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    FormCreate(programa);
}

void TFrmInicial::FormCreate(const Programa& programa) {
    // The lock is keyed by the program's module, so a second run of the same module fails here.
    if (!InstanciaUnica::adquire(programa.modulo)) {
        UiService::instance().informacao(QStringLiteral("O sistema já esta em execução!"));
        TAplicacao::termina();
        return;
    }
    setWindowTitle(TAplicacao::titulo());
    QDir::setCurrent(programa.pasta());
}

void TFrmInicial::CriaForm(const std::function<void()>& cria) {
    Image1->repaint();
    setWindowTitle(TAplicacao::titulo().toUpper() + QStringLiteral(" - Carregando sistema..."));
    // qMin holds the bar at its maximum when more windows are created than maximoBarra counts:
    // with a maximum of 10, an eleventh call leaves it at 10.
    Barra->setValue(qMin(Barra->value() + 1, Barra->maximum()));
    // Lets the repaint, caption and bar reach the screen before cria runs without returning to the
    // event loop.
    QCoreApplication::processEvents();
    if (cria)
        cria();
}

void TFrmInicial::EsperaBanco(bool esperando, const ConnectionSettings& conexao) {
    if (!esperando) {
        Espera->hide();
        // Cleared so that an old server name is not shown by a later wait.
        Espera->clear();
        return;
    }
    // The engine in this program waits for the locks that another process of this computer holds on the
    // database file, even one that died and was not reaped yet.
    Espera->setText(conexao.inProcess()
                        ? QStringLiteral("Aguardando a liberação do banco de dados, que ainda está preso por "
                                         "outro programa deste computador (por exemplo, um programa "
                                         "encerrado há pouco)...")
                        : QStringLiteral("Aguardando a resposta do servidor do banco de dados (") +
                              conexao.server + QStringLiteral(")..."));
    Espera->show();
    Espera->raise();
}

// Paints a white picture with an 8-pixel dark blue band on top and the title in bold 16 points,
// centred and wrapped inside an 8-pixel inset.
QPixmap TFrmInicial::imagem(const QString& titulo) {
    QPixmap figura(372, 101);
    figura.fill(Qt::white);
    QPainter pintor(&figura);
    pintor.fillRect(0, 0, 372, 8, QColor(0x1f, 0x4e, 0x79));
    QFont fonte = pintor.font();
    fonte.setPointSize(16);
    fonte.setBold(true);
    pintor.setFont(fonte);
    pintor.setPen(QColor(0x1f, 0x4e, 0x79));
    pintor.drawText(QRect(8, 12, 356, 80), Qt::AlignCenter | Qt::TextWordWrap, titulo);
    return figura;
}
