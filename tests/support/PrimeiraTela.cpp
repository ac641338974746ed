/*
 * Times a list window from opening the data module's connection until its first frame is grabbed,
 * then closes the connection.
 */
#include "tests/support/PrimeiraTela.h"

#include "core/app/DM.h"
#include "core/data/ListModel.h"
#include "core/windows/ListWindow.h"

#include <QApplication>
#include <QElapsedTimer>

int PrimeiraTela(TDM& dm, const ConnectionSettings& settings,
                 const std::function<std::unique_ptr<ListWindow>()>& janela, double& seconds,
                 const std::function<void(ListWindow&)>& depois) {
    QElapsedTimer timer;
    timer.start();
    dm.ZConnection1.open(settings);
    int rows = 0;
    {
        const std::unique_ptr<ListWindow> window = janela();
        window->show();
        // Processing events and then grabbing forces layout and a paint, so the time includes the
        // drawn rows.
        QApplication::processEvents();
        window->grab();
        seconds = timer.nsecsElapsed() / 1e9;
        rows = window->list().rowCount();
        if (depois)
            depois(*window);
        window->hide();
    }
    dm.ZConnection1.close();
    return rows;
}
