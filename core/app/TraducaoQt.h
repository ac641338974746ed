#pragma once

class QCoreApplication;

// Qt's own texts in the system's language (Portuguese of Brazil): the standard buttons where ours are not
// used, and the colour, font, folder and file dialogs. The translations come with Qt (qtbase_pt_BR).
namespace TraducaoQt {

// Installs them into the application once; false when they are not installed on the machine.
bool instala(QCoreApplication& aplicacao);

} // namespace TraducaoQt
