#include "core/windows/EditWindow.h"

#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/ClientTransaction.h"
#include "core/data/Database.h"
#include "core/data/KeptReadTransaction.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/data/Transaction.h"
#include "core/security/Acesso.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/HeadingPanel.h"
#include "core/ui/KeyNavigation.h"
#include "core/ui/UiService.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

EditWindow::EditWindow(const QString& name, const QString& caption, const QString& table, QWidget* parent)
    : QDialog(parent), Panel1(new HeadingPanel(caption + QStringLiteral("..."), this)),
      Button1(new QPushButton(QStringLiteral("Confirma"), this)),
      Button2(new QPushButton(QStringLiteral("Cancela"), this)), table_(table),
      editor_(new RecordEditor(Database::principal(), table)), fields_(new FieldBinder(*editor_, this)),
      body_(new QWidget(this)) {
    setObjectName(name);
    setWindowTitle(caption);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(body_, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &EditWindow::Button2Click);
}

EditWindow::~EditWindow() {
    delete editor_;
}

void EditWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    static const char* installed = "keyNavigation";
    if (!property(installed).toBool()) {
        // Installed once the registry has laid out its fields.
        KeyNavigation::install(this);
        setProperty(installed, true);
    }
    fields_->load();
    for (LookupEdit* lookup : lookups_)
        lookup->display();
    prepare();
}

void EditWindow::setTable(const QString& table) {
    editor_->setTable(table);
    table_ = table;
}

QLineEdit* EditWindow::lineEdit(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent != nullptr ? parent : body_);
    edit->setObjectName(name);
    return edit;
}

QToolButton* EditWindow::lookupButton(const QString& name, const QString& hint, QWidget* parent) {
    auto* button = new QToolButton(parent != nullptr ? parent : body_);
    button->setObjectName(name);
    button->setText(QStringLiteral("..."));
    button->setToolTip(hint);
    // Reached by the mouse; the keyboard opens the look-up from its edit.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

LookupEdit& EditWindow::addLookup(QLineEdit* edit, QToolButton* search,
                                  const LookupEdit::Definition& definition) {
    lookups_.append(new LookupEdit(*editor_, edit, search, definition, this));
    return *lookups_.last();
}

QString EditWindow::trimmed(const QString& column) {
    const QString text = editor_->value(column).toString();
    const QString trimmedText = text.trimmed();
    if (trimmedText != text)
        editor_->setValue(column, trimmedText.isEmpty() ? QVariant() : QVariant(trimmedText));
    return trimmedText;
}

bool EditWindow::fail(const QString& message, QWidget* focus) const {
    UiService::instance().informacao(message);
    if (focus != nullptr)
        focus->setFocus();
    return false;
}

QVariant EditWindow::findOther(const QString& select, const QVariantList& params) const {
    QString sql = select;
    QVariantList values = params;
    if (editor_->isEdit()) {
        sql += QStringLiteral(" and id <> ?");
        values << editor_->id();
    }
    Database& db = Database::principal();
    // Outside a transaction the check reads what is committed through a statement kept on the
    // connection; inside one it also sees what that transaction wrote.
    if (!db.inTransaction() && ClientTransaction::current(db) == nullptr)
        return KeptReadTransaction::scalar(db, sql, values);
    return db.scalar(sql, values);
}

bool EditWindow::save() {
    if (editor_->state() == RecordEditor::State::Browse)
        editor_->edit();
    if (!fields_->store() || !validate())
        return false;
    setFixedColumns();
    // Read before the save begins: the text may name other rows, which the save does not read.
    const QString textoAntes = saveAudited_ && !auditAfterPost_ ? auditText() : QString();
    qint64 id = 0;
    const auto grava = [&] {
        if (saveAudited_ && !auditAfterPost_)
            Acesso::GravaAcesso(textoAntes, editor_, auditTable_.isEmpty() ? table_ : auditTable_);
        id = editor_->post();
        if (saveAudited_ && auditAfterPost_)
            Acesso::GravaAcesso(auditText());
        afterPost();
    };
    try {
        Database& db = Database::principal();
        // A save of its own holds its transaction by its handle: its statements stay prepared from one
        // save to the next, and a refused commit is reported and rolled back. Inside a transaction of the
        // driver it joins that one.
        if (db.inTransaction()) {
            Transaction transaction(db);
            grava();
            transaction.commit();
        } else if (!gravaEsperando(db, grava)) {
            return false;
        }
    } catch (AppError& erro) {
        if (std::any_of(uniqueKeys_.begin(), uniqueKeys_.end(),
                        [&erro](const QString& key) { return Database::isUniqueViolation(erro, key); })) {
            validate();
            return false;
        }
        erro.paraUsuario();
        throw;
    }
    fields_->load();
    notifySaved(id);
    afterSave();
    return true;
}

bool EditWindow::gravaEsperando(Database& db, const std::function<void()>& grava) {
    // Another terminal's unfinished change of the same row: the save waits for it a bounded time, under
    // the wait cursor, and runs again after each conflict, as the postings do; a row still held then is
    // told, and the window keeps what was typed. The engine tells a wait that ran out and the other's
    // commit alike (an update conflict), so the time spent bounds the attempts.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    QElapsedTimer espera;
    espera.start();
    for (;;) {
        try {
            const int restante = esperaBloqueio - int(espera.elapsed() / 1000);
            ClientTransaction transaction(db, qMax(restante, 1));
            grava();
            transaction.commit();
            return true;
        } catch (const AppError& erro) {
            if (!Database::isConflict(erro))
                throw;
            if (espera.elapsed() < esperaBloqueio * 1000)
                continue;
            cursor.dismiss();
            QApplication::restoreOverrideCursor();
            UiService::instance().informacao(
                QStringLiteral("Outro terminal está alterando este mesmo registro. Aguarde um instante e "
                               "confirme novamente."));
            return false;
        }
    }
}

void EditWindow::Button1Click() {
    if (!save())
        return;
    DM1::Cancelou = false;
    accept();
}

void EditWindow::Button2Click() {
    DM1::Cancelou = true;
    reject();
}

void EditWindow::done(int result) {
    editor_->cancel();
    fechaListas();
    QDialog::done(result);
}

void EditWindow::fechaListas() {
    // An open list holds the transaction the driver started for its statement, which holds back the
    // cleanup of old row versions on the shared database: a window opens its lists again as it shows.
    // They are its own, or the models of its grids.
    QList<ListModel*> listas = findChildren<ListModel*>();
    for (const QAbstractItemView* grade : findChildren<QAbstractItemView*>()) {
        QAbstractItemModel* modelo = grade->model();
        while (auto* proxy = qobject_cast<QAbstractProxyModel*>(modelo))
            modelo = proxy->sourceModel();
        if (auto* lista = qobject_cast<ListModel*>(modelo))
            listas << lista;
    }
    for (ListModel* lista : listas)
        lista->close();
}
