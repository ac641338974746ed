#pragma once

#include "core/base/Programa.h"
#include "core/data/ConnectionSettings.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"

#include <QObject>
#include <exception>
#include <memory>

// The data module: the program's one database connection, and the record editors and lists that the
// windows share. One instance per program, `DM`, created first at start-up.
class TDM : public QObject {
    Q_OBJECT

public:
    explicit TDM(Programa programa = {}, QObject* parent = nullptr);
    ~TDM() override;

    Database ZConnection1;
    // The program's settings row, kept open by ConectaBanco for the whole run (in edit state, or in
    // insert state on a database never configured). It leaves out the stored program file.
    std::unique_ptr<RecordEditor> TConfiguracoes;

    const Programa& programa() const { return programa_; }

    // The data module's creation at start-up: the session state, the connection, the settings row and
    // the package intake. Without the installation's secrets it says so and asks the program to end.
    void DataModuleCreate();
    // The part before the connection: formats, Modulo, the error handler, Caminho (also the working
    // folder), Versao, FormatoDataSQL, the installation's secrets and section Config. False when the
    // installation's secrets file is missing or incomplete (the program cannot reach its database).
    bool IniciaSessao();
    // What a program without its installation's secrets says.
    static QString MensagemSemSegredos();
    // Section Config of the settings file into the session state.
    void LeConfiguracoes();
    // Opens ZConnection1 and proves the attachment to the commit trigger with the session key.
    void Conecta(const ConnectionSettings& conexao);

    // The error handler of the application: appends the error's block to the error log, shows it when
    // ExibeErros is on (a failed save or deletion always), and on a lost server connection offers to
    // connect again. Never throws.
    void GravaErro(QObject* sender, const std::exception& erro);
    // Only the error log's block, for failures the caller shows in its own way. Never throws.
    void RegistraErro(QObject* sender, const std::exception& erro) const;

    // A date typed into a date field of the editor: stored when it is a date, otherwise the field is
    // cleared; a date before 1900 or more than three years ahead is stored with a warning (in the
    // programs that warn).
    void TRequisicaoDATASetText(RecordEditor& editor, const QString& campo, const QString& texto);
    // The warning about a date before 1900 or more than three years ahead, naming the field as the user
    // reads it (in the programs that warn).
    void AvisaDataImprovavel(const QDateTime& data, const QString& nome) const;

    // Caminho with "/" + module + "/" replaced by "/BD/" (any case, every occurrence), + "VORN.FDB".
    static QString PathBancoPadrao(const QString& caminho, const QString& modulo);
    // Whether the database's message says that the server can no longer be reached.
    static bool ConexaoPerdida(const QString& mensagem);

private:
    bool escreveLog(QObject* sender, const QString& classe, const QString& mensagem) const;
    void perguntaReconexao();

    Programa programa_;
};

// The data module of the running program.
extern TDM* DM;
