#pragma once

#include <QString>

#include <functional>

class QSqlDatabase;

// A database task that may take long (a report's query) run in a worker thread while the progress window
// shows its text and "Cancelar", the other windows kept out; "Cancelar" ends the statement running on
// the connection. The window's thread keeps answering meanwhile.
namespace EsperaCancelavel {

// False when the user cancelled (whatever the task did meanwhile); otherwise true, or the task's
// exception raised again here.
bool executa(const QSqlDatabase& conexao, const QString& texto, const std::function<void()>& tarefa);

} // namespace EsperaCancelavel
