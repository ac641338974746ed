/*
 * Routes key presses in a window's observed grids to the registry's single FrmLocReg box. A key
 * goes first to the box when the box shows on that grid; otherwise one plain letter or digit
 * reopens the box on that grid. The box is found only while it is the window's direct child, and
 * it is reparented away when the window hides.
 */
#include "core/windows/LocalizaGrade.h"

#include "core/data/ListModel.h"
#include "core/dialogs/FrmLocReg.h"
#include "core/ui/WindowRegistry.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

LocalizaGrade::LocalizaGrade(QWidget* janela) : QObject(janela), janela_(janela) {
    janela_->installEventFilter(this);
}

LocalizaGrade::~LocalizaGrade() {
    // The box belongs to the window registry: it must not go with the window.
    solta();
}

void LocalizaGrade::observa(QTableView* grade, ListModel* lista) {
    grades_.insert(grade, lista);
    grade->installEventFilter(this);
}

TFrmLocReg* LocalizaGrade::caixa() const {
    return janela_->findChild<TFrmLocReg*>(QString(), Qt::FindDirectChildrenOnly);
}

// A box that is still showing, perhaps on another grid, is rejected first. setParent resets the
// window flags unless they are given, so passing the current ones keeps the box its own window.
void LocalizaGrade::abre(QTableView* grade, ListModel* lista, const QString& texto) {
    auto& box = WindowRegistry::instance().get<TFrmLocReg>(QStringLiteral("FrmLocReg"));
    if (box.isVisible())
        box.reject();
    // A child of this window while it shows, so that this modal window does not block it.
    if (box.parentWidget() != janela_)
        box.setParent(janela_, box.windowFlags());
    box.Consulta = lista;
    box.Grade = grade;
    box.TextoInicial = texto;
    box.show();
}

bool LocalizaGrade::continua(QTableView* grade, const QKeyEvent* tecla) {
    TFrmLocReg* box = caixa();
    if (box == nullptr || !box->isVisible() || box->Grade != grade)
        return false;
    if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
        box->accept();
        return true;
    }
    const QString texto = tecla->text();
    // Writing means printable text without Ctrl or Alt: Shift+a gives "A" and counts, Ctrl+F does
    // not; arrows return false and stay with the grid.
    const bool escrita = !texto.isEmpty() && texto.at(0).isPrint() &&
                         (tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (!escrita && tecla->key() != Qt::Key_Backspace)
        return false;
    QKeyEvent copia(tecla->type(), tecla->key(), tecla->modifiers(), texto);
    QCoreApplication::sendEvent(box->Edit1, &copia);
    return true;
}

bool LocalizaGrade::fecha() {
    TFrmLocReg* box = caixa();
    if (box == nullptr || !box->isVisible())
        return false;
    box->reject();
    return true;
}

void LocalizaGrade::solta() {
    TFrmLocReg* box = caixa();
    if (box == nullptr)
        return;
    if (box->isVisible())
        box->reject();
    // With no parent, the box is not deleted along with the window's children.
    box->setParent(nullptr, box->windowFlags());
}

bool LocalizaGrade::eventFilter(QObject* watched, QEvent* event) {
    if (watched == janela_) {
        if (event->type() == QEvent::Hide && !event->spontaneous())
            solta();
        return false;
    }
    auto* grade = qobject_cast<QTableView*>(watched);
    if (grade == nullptr || event->type() != QEvent::KeyPress || !grades_.contains(grade))
        return false;
    const auto* tecla = static_cast<QKeyEvent*>(event);
    if (continua(grade, tecla))
        return true;
    if (tecla->key() == Qt::Key_Delete && (tecla->modifiers() & Qt::ControlModifier))
        return true;
    const QString texto = tecla->text();
    // Exactly one letter or digit opens the box: "5" opens it with "5", while "-" or a space goes
    // on to the grid.
    if (texto.size() == 1 && texto.at(0).isLetterOrNumber() &&
        (tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
        abre(grade, grades_.value(grade), texto);
        return true;
    }
    return false;
}
