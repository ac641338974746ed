#pragma once

#include <QtGlobal>
#include <optional>

// A window that can add a row on request and hand back its id: the quick-add button of a look-up edit
// runs it (a registry's list window runs its New).
class QuickAddSource {
public:
    virtual ~QuickAddSource() = default;
    // The id of the row saved, or nullopt when the user cancelled.
    virtual std::optional<qint64> quickAdd() = 0;
};
