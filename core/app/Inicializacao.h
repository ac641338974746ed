#pragma once

struct Programa;

// The start-up shared by the three programs: application, splash window with the single-instance
// test, data module (session, connection, settings row, package intake), the progress and main
// windows (the others are made when first opened), and the main window as the main loop.
namespace Inicializacao {

// The program's main(). "--check" only connects, prints the result and ends (0 when connected);
// "--encerra-apos-iniciar" leaves through the exit path, without its question, as soon as the main
// window is shown (start-up measurements).
int executa(int argc, char** argv, const Programa& programa);

// The start-up inside a running application, up to the main window: true when the main loop should
// run, false when the application was asked to end meanwhile (a second instance, a replaced program
// file). The data module and the windows stay until encerra().
bool inicia(const Programa& programa);
// Destroys the windows and the data module, and gives the single-instance lock back.
void encerra();

} // namespace Inicializacao
