#pragma once

#include <functional>
#include <memory>

class ListWindow;
class TDM;
struct ConnectionSettings;

// A list window's first screen as the user waits for it: from connecting to the rows drawn. The window
// is made once connected (its making counts); the connection is closed again afterwards. Answers the
// rows the list read, and the seconds it took in `seconds`; `depois` looks at the window once the
// figure is taken.
int PrimeiraTela(TDM& dm, const ConnectionSettings& settings,
                 const std::function<std::unique_ptr<ListWindow>()>& janela, double& seconds,
                 const std::function<void(ListWindow&)>& depois = {});
