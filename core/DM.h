#pragma once

#include "core/Database.h"

#include <QObject>

// The data module: the program's one database connection, and the record editors and lists that the
// windows share. One instance per program, `DM`, created first at start-up.
class TDM : public QObject {
    Q_OBJECT

public:
    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    Database ZConnection1;
};

// The data module of the running program.
extern TDM* DM;
