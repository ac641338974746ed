#pragma once

#include <QString>

// The fleet's alerts after login: driving licences due or expired and the vehicles' schedules due or
// overdue by date or by marking, one text a row in the column DESCRICAO.
namespace AlertasFrota {

// The alert statement for the institution: each select with the institution's id written into it as a
// number, "UNION ALL " on the line between two selects. A report runs the same text again.
QString SQL(int idInstituicao);

// The fleet's step after login: the statement kept in SQLTemp for the current institution, and the
// alerts window shown when it has rows. A failing statement is logged and told in a short message; the
// login stays done.
void aposLogin();

} // namespace AlertasFrota
