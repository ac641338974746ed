/*
 * Keeps the global DM pointing at the data module while it lives.
 */
#include "core/DM.h"

TDM* DM = nullptr;

TDM::TDM(QObject* parent) : QObject(parent), ZConnection1(QStringLiteral("ZConnection1")) {
    setObjectName(QStringLiteral("DM"));
    DM = this;
}

TDM::~TDM() {
    if (DM == this)
        DM = nullptr;
}
