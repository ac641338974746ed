#pragma once

#include "reports/engine/PreparedReport.h"
#include "reports/engine/ReportRun.h"

#include <QString>

#include <memory>
#include <vector>

// What the report builder hands over: the pages of a report and of the reports it chains to, or the
// saved report to show in its place, or (for the designer) the report's model alone.
struct RelatorioPreparado {
    QString nome;   // the report's component name
    QString titulo; // its title in the report tables
    std::vector<PreparedReport> relatorios;
    QString arquivoSalvo;
    std::unique_ptr<ReportRun> modelo;
};
